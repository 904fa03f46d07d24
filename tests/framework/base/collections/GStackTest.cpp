/*
 * Checks GStack, a last-in first-out container on a growable array, and ObjectPool, which keeps
 * reusable objects on such a stack. The stack tests compare popping with the views that leave the
 * contents alone (ToArray, CopyTo and enumeration), all of which run from the top down. They also
 * fix the growth and trimming steps and the errors of an empty stack. The pool is reached through
 * static calls, so its test clears the shared stack before use.
 */
#include "framework/base/collections/GStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/collections/ObjectPool.h"
#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::ExpectError;
using Strings = std::vector<std::string>;

// Collects the elements through the iterators, which lets a test compare enumeration order with
// ToArray without popping anything.
Strings Walk(const GStack<std::string>& stack) {
    Strings out;
    for (const auto& s : stack) out.push_back(s);
    return out;
}

TEST(GStackTest, NewStack) {
    GStack<std::string> stack;
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.Capacity(), 0);
    std::string item = "x";
    EXPECT_FALSE(stack.TryPop(item));
    // A failed TryPop overwrites the output with the default value, so the earlier "x" is gone.
    // Pop and Peek throw instead.
    EXPECT_EQ(item, "");
    ExpectError([&] { stack.Pop(); }, ExceptionKind::InvalidOperation, "InvalidOperation_EmptyStack");
    ExpectError([&] { stack.Peek(); }, ExceptionKind::InvalidOperation, "InvalidOperation_EmptyStack");
    EXPECT_TRUE(stack.ToArray().empty());
    EXPECT_TRUE(Walk(stack).empty());
    ExpectError([] { GStack<int> bad(-1); }, ExceptionKind::ArgumentOutOfRange, "", "capacity");
}

TEST(GStackTest, TopFirstOrderAndGrowth) {
    GStack<std::string> stack;
    for (const char* s : {"a", "b", "c"}) stack.Push(s);
    EXPECT_EQ(stack.Peek(), "c");
    EXPECT_EQ(stack.ToArray(), (Strings{"c", "b", "a"}));
    EXPECT_EQ(Walk(stack), (Strings{"c", "b", "a"}));
    EXPECT_EQ(stack.Capacity(), 4);
    EXPECT_EQ(stack.Pop(), "c");
    EXPECT_EQ(stack.ToArray(), (Strings{"b", "a"}));
    for (const char* s : {"c", "d", "e"}) stack.Push(s);
    // Two elements were left, so three more make five and outgrow the 4 slots. Doubling starts
    // from the given capacity: 3 becomes 6, while 0 jumps to 4.
    EXPECT_EQ(stack.Capacity(), 8);

    GStack<int> three(3);
    for (int i = 0; i < 4; ++i) three.Push(i);
    EXPECT_EQ(three.Capacity(), 6);
    GStack<int> zero(0);
    zero.Push(1);
    EXPECT_EQ(zero.Capacity(), 4);

    // The source is pushed in its own order, so its last element ends up on top.
    GStack<std::string> built(Strings{"a", "b", "c"});
    EXPECT_EQ(built.Pop(), "c");
    EXPECT_EQ(built.Capacity(), 3);
    GStack<std::string> fromUncounted(test_support::Uncounted<std::string>{{"a", "b", "c"}});
    EXPECT_EQ(fromUncounted.ToArray(), (Strings{"c", "b", "a"}));
    EXPECT_EQ(fromUncounted.Capacity(), 4);
}

TEST(GStackTest, CopyToAndTrim) {
    GStack<std::string> stack;
    for (const char* s : {"a", "b", "c"}) stack.Push(s);
    Strings target(5, "_");
    stack.CopyTo(target, 1);
    EXPECT_EQ(target, (Strings{"_", "c", "b", "a", "_"}));
    // Three elements starting at slot 3 need 6 slots and the target has 5. Index 6 is past the
    // target itself, which is a different error.
    ExpectError([&] { stack.CopyTo(target, 3); }, ExceptionKind::Argument, "Argument_InvalidOffLen");
    ExpectError([&] { stack.CopyTo(target, 6); }, ExceptionKind::ArgumentOutOfRange, "", "arrayIndex");
    GStack<std::string> empty;
    // An index equal to the target size is allowed when there is nothing to copy.
    empty.CopyTo(target, 5);

    GStack<int> trim(8);
    for (int i = 0; i < 7; ++i) trim.Push(i);
    // 7 of 8 slots in use is too full to trim; after one pop, 6 of 8 shrinks to exactly 6.
    trim.TrimExcess();
    EXPECT_EQ(trim.Capacity(), 8);
    trim.Pop();
    trim.TrimExcess();
    EXPECT_EQ(trim.Capacity(), 6);
    EXPECT_EQ(trim.Peek(), 5);
}

TEST(GStackTest, ContainsNullAndEnumeratorStates) {
    GStack<std::shared_ptr<int>> stack;
    auto one = std::make_shared<int>(1);
    stack.Push(one);
    EXPECT_FALSE(stack.Contains(nullptr));
    stack.Push(nullptr);
    EXPECT_TRUE(stack.Contains(nullptr));
    EXPECT_TRUE(stack.Contains(one));

    auto e = stack.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    // This null is the stored top element. The one after the last MoveNext is the default value,
    // so only the result of MoveNext tells them apart.
    EXPECT_EQ(e.Current(), nullptr);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), one);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.Current(), nullptr);
    e.Reset();
    EXPECT_TRUE(e.MoveNext());
    e.Dispose();
    // Dispose ends the enumeration even though elements remain.
    EXPECT_FALSE(e.MoveNext());

    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    // Clear drops the elements but keeps the array for later pushes.
    EXPECT_EQ(stack.Capacity(), 4);
}

struct Pooled {
    int prepared = 0;
};

TEST(ObjectPoolTest, TakeReusesPushedObjects) {
    // The stack is shared by all users of this pool type, so leftovers would make the first Take
    // reuse an object and skip the callback.
    ObjectPool<Pooled>::Clear();
    int calls = 0;
    auto onNew = [&](const std::shared_ptr<Pooled>& p) {
        ++calls;
        p->prepared = 1;
    };
    auto first = ObjectPool<Pooled>::Take(onNew);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(first->prepared, 1);
    ObjectPool<Pooled>::Push(first);
    auto again = ObjectPool<Pooled>::Take(onNew);
    // The same object comes back, and the callback does not run again because it is meant for new
    // objects only.
    EXPECT_EQ(again, first);
    EXPECT_EQ(calls, 1);

    ObjectPool<Pooled>::Init(2);
    // Take had emptied the pool, so these two objects are the ones Init created.
    EXPECT_EQ(ObjectPool<Pooled>::STACK().Count(), 2);
    EXPECT_NE(ObjectPool<Pooled>::Take(), nullptr);
    ObjectPool<Pooled>::Clear();
    EXPECT_EQ(ObjectPool<Pooled>::STACK().Count(), 0);

    // With the pool empty, Take must create an object. The callback's exception reaches the
    // caller, and the half-prepared object must not land in the pool.
    EXPECT_THROW(ObjectPool<Pooled>::Take([](const std::shared_ptr<Pooled>&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(ObjectPool<Pooled>::STACK().Count(), 0);
}

}  // namespace
}  // namespace Net::System
