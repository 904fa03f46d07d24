/*
 * Checks how work is handed to the main thread through MainThreadContext. The thread of the test
 * body plays the main thread, and work queued for it runs when it calls RunFrame. Several cases
 * therefore start the caller with std::async and run frames until its future is ready; waiting on
 * that future directly would leave both sides waiting. The context is static state shared by the
 * tests and captured afresh in SetUp.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/scheduling/MainThreadContext.h"
#include "framework/base/scheduling/ManagedThreadId.h"
#include "platform/engine/TestEngine.h"

namespace Net {
namespace {

class MainThreadContextTest : public ::testing::Test {
protected:
    // Must run on the thread that will run the frames, since it is the one captured as the main
    // thread.
    void SetUp() override { MainThreadContext::InitializeSynchronizationContext(); }

    // Runs frames until `future` is ready; false after 5 s of real time.
    template <class T>
    bool FramesUntilReady(std::future<T>& future) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A wait of zero just reads the state; a blocking wait would stop the frames that the
        // future depends on.
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->RunFrame(0.02f);
        }
        return true;
    }

    platform::TestEngine engine;
};

TEST_F(MainThreadContextTest, CapturesTheMainThread) {
    EXPECT_TRUE(MainThreadContext::IsMainThread());
    EXPECT_EQ(MainThreadContext::MainThreadId(), CurrentManagedThreadId());
    EXPECT_NE(dynamic_cast<EngineSynchronizationContext*>(MainThreadContext::Context().get()), nullptr);
    std::async(std::launch::async, [] { EXPECT_FALSE(MainThreadContext::IsMainThread()); }).get();
}

TEST_F(MainThreadContextTest, GetOnTheMainThreadRunsAtOnceAndPassesItsError) {
    EXPECT_EQ(MainThreadContext::Get([] { return 7; }), 7);  // no frame ran
    EXPECT_THROW(MainThreadContext::Get([]() -> int { throw std::runtime_error("main"); }),
                 std::runtime_error);
}

TEST_F(MainThreadContextTest, GetFromAnotherThreadRunsOnTheLoopThreadAndHandsBackTheResult) {
    const std::thread::id loopThread = std::this_thread::get_id();
    std::future<std::pair<std::string, bool>> result = std::async(std::launch::async, [loopThread] {
        std::string value = MainThreadContext::Get([loopThread] {
            // EXPECT, since ASSERT contains a plain return and would not compile in a lambda that
            // returns a string.
            EXPECT_EQ(std::this_thread::get_id(), loopThread);
            return std::string("folder");
        });
        return std::make_pair(value, MainThreadContext::IsMainThread());
    });
    ASSERT_TRUE(FramesUntilReady(result));
    const auto [value, onMain] = result.get();
    EXPECT_EQ(value, "folder");
    EXPECT_FALSE(onMain);
}

TEST_F(MainThreadContextTest, GetWhoseFunctionRaisesHandsBackTheEmptyValue) {
    // From another thread the exception does not reach the caller, which gets a value-initialised
    // result, 0 or an empty string, and cannot tell failure from a real 0. On the main thread the
    // same exception passes through.
    std::future<int> number = std::async(std::launch::async, [] {
        return MainThreadContext::Get([]() -> int { throw std::runtime_error("on main"); });
    });
    std::future<std::string> text = std::async(std::launch::async, [] {
        return MainThreadContext::Get([]() -> std::string { throw std::runtime_error("on main"); });
    });
    ASSERT_TRUE(FramesUntilReady(number));
    ASSERT_TRUE(FramesUntilReady(text));
    EXPECT_EQ(number.get(), 0);
    EXPECT_EQ(text.get(), "");
    EXPECT_GE(engine.ConsoleLines().Count(platform::LogLevel::Error, "on main"), 2u);  // the engine logged it
}

TEST_F(MainThreadContextTest, WaiterIsReleasedWhenTheEngineStopsWithTheWorkQueued) {
    // Tells when the work has reached the engine's queue.
    struct Noting : EngineSynchronizationContext {
        std::promise<void> posted;
        void Post(SendOrPostCallback d, std::any state) override {
            // Queue first, then signal: the other way round, the test could stop the engine before
            // the work is queued. The promise can be set once, so this context takes a single
            // Post.
            EngineSynchronizationContext::Post(std::move(d), std::move(state));
            posted.set_value();
        }
    };
    auto context = std::make_shared<Noting>();
    std::future<void> posted = context->posted.get_future();
    MainThreadContext::SetContext(context);
    std::future<int> result =
        std::async(std::launch::async, [] { return MainThreadContext::Get([] { return 5; }); });
    ASSERT_EQ(posted.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    engine.Stop();  // no frame runs again: the queued work is dropped
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    // The static context would outlive this test, so the local one is taken out again.
    MainThreadContext::SetContext(nullptr);
}

// Threads keep posting through the captured context while the main thread destroys and restarts the
// engine: every post either reaches a live engine, is dropped by one that has shut down, or falls back
// to the default context once none runs; none touches an engine being destroyed.
TEST_F(MainThreadContextTest, PostingFromThreadsWhileTheEngineIsDestroyedIsSafe) {
    const std::shared_ptr<SynchronizationContext> context = MainThreadContext::Context();
    std::atomic<bool> stop{false};
    std::atomic<int> posts{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
        posters.emplace_back([&] {
            while (!stop.load()) {
                context->Post([](const std::any&) {}, {});
                posts.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        // Fifty more posts per round show that the threads are busy posting when the engine is
        // restarted.
        const int before = posts.load();
        while (posts.load() < before + 50) std::this_thread::yield();
        engine->RunFrame(0.02f);
        engine.Restart();
    }
    stop.store(true);
    // The threads hold references to locals of this test, so they must end before it returns.
    for (auto& poster : posters) poster.join();
    engine->RunFrame(0.02f);
    SUCCEED();
}

TEST_F(MainThreadContextTest, SendWaitsForTheMainThreadAndPostReturnsAtOnce) {
    const std::thread::id loopThread = std::this_thread::get_id();
    std::future<std::thread::id> sent = std::async(std::launch::async, [] {
        std::thread::id ranOn;
        // Send returns after the callback has run, so the callback may write to a local by
        // reference.
        MainThreadContext::Send([&ranOn](const std::any&) { ranOn = std::this_thread::get_id(); }, {});
        return ranOn;
    });
    ASSERT_TRUE(FramesUntilReady(sent));
    EXPECT_EQ(sent.get(), loopThread);

    int posted = 0;
    // Post queues even when called on the main thread, unlike Get; the 9 travels in a std::any and
    // must be read back as int.
    MainThreadContext::Post([&posted](const std::any& state) { posted = std::any_cast<int>(state); }, 9);
    EXPECT_EQ(posted, 0);
    engine->RunFrame(0.02f);
    EXPECT_EQ(posted, 9);
}

}  // namespace
}  // namespace Net
