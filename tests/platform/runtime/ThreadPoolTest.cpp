/*
 * Checks a pool that runs queued items on a bounded number of named worker threads. Tests queue
 * lambdas which report through a Latch, an atomic or data under a mutex, then wait with a time
 * limit and compare. Shutdown runs what is still queued and joins the workers, so after it the
 * results can be read without a lock. Items capture locals by reference, so each test must wait
 * for them before it returns.
 */
#include "platform/runtime/ThreadPool.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

// Long enough for a slow machine, yet finite, so that a lost item fails the test instead of
// hanging it.
constexpr auto kWaitLimit = std::chrono::seconds(10);

// A counter that a test can wait on with a bounded time-out.
class Latch {
public:
    void CountUp() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Returns false if the time runs out. The predicate is tested before waiting, so counts made
    // earlier are not missed, and ">=" accepts a counter that is already past the target.
    bool WaitFor(int target) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [&] { return count_ >= target; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(ThreadPoolTest, RunsItemsQueuedFromManyThreadsAndJoins) {
    constexpr int kProducers = 8;
    constexpr int kItemsEach = 500;
    ThreadPool pool("TestPool", 4);
    std::atomic<int> ran{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&] {
            // ASSERT_TRUE returns from this lambda only: a refused item ends its producer and
            // shows up again in the total below.
            for (int i = 0; i < kItemsEach; ++i) ASSERT_TRUE(pool.Queue([&ran] { ran.fetch_add(1); }));
        });
    }
    // Producers must be done before the shutdown, or their late items would be refused.
    for (auto& t : producers) t.join();
    pool.Shutdown();  // finishes what was queued, then joins
    // 8 producers with 500 items each make 4000 runs; the atomic counter loses none of them.
    EXPECT_EQ(ran.load(), kProducers * kItemsEach);
    EXPECT_LE(pool.WorkerCount(), 4u);
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_FALSE(pool.Queue([] {}));  // closed
}

TEST(ThreadPoolTest, StartsNoMoreThanItsBoundOfWorkersAndNamesThem) {
    ThreadPool pool("Named", 3);
    std::mutex mutex;
    std::condition_variable release;
    bool open = false;
    std::set<std::string> names;
    Latch started;
    for (int i = 0; i < 6; ++i) {
        pool.Queue([&] {
            // Linux limits thread names to 16 bytes including the terminator.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            {
                std::unique_lock lock(mutex);
                names.insert(name);
            }
            // Comes after the name is stored, so once three counts have arrived the set is known
            // to hold three names.
            started.CountUp();
            std::unique_lock lock(mutex);
            // Holds the worker busy until the gate opens, so a further item would need a fourth
            // thread. The wait gives up the mutex, and the time limit keeps the final join from
            // blocking forever.
            release.wait_for(lock, kWaitLimit, [&] { return open; });
        });
    }
    ASSERT_TRUE(started.WaitFor(3));  // three run at once, the other three wait for a free worker
    EXPECT_EQ(pool.WorkerCount(), 3u);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(names, (std::set<std::string>{"Named 1", "Named 2", "Named 3"}));
        // Set under the mutex, so a worker cannot test the flag and then miss the notification.
        open = true;
    }
    release.notify_all();
    ASSERT_TRUE(started.WaitFor(6));
    pool.Shutdown();
    EXPECT_EQ(pool.WorkerCount(), 0u);
}

TEST(ThreadPoolTest, ExceptionsInItemsReachTheHandlerAndTheWorkerGoesOn) {
    // With a single worker the items run one after another in queue order, which makes the order
    // of the reports predictable.
    ThreadPool pool("Errors", 1);
    std::mutex mutex;
    std::vector<std::string> reported;
    pool.SetExceptionHandler([&](std::exception_ptr error) {
        std::lock_guard lock(mutex);
        reported.push_back(FullTextOf(error));
    });
    Latch done;
    pool.Queue([] { throw InvalidOperationException("boom"); });
    pool.Queue([] { throw std::runtime_error("plain"); });
    // Not derived from std::exception, so it is caught only if the worker catches everything; its
    // text is not checked, only that it was reported.
    pool.Queue([] { throw 42; });
    // Runs only if the one worker outlived the three failures before it.
    pool.Queue([&] { done.CountUp(); });
    ASSERT_TRUE(done.WaitFor(1));
    pool.Shutdown();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NE(reported[0].find("System.InvalidOperationException: boom"), std::string::npos) << reported[0];
    EXPECT_NE(reported[1].find("plain"), std::string::npos) << reported[1];
    EXPECT_EQ(pool.WorkerCount(), 0u);
}

TEST(ThreadPoolTest, AFailingHandlerDoesNotStopTheWorker) {
    ThreadPool pool("BadHandler", 1);
    // The handler itself throws, on the worker thread; if that escaped, std::terminate would end
    // the process.
    pool.SetExceptionHandler([](std::exception_ptr) { throw std::runtime_error("handler"); });
    Latch done;
    pool.Queue([] { throw std::runtime_error("item"); });
    pool.Queue([&] { done.CountUp(); });
    EXPECT_TRUE(done.WaitFor(1));
}

TEST(ThreadPoolTest, WorkersMayQueueMoreWorkButNotShutDownTheirPool) {
    ThreadPool pool("Nested", 2);
    Latch done;
    std::atomic<bool> refused{false};
    pool.Queue([&] {
        try {
            // A worker that joined its own pool would wait for itself, so the call is refused with
            // an exception.
            pool.Shutdown();
        } catch (const InvalidOperationException&) {
            refused = true;
        }
        EXPECT_TRUE(pool.IsWorkerThread());
        // Shows that the refused shutdown left the pool open. The flag is set before this item is
        // queued, so it is visible once the latch has counted.
        pool.Queue([&] { done.CountUp(); });
    });
    ASSERT_TRUE(done.WaitFor(1));
    EXPECT_TRUE(refused.load());
    EXPECT_FALSE(pool.IsWorkerThread());
}

TEST(ThreadPoolTest, SharedPoolIsOneProcessWideInstance) {
    ThreadPool& shared = ThreadPool::Shared();
    EXPECT_EQ(&shared, &ThreadPool::Shared());
    EXPECT_GE(shared.MaxWorkers(), 4u);
    Latch done;
    // The shared pool outlives this test, so the wait below is what keeps the captured latch valid
    // while the item runs.
    EXPECT_TRUE(shared.Queue([&] { done.CountUp(); }));
    EXPECT_TRUE(done.WaitFor(1));
}

}  // namespace
}  // namespace platform
