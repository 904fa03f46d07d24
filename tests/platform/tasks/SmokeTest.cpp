/*
 * Checks that the 5 an inner task returns after a one-frame wait reaches the awaiting task within
 * two frames.
 */
#include "platform/tasks/FrameAwaiters.h"
#include "platform/engine/TestEngine.h"
#include <gtest/gtest.h>
namespace platform {
Task<int> Five() { co_await NextFrame(); co_return 5; }
Task<> Outer(int& out) { out = co_await Five(); }
TEST(TaskSmoke, Runs) { TestEngine e; int v = 0; auto t = Outer(v); e.RunFrames(2); EXPECT_EQ(v, 5); EXPECT_TRUE(t.IsCompleted()); }
}
