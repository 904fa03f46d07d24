/*
 * Runs FastListSafe from several threads and checks that its own methods take the lock from
 * SyncRoot while the same calls made through a FastList reference do not. LockHolder keeps that
 * lock busy on another thread so that a blocked call can be told from a free one by waiting on its
 * future. The remaining tests cover lost updates, re-entry from a callback, release of the lock
 * after an error, ordered hand-over between two threads, and whole-list operations racing with
 * removals.
 */
#include "framework/base/collections/FastListSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::ExpectError;
using namespace std::chrono_literals;

// Upper bound for waits that should end quickly; reaching it means that the call is stuck. It adds
// no time to a passing run.
constexpr auto kTimeout = 10s;

TEST(FastListSafeTest, TwoThreadsAddTenThousandEach) {
    FastListSafe<int> list;
    auto adder = [&](int base) {
        for (int i = 0; i < 10000; ++i) list.Add(base + i);
    };
    // The two ranges, 0 to 9999 and 10000 to 19999, do not overlap, so each value must be seen
    // exactly once. A lost or doubled add shows up in the count or in the tally.
    std::thread a(adder, 0), b(adder, 10000);
    a.join();
    b.join();
    ASSERT_EQ(list.Count(), 20000);
    std::vector<int> seen(20000, 0);
    for (int v : list.ToArray()) ++seen[v];
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(seen[i], 1) << i;
}

// Holds the list's lock on another thread until released.
class LockHolder {
public:
    explicit LockHolder(std::recursive_mutex& mutex)
        : thread_([this, &mutex] {
              std::unique_lock hold(mutex);
              held_.set_value();
              release_.get_future().wait();
          }) {
        // Wait until the thread really owns the mutex, otherwise a test could run its calls before
        // the lock is taken.
        held_.get_future().wait();
    }
    ~LockHolder() {
        // The thread wakes, leaves its lambda and unlocks as the guard goes out of scope. The join
        // keeps the promises alive until it has finished with them.
        release_.set_value();
        thread_.join();
    }

private:
    // Members are constructed in declaration order, so both promises must stay above the thread,
    // which uses them as soon as it starts.
    std::promise<void> held_;
    std::promise<void> release_;
    std::thread thread_;
};

TEST(FastListSafeTest, LockingIsBoundToTheStaticType) {
    FastListSafe<int> list;
    FastList<int>& asBase = list;
    std::future<void> unlocked, locked;  // outlive the holder: a pending task must see the lock released
    {
        LockHolder holder(list.SyncRoot());
        // Through the base type nothing locks, so these finish while another thread holds the lock.
        unlocked = std::async(std::launch::async, [&] {
            asBase.Add(1);
            asBase.Add(2);
            asBase.RemoveAt(0);
            asBase.Clear();
            asBase.Add(3);
        });
        ASSERT_EQ(unlocked.wait_for(kTimeout), std::future_status::ready);

        // Through the Safe type Add waits for the lock.
        locked = std::async(std::launch::async, [&] { list.Add(4); });
        // A timeout is the expected result here: the add must still be waiting for the mutex.
        EXPECT_EQ(locked.wait_for(50ms), std::future_status::timeout);
        // The holder releases here; the locked add then completes.
    }
    ASSERT_EQ(locked.wait_for(kTimeout), std::future_status::ready);
    // The unlocked calls end with only 3 in the list, and the locked add brings 4.
    EXPECT_EQ(list.Count(), 2);
}

TEST(FastListSafeTest, ReentrantForEachAndReleasedLockAfterAnError) {
    FastListSafe<int> list;
    list.Add(1);
    list.Add(2);
    // The callback adds on the thread that already holds the lock, which works because the mutex
    // is recursive. The first add changes the version, so ForEach stops after one element and the
    // count is 3, not 4.
    ExpectError([&] { list.ForEach([&](const int&) { list.Add(9); }); }, ExceptionKind::InvalidOperation,
                "InvalidOperation_EnumFailedVersion");
    EXPECT_EQ(list.Count(), 3);

    ExpectError([&] { list.RemoveRange(2, 5); }, ExceptionKind::Argument, "Argument_InvalidOffLen");
    // The add has to come from another thread. This one could re-enter a recursive mutex that was
    // left locked and would notice nothing.
    auto other = std::async(std::launch::async, [&] { list.Add(4); });
    ASSERT_EQ(other.wait_for(kTimeout), std::future_status::ready);
    EXPECT_EQ(list.Count(), 4);
}

TEST(FastListSafeTest, HandOverThroughGetRemoveRangeDeliversInOrder) {
    constexpr int total = 20000;
    FastListSafe<int> list;
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) list.Add(i);
    });
    std::vector<int> received;
    while (static_cast<int>(received.size()) < total) {
        // Takes up to 100 elements from the front in one locked step. Separate read and remove
        // calls would let other threads in between them.
        auto block = list.GetRemoveRange(0, 100);
        if (block.empty()) std::this_thread::yield();
        received.insert(received.end(), block.begin(), block.end());
    }
    producer.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) ASSERT_EQ(received[i], i);
}

TEST(FastListSafeTest, WholeListOperationsReadCountUnderTheLock) {
    FastListSafe<int> list;
    for (int i = 0; i < 2000; ++i) list.Add(i);
    std::atomic<bool> done{false};
    // Only this thread removes elements, and Reverse and Sort keep the count, so the index
    // computed from Count is still valid when RemoveAt runs.
    std::thread remover([&] {
        while (list.Count() > 0) list.RemoveAt(list.Count() - 1);
        done = true;
    });
    while (!done) {
        // Were the count read before locking, the remover could shrink the list in between and the
        // range check would throw.
        EXPECT_NO_THROW(list.Reverse());
        EXPECT_NO_THROW(list.Sort());
    }
    remover.join();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace Net::System
