/*
 * Plays whole store and advertising sessions against scripted services on a manual clock. A test
 * first scripts an answer with its delay, then makes the call, then moves the clock and runs a
 * frame, in which the callbacks fire and append to a log. Because time moves only through the
 * clock, a test can stop one millisecond before an answer is due and prove that it has not come
 * yet. The last two tests cover StoreServices, which hands out the scripted services until others
 * are set and loads the store settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/store/ScriptedAdService.h"
#include "platform/store/ScriptedStore.h"
#include "platform/store/StoreServices.h"

namespace platform::store {
namespace {

class ScriptedSessionTest : public ::testing::Test {
protected:
    // Moves the clock by `ms` and runs one frame, in which due answers arrive.
    void Wait(uint64_t ms) {
        // The clock moves before the frame runs, so an answer due exactly at the new time arrives
        // in this very frame. Wait(0) just runs one more frame.
        clock->Advance(ms);
        engine->RunFrame(0.02f);
    }

    // Declared before the engine so that the manual clock is in place when the engine is built and
    // still there when it is destroyed.
    ScopedManualClock clock{1000};
    TestEngine engine;
    std::vector<std::string> log;
};

TEST_F(ScriptedSessionTest, TheStorePlaysAScriptedLoginSession) {
    ScriptedStore store(*engine);
    StoreSettings settings;
    settings.clientId = "dummy-client-id";
    store.Init(settings, NoticeBoardConfig{{{"platform", "store"}, {"location", "CN"}}, "navigate", "u"});
    // The second Init overload sets up the real-name check; its callback later receives the
    // scripted code.
    store.Init(settings.clientId, true,
               [&](int32_t code, const std::string&) { log.push_back("real-name " + std::to_string(code)); });
    // The answers are scripted before the calls that use them. Each delay counts from its own
    // call: 300 ms after Login, 200 ms after Startup.
    store.ScriptLogin(300);
    store.ScriptRealName(200, 1050);

    EXPECT_FALSE(store.HasCurrentUser());
    store.Login({"public_profile"}, [&](const std::optional<StoreError>& error) {
        log.push_back(error ? "login failed" : "logged in");
        // Each step is started from the callback of the one before, so the order of the log proves
        // the chain: login, profile, real-name check.
        store.FetchProfile([&](const std::optional<StoreProfile>& profile, const std::optional<StoreError>&) {
            log.push_back("profile " + profile->openId);
            store.Startup(profile->openId, false);
        });
    });
    Wait(299);
    EXPECT_TRUE(log.empty());
    Wait(1);
    EXPECT_EQ(log, (std::vector<std::string>{"logged in"}));
    Wait(0);  // the profile comes in the next pass
    // Startup ran in the frame that delivered the profile, so after 199 ms the real-name answer is
    // still 1 ms away and the log holds two lines.
    Wait(199);
    EXPECT_EQ(log.size(), 2u);
    Wait(1);
    EXPECT_EQ(log, (std::vector<std::string>{"logged in", "profile test-open-id", "real-name 1050"}));
    EXPECT_TRUE(store.HasCurrentUser());

    store.Logout();
    store.Exit();
    EXPECT_FALSE(store.HasCurrentUser());
    EXPECT_EQ(store.RealNameGameId(), "dummy-client-id");
    EXPECT_EQ(store.SettingsReceived()->clientId, "dummy-client-id");
    EXPECT_EQ(store.calls.Last("StartupRealName")->args, (std::vector<std::string>{"test-open-id", "false"}));
    // The store did receive the client id, as shown above, but no recorded call may carry it in
    // its arguments.
    for (const RecordedCall& call : store.calls.Calls()) {
        for (const std::string& arg : call.args) EXPECT_EQ(arg.find("dummy-client-id"), std::string::npos);
    }
}

TEST_F(ScriptedSessionTest, AScriptedLoginErrorCarriesItsCode) {
    ScriptedStore store(*engine);
    // Even with a delay of 0 the answer does not come from within Login; the test runs a frame to
    // receive it.
    store.ScriptLogin(0, StoreError{80002, "cancelled"});
    std::optional<StoreError> seen;
    store.Login({"public_profile"}, [&](const std::optional<StoreError>& error) { seen = error; });
    Wait(0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, 80002);
    EXPECT_FALSE(store.HasCurrentUser());

    bool closed = false;
    store.ScriptNoticeBoardClose(50);
    store.OpenPanel(nullptr, [&] { closed = true; });
    Wait(50);
    EXPECT_TRUE(closed);
}

TEST_F(ScriptedSessionTest, TheAdServicePlaysItsEventsAtTheChosenOffsets) {
    ScriptedAdService ads(*engine);
    // Set before Init, whose answer it delays.
    ads.initDelayMs = 100;
    StoreSettings settings;
    settings.adMediaKey = "DUMMYKEY";
    ads.Init(settings, AdPrivacy{}, [&] { log.push_back("inited"); });
    Wait(100);
    EXPECT_TRUE(ads.IsInitialised());

    RewardVerification reward{false, 1, "VellmoorAndoird激励视频", 0, "ok"};
    ads.ScriptLoad({.delayMs = 500, .error = std::nullopt});
    // Offsets count from Show, not from the event before: the reward comes at 9000 and the close
    // at 12000, which is 3000 ms later.
    ads.ScriptShow({{ScriptedAdEvent::Kind::Shown, 0},
                    {ScriptedAdEvent::Kind::RewardVerified, 9000, reward},
                    {ScriptedAdEvent::Kind::Closed, 12000}});
    // Declared ahead of the listener because onLoaded captures it by reference. LoadRewardVideo
    // returns before the loaded event fires in a later frame, so `ad` is set by the time Show is
    // called on it.
    std::shared_ptr<IRewardVideoAd> ad;
    AdInteractionListener shown;
    shown.onShown = [&] { log.push_back("shown"); };
    shown.onRewardVerified = [&](const RewardVerification& r) { log.push_back("reward " + r.name); };
    shown.onClosed = [&] { log.push_back("closed"); };
    AdLoadListener loading;
    loading.onCached = [&] { log.push_back("cached"); };
    loading.onLoaded = [&] {
        log.push_back("loaded");
        ad->Show(shown);
    };
    ad = ads.LoadRewardVideo({2000002, "VellmoorAndoird激励视频", 1}, loading);
    Wait(500);
    // Show was called during the previous frame; this extra one gives the event at offset 0 its
    // turn. The following 8999 ms stop just short of the reward.
    Wait(0);
    Wait(8999);
    EXPECT_EQ(log, (std::vector<std::string>{"inited", "cached", "loaded", "shown"}));
    Wait(1);
    Wait(3000);
    EXPECT_EQ(log, (std::vector<std::string>{"inited", "cached", "loaded", "shown",
                                             "reward VellmoorAndoird激励视频", "closed"}));
    EXPECT_EQ(ads.Requests().at(0).placementId, 2000002);
    EXPECT_EQ(ads.SettingsReceived()->adMediaKey, "DUMMYKEY");
}

TEST_F(ScriptedSessionTest, ADisposedAdHearsNothingMoreAndLoadErrorsCarryTheirMessage) {
    ScriptedAdService ads(*engine);
    ads.ScriptLoad({.delayMs = 0, .error = std::make_pair(40001, std::string("no fill"))});
    AdLoadListener failing;
    failing.onError = [&](int32_t code, const std::string& message) {
        log.push_back(std::to_string(code) + " " + message);
    };
    ads.LoadRewardVideo({1, "r", 1}, failing);
    Wait(0);
    EXPECT_EQ(log, (std::vector<std::string>{"40001 no fill"}));

    ads.ScriptShow({{ScriptedAdEvent::Kind::Closed, 1000}});
    auto ad = ads.LoadRewardVideo({1, "r", 1}, {});
    AdInteractionListener listener;
    listener.onClosed = [&] { log.push_back("closed"); };
    ad->Show(listener);
    // Disposed before any frame has run, so the close event scripted for 1000 ms is still pending
    // and has to be dropped. The wait of 2000 ms goes well past it.
    ad->Dispose();
    Wait(2000);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(ads.Calls().Count("Dispose"), 1u);
}

TEST_F(ScriptedSessionTest, TheEngineServesScriptedStandInsUntilOthersAreInstalled) {
    StoreServices& services = StoreServices::Of(*engine);
    EXPECT_NE(dynamic_cast<ScriptedStore*>(&services.Account()), nullptr);
    // A dynamic_cast to void* gives the address of the complete object, so this proves that one
    // store serves both interfaces even if the two references point at different base parts.
    EXPECT_EQ(dynamic_cast<void*>(&services.Account()), dynamic_cast<void*>(&services.RealName()));
    bool loggedIn = false;
    services.Account().Login({"public_profile"},
                             [&](const std::optional<StoreError>& error) { loggedIn = !error; });
    Wait(0);
    EXPECT_TRUE(loggedIn);

    auto mine = std::make_shared<ScriptedStore>(*engine);
    // Setting a store replaces what the store interfaces return but leaves the advertising service
    // as it was.
    services.SetStore(mine);
    EXPECT_EQ(&services.NoticeBoard(), static_cast<INoticeBoard*>(mine.get()));
    EXPECT_NE(dynamic_cast<ScriptedAdService*>(&services.Ads()), nullptr);
}

TEST_F(ScriptedSessionTest, SettingsComeFromTheFileOnceOrAreEmptyWithOneErrorLine) {
    // Makes the outcome independent of the environment the test runs in. The change applies to the
    // whole process and is not undone here.
    unsetenv("TESSERA_STORE_SETTINGS");
    StoreServices& services = StoreServices::Of(*engine);
    EXPECT_TRUE(services.Settings().clientId.empty());
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "store settings: cannot open"), 1u);
    // A failed load is remembered as well: the second call neither tries again nor adds another
    // error line.
    services.Settings();
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error), 1u);

    engine.Restart();
    // Settings are read once, so the file must be in place before the first Settings() call after
    // the restart. The services are fetched again as well, not reused from before it.
    std::filesystem::copy_file(TESSERA_STORE_SETTINGS_EXAMPLE,
                               StoreSettingsPath(engine->App().PersistentDataPath()));
    EXPECT_EQ(StoreServices::Of(*engine).Settings().serverHosts.size(), 3u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace platform::store
