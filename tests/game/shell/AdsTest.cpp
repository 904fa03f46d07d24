/*
 * Checks the reward-ad flow of AdsManager against a scripted ad service: start-up, load, show,
 * reward, cooldown and load errors. AdsScene wires the pieces together; a test then scripts the
 * service's answers, calls PlayAd and runs frames so that the answers arrive. Results are read
 * from three places: the service's recorded requests and calls, the console lines, and the toasts
 * still waiting in the queue. Two kinds of time matter and move separately here: the cooldown
 * follows scaled game time, while the age of a reward follows the manual wall clock.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/AdsManager.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/TapAdHelper.h"
#include "platform/runtime/Clock.h"
#include "platform/store/ScriptedAdService.h"
#include "platform/store/StoreServices.h"

namespace game {
namespace {

using platform::LogLevel;
using platform::store::ScriptedAdEvent;
using platform::store::ScriptedAdService;

// The ad manager of the first scene over the scripted ad service, with dummy ad settings and toasts
// that stay queued (the toast interval is longer than any test). Grants are counted.
struct AdsScene {
    AdsScene() {
        scene.Build(false);
        scene.SetUp();
        platform::store::StoreSettings settings;
        settings.clientId = "dummyclientid00001";
        settings.adMediaKey = "DUMMYMEDIAKEY";
        settings.adMediaId = 1000001;
        settings.adRewardPlacementId = 2000002;
        // Settings and service are installed before the manager is created, so both are in place
        // when InitAd is called later.
        auto& services = platform::store::StoreServices::Of(*scene.engine);
        services.SetSettings(settings);
        services.SetAds(ads);
        scene.engine->Objects().BuildBatch([&] {
            toasts = &scene.engine->CreateObject("PopMessageMananger").AddComponent<PopMessageMananger>();
            toasts->msg_Interval = 1e6f;
            manager = &scene.engine->CreateObject("AdsManager").AddComponent<AdsManager>();
        });
        // The listener captures this, so grants are counted in this very object, which has to stay
        // where it was built.
        manager->AddListener([this] { ++grants; });
    }

    // Starts the ads and lets the service finish its start-up.
    void Init() {
        manager->InitAd();
        scene.engine.RunFrames(1);
    }
    // Moves the wall clock by `ms` and runs a frame, in which due answers arrive.
    void Wait(uint64_t ms) {
        clock->Advance(ms);
        scene.engine.RunFrames(1);
    }
    // Copies the queue, so the result is a snapshot and a later play does not change it.
    std::vector<std::string> Toasts() const { return {toasts->msgQueue.begin(), toasts->msgQueue.end()}; }

    // Members are initialised in this order: the manual clock is in force before the scene is
    // built, and the ad service takes its engine from the finished scene. Moving ads above scene
    // would read an engine that does not exist yet.
    platform::ScopedManualClock clock{1'000'000};
    shell_test::ShellScene scene;
    std::shared_ptr<ScriptedAdService> ads = std::make_shared<ScriptedAdService>(*scene.engine);
    PopMessageMananger* toasts = nullptr;
    AdsManager* manager = nullptr;
    int grants = 0;
};

// GoogleTest makes a new fixture for each test, so scene, clock, service and grant count start
// fresh every time.
class AdsTest : public ::testing::Test, public AdsScene {};

TEST_F(AdsTest, StartUpGivesTheSettingsAndPrivacyAnswersAndLogsNoSettingValue) {
    Init();
    // An ASSERT, because the next lines dereference the received settings.
    ASSERT_TRUE(ads->SettingsReceived());
    EXPECT_EQ(ads->SettingsReceived()->adMediaKey, "DUMMYMEDIAKEY");
    EXPECT_FALSE(ads->SettingsReceived()->adDebugLog);
    const auto& privacy = *ads->PrivacyReceived();
    EXPECT_FALSE(privacy.canUseLocation);
    EXPECT_TRUE(privacy.canUsePhoneState && privacy.canUseWifiState && privacy.canUseWriteExternal &&
                privacy.canUseAndroidId && privacy.alist);
    EXPECT_TRUE(privacy.deviceImei.empty());
    // Asked once after start-up and once when the service is ready.
    EXPECT_EQ(ads->Calls().Count("RequestPermission"), 2u);
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "Tap广告:初始化完成"), 1u);
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "Tap广告:请求权限完成"), 2u);

    manager->PlayAd();
    scene.engine.RunFrames(2);  // loaded, then shown
    ASSERT_EQ(ads->Requests().size(), 1u);
    EXPECT_EQ(ads->Requests()[0].placementId, 2000002);
    EXPECT_EQ(ads->Requests()[0].rewardName, "VellmoorAndoird激励视频");
    EXPECT_EQ(ads->Requests()[0].rewardAmount, 1);
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "RewardVideo素材 Load 完毕! ad != null: True"), 1u);
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "[TapTapAD] RewardVideo OnAdShow"), 1u);
    // Runs after a complete load and show, so the lines logged by those steps are searched as well
    // as those of the start-up.
    for (const auto& line : scene.Console().Lines()) {
        for (const char* value : {"dummyclientid00001", "DUMMYMEDIAKEY", "1000001", "2000002"})
            EXPECT_EQ(line.text.find(value), std::string::npos) << line.text;
    }
}

TEST_F(AdsTest, AnAdFreePlayerIsRewardedAtOnceEveryTime) {
    Init();
    // The free path skips the service and the cooldown altogether: three plays in a row give three
    // grants, no request is sent, and CanShow is still true at the end.
    manager->isFree = true;
    for (int i = 0; i < 3; ++i) manager->PlayAd();
    EXPECT_EQ(grants, 3);
    EXPECT_TRUE(ads->Requests().empty());
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(manager->CanShow);
}

// Game time is frames x 0.25 s x time scale, so 6 frames at scale 2 give 3 s and are refused,
// while 10 frames give 5 s and are allowed. A refused play sends no request and queues the
// cooldown toast; an allowed one leaves two requests in total.
TEST(AdsManagerTest, ASecondPlayWaitsFiveSecondsOfGameTime) {
    const struct {
        float timeScale;
        int frames;  // of 0.25 s unscaled between the two plays
        bool allowed;
    } cases[] = {
        {1, 12, false},  // 3 s
        {1, 20, true},   // 5 s
        {2, 6, false},   // 3 s of game time at battle speed 2
        {2, 10, true},   // 5 s of game time in 2.5 s of frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " x " << c.frames);
        // A scene per case, so that neither the cooldown nor the request and Dispose counts carry
        // over from the case before.
        AdsScene ads;
        ads.Init();
        ads.scene.engine->Time().SetTimeScale(c.timeScale);
        ads.manager->PlayAd();
        // The cooldown starts with the play itself, before any frame has run or the ad has loaded.
        EXPECT_FALSE(ads.manager->CanShow);
        ads.scene.engine.RunFrames(c.frames, 0.25f);
        ads.manager->PlayAd();
        EXPECT_EQ(ads.ads->Requests().size(), c.allowed ? 2u : 1u);
        EXPECT_EQ(ads.Toasts(), c.allowed ? std::vector<std::string>{}
                                          : std::vector<std::string>{"广告冷却中, 5s后再次尝试!"});
        // A new play disposes the earlier ad.
        EXPECT_EQ(ads.ads->Calls().Count("Dispose"), c.allowed ? 1u : 0u);
    }
}

// A reward 9 s after the play grants nothing and queues the error toast; one after 12 s grants
// once, even when the service reports it as not verified.
TEST_F(AdsTest, ARewardCountsOnlyTenSecondsOfWallClockAfterThePlayVerifiedOrNot) {
    const struct {
        uint64_t atMs;
        bool verified;
        int grants;
        std::vector<std::string> toasts;
    } cases[] = {
        {9000, true, 0, {"出现未知错误!"}},
        {12000, true, 1, {}},
        {12000, false, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atMs);
        // The cases share one fixture, so the grant count and the queued toasts of the previous
        // case are cleared by hand.
        grants = 0;
        toasts->msgQueue.clear();
        Init();
        // Reopens the cooldown left by the previous case's play; the few frames run here are not
        // meant to wait it out.
        manager->CanShow = true;
        // Verification and closing are due at the same moment, so the test does not tell which of
        // the two leads to the grant.
        ads->ScriptShow({{ScriptedAdEvent::Kind::Shown, 0, {}},
                         {ScriptedAdEvent::Kind::RewardVerified, c.atMs, {c.verified, 1, "钻石", 0, "ok"}},
                         {ScriptedAdEvent::Kind::Closed, c.atMs, {}}});
        manager->PlayAd();
        Wait(0);  // loaded and shown
        // Stops 1 ms short of the answer, for example at 8999 of 9000, to show that nothing is
        // granted early; the next Wait(1) makes it due.
        Wait(c.atMs - 1);
        EXPECT_EQ(grants, 0);
        Wait(1);
        EXPECT_EQ(grants, c.grants);
        EXPECT_EQ(Toasts(), c.toasts);
    }
    // Just one of the three cases is unverified, so its line appears once, although that case did
    // grant the reward.
    EXPECT_EQ(
        scene.Console().Count(LogLevel::Info,
                              "[TapTapAD] RewardVideo OnRewardVerify rewardVerify: False rewardAmount: 1 "
                              "rewardName: 钻石 code: 0 msg: ok"),
        1u);
}

// An empty message is treated differently in the two outputs: the log prints NULL in its place,
// while the toast puts nothing before its comma.
TEST_F(AdsTest, ALoadErrorIsLoggedAndToastedAndTheCooldownStillRuns) {
    const struct {
        std::string message;
        std::string logged;
        std::string toast;
    } cases[] = {
        {"no fill", "加载激励视频错误! 错误 code: 40001 message: no fill", "no fill, 请稍后重试!"},
        {"", "加载激励视频错误! 错误 code: 40001 message: NULL", ", 请稍后重试!"},
    };
    Init();
    for (const auto& c : cases) {
        manager->CanShow = true;
        toasts->msgQueue.clear();
        ads->ScriptLoad({0, std::make_pair(40001, c.message)});
        manager->PlayAd();
        Wait(0);
        // The console is not cleared between cases; the count of one holds because the two
        // expected lines differ.
        EXPECT_EQ(scene.Console().Count(LogLevel::Error, c.logged), 1u);
        EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(ads->Calls().Count("Show"), 0u);
        // A failed load does not give the play back: the player has to wait out the cooldown as
        // after a shown ad.
        EXPECT_FALSE(manager->CanShow);
    }
    EXPECT_EQ(grants, 0);
}

TEST_F(AdsTest, APlayBeforeTheServiceIsReadyIsOnlyNoted) {
    // The clock is not moved in this test, so the 1000 ms start-up is still pending when PlayAd is
    // called. That play is logged, but it is neither sent to the service nor kept as a toast.
    ads->initDelayMs = 1000;
    manager->InitAd();
    manager->PlayAd();
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "TapAd:加载广告需要先初始化"), 1u);
    EXPECT_TRUE(ads->Requests().empty());
    EXPECT_TRUE(Toasts().empty());
}

}  // namespace
}  // namespace game
