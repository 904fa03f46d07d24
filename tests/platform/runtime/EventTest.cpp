/*
 * Checks that an event calls its listeners in the order they were added, and that a listener can
 * be removed by the token Add returned or by an owner key. Changes made during a call take effect
 * from the next call.
 */
#include "platform/runtime/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(EventTest, InvokesInOrderAndRemovesByTokenAndKey) {
    Event<int> event;
    std::vector<std::string> calls;
    int owner = 0;
    auto first = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); }, &owner);
    event.Add([&](int v) { calls.push_back("c" + std::to_string(v)); }, &owner);
    event(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));

    calls.clear();
    EXPECT_TRUE(event.RemoveKey(&owner));  // the most recent listener of that owner
    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    event(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b2"}));
}

TEST(EventTest, ListenersChangingTheListDuringInvokeSeeTheSnapshot) {
    Event<> event;
    int runs = 0;
    Event<>::Token self = 0;
    // The lambda captures self by reference because the token exists only after Add returns. The
    // first call removes this listener and adds one worth 10, which runs only in the second call:
    // 1, then 11.
    self = event.Add([&] {
        ++runs;
        event.Remove(self);
        event.Add([&] { runs += 10; });
    });
    event();
    EXPECT_EQ(runs, 1);
    event();
    EXPECT_EQ(runs, 11);
}

}  // namespace
}  // namespace platform
