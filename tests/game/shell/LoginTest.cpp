// The login window over loopback against the fixture and the scripted store: the store sign-in and its
// failures, the game-server login and its result codes, the real-name gates of the enter button, test
// mode, a second click after success, and a whole sign-in's log holding no setting and no profile.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameStateScene.h"
#include "LobbyWindows.h"
#include "game/shell/AdsManager.h"
#include "game/shell/TapTapLoginHelper.h"
#include "game/shell/UIComponent.h"
#include "game/shell/UI_Login.h"
#include "platform/store/ScriptedStore.h"
#include "platform/store/StoreServices.h"

namespace game::testing {
namespace {

using fixture::FixtureJournal;
using platform::Boxed;
using platform::LogLevel;
using platform::store::ScriptedStore;
using platform::store::StoreError;
using platform::store::StoreProfile;
using SrcFramework::Runtime::Component::UIComponent;

// Dummy settings; every value is checked against the log.
platform::store::StoreSettings DummySettings() {
    platform::store::StoreSettings settings;
    settings.clientId = "dummyclientid00001";
    settings.clientToken = "DUMMYTOKENdummytokenDUMMYTOKENdummytoken";
    settings.serverUrl = "https://backend.example.invalid";
    settings.noticeBoardUrl = "https://notice.example.invalid";
    settings.adMediaId = 1000001;
    settings.adMediaKey = "DUMMYMEDIAKEY";
    settings.adRewardPlacementId = 2000002;
    settings.supportGroupNumber = "123456789";
    settings.supportGroupLink = "https://group.example.invalid/join";
    return settings;
}

// Builds by hand the widget tree UI_Login works on: each child object is created under the root
// and its component is assigned to the matching field. The fields are plain pointers to components
// owned by the scene objects.
void BuildLoginWindow(platform::SceneObject& root) {
    auto& login = root.AddComponent<UI_Login>();
    auto& engine = root.GetEngine();
    auto text = [&](const char* name) {
        return &engine.CreateObject(name, &root).AddComponent<platform::ui::Text>();
    };
    auto button = [&](const char* name) {
        return &engine.CreateObject(name, &root).AddComponent<platform::ui::Button>();
    };
    login.Tex_Info = text("Tex_Info");
    login.Tex_NickName = text("Tex_NickName");
    login.Tex_GameVersion = text("Tex_GameVersion");
    login.Btn_Login = button("Btn_Login");
    login.Btn_Logout = button("Btn_Logout");
    // Logout button and avatar start hidden, so a test that finds them active knows the sign-in
    // revealed them.
    login.Btn_Logout->GetSceneObject().SetActive(false);
    login.Btn_EnterGame = button("Btn_EnterGame");
    login.Btn_JoinQQ = button("Btn_JoinQQ");
    login.Btn_Billboard = button("Btn_Billboard");
    login.Img_Avatar = &engine.CreateObject("Img_Avatar", &root).AddComponent<platform::ui::Image>();
    login.Img_Avatar->GetSceneObject().SetActive(false);
}

// Opens a login window that is already wired to the scripted store. Tests script the store and the
// server, press the button through Login() and then look at widgets, toasts, the log and the
// server's journal.
class LoginTest : public GameStateTest {
protected:
    // The order matters: settings, store and templates are in place before the helper and the
    // window exist, since their start-up already uses them. The start-up test reads results that
    // this method alone has produced.
    void SetUp() override {
        GameStateTest::SetUp();
        platform::Engine& engine = *game.scene.engine;
        auto& services = platform::store::StoreServices::Of(engine);
        services.SetSettings(DummySettings());
        services.SetStore(store);
        RegisterLobbyWindows(engine);
        engine.Assets().RegisterTemplate("UI/UI_Login", BuildLoginWindow);
        engine.Scenes().Register("Lobby", [](platform::Engine&) {});
        // Set before the window opens, because the version label is filled at start-up. The same
        // text later goes out as the second value of the login request.
        game.global->Version = "1.0.0";
        engine.CreateObject("TapTapLoginHelper").AddComponent<TapTapLoginHelper>();
        login = UIComponent::OpenUI<UI_Login>();
        game.Turn();  // both start
        game.Turn();  // the ad service's start-up answer
        // As the entry component does: the window manager's singleton keeps the UI root across loads.
        UIComponent::I();
    }
    // The scripted store must not outlive its engine: the engine's services hold the last handle.
    void TearDown() override {
        store.reset();
        GameStateTest::TearDown();
    }

    // Presses the login button and waits for the sequence to end (moving the clock by `waitMs` first).
    bool Login(uint64_t waitMs = 0) {
        // Goes through the button's own event, so the wiring of the click is tested as well. A
        // true result means that the sequence ended, not that it succeeded; callers check isLogin
        // for that.
        login->Btn_Login->onClick.Invoke();
        if (waitMs > 0) {
            // The clock may move only after the server has taken and dropped the request. Moved
            // earlier, the time would pass before the request's deadline had started to run. Any
            // earlier drop in the journal also satisfies this wait, so it suits one drop per test.
            if (!game.Until([&] { return !server->Journal().Of(FixtureJournal::Kind::Dropped).empty(); }))
                return false;
            clock->Advance(waitMs);
        }
        return game.Until([&] { return login->LastLogin().IsCompleted(); });
    }
    size_t LoginsSent() { return server->Journal().NumbersOf(FixtureJournal::Kind::Call).size(); }
    std::vector<std::vector<std::string>> LoginArgs() {
        std::vector<std::vector<std::string>> sent;
        for (const auto& entry : server->Journal().Of(FixtureJournal::Kind::Call)) {
            // 286 is the login request; other calls in the journal are left out. Values that are
            // not strings are skipped, so the result lists just the account and the version.
            if (entry.number != 286) continue;
            std::vector<std::string> values;
            for (const Boxed& value : entry.values) {
                std::string text;
                if (value.TryGet(text)) values.push_back(text);
            }
            sent.push_back(values);
        }
        return sent;
    }
    std::string Info() { return login->Tex_Info->text; }

    // The initialiser can use the engine because the base class's members are constructed before
    // those of the derived class.
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>(*game.scene.engine);
    UI_Login* login = nullptr;
};

TEST_F(LoginTest, StartUpSetsUpTheStoreShowsTheVersionAndOpensTheSupportLink) {
    // The real-name check is set up with the client id from the settings, not with a setting of
    // its own.
    EXPECT_EQ(store->RealNameGameId(), "dummyclientid00001");
    EXPECT_EQ(store->calls.Count("InitRealName"), 1u);
    ASSERT_TRUE(store->SettingsReceived());
    EXPECT_EQ(store->NoticeBoardReceived().templateType, "navigate");
    EXPECT_EQ(store->NoticeBoardReceived().url, "https://notice.example.invalid");
    EXPECT_EQ(store->NoticeBoardReceived().dimensions,
              (std::vector<std::pair<std::string, std::string>>{{"platform", "TapTap"}, {"location", "CN"}}));
    // One opening comes from start-up alone. The click on Btn_Billboard further down makes it two.
    EXPECT_EQ(store->calls.Count("OpenNoticeBoard"), 1u);
    EXPECT_EQ(login->Tex_GameVersion->text, "游戏版本号:1.0.0");
    EXPECT_EQ(platform::store::StoreServices::Of(*game.scene.engine).Ads().IsInitialised(), true);
    // The two buttons have separate effects: this one opens the support link, the next one the
    // notice board. The single entry in OpenedURLs shows that the board does not go through the
    // browser.
    login->Btn_JoinQQ->onClick.Invoke();
    login->Btn_Billboard->onClick.Invoke();
    EXPECT_EQ(game.scene.engine->App().OpenedURLs(),
              std::vector<std::string>{"https://group.example.invalid/join"});
    EXPECT_EQ(store->calls.Count("OpenNoticeBoard"), 2u);
}

TEST_F(LoginTest, EachOutcomeOfASignInShowsItsLineOrToast) {
    const std::string group = "123456789";
    // One row per outcome. A storeError ends the sign-in at the store, a code is the game server's
    // refusal, and drop leaves the request unanswered. An empty info or toast means that none may
    // appear, whereas an empty log means that the log is not checked.
    const struct {
        const char* name;
        std::optional<StoreError> storeError;
        std::optional<int32_t> code;  // scripted answer of 286; none: the fixture's own
        bool drop;
        std::string info;
        std::string toast;
        std::string log;
    } cases[] = {
        {"cancelled",
         StoreError{80002, "user cancel"},
         {},
         false,
         "出现此情况大概率是因为用了低版本的云手机、模拟器等，请更换手机设备，如有问题可以加Q群" + group +
             "询问!",
         "请重新登录!",
         "登录取消"},
        {"store error",
         StoreError{40001, "bad device"},
         {},
         false,
         "出现此情况大概率是因为用了低版本的云手机、模拟器等，请更换手机设备，如有问题可以加Q群" + group +
             "询问!",
         "请重新登录!",
         "encounter exception:40001 message:bad device"},
        {"time-out", {}, {}, true, "", "", "登陆超时"},
        {"-201",
         {},
         -201,
         false,
         "出现此情况大概率是因为网络、设备等出现问题，重试无效果请考虑更换设备!",
         "",
         ""},
        {"-200", {}, -200, false, "该账号已被封禁，详情请加Q群" + group + "了解!", "", ""},
        {"-100",
         {},
         -100,
         false,
         "游戏正在维护或更新审核中，Q群" + group + "可第一时间体验新版，请耐心等待!",
         "",
         ""},
        {"other", {}, 3, false, "", "登录失败!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and toasts are cleared for each row, because a row that expects nothing would
        // otherwise fail on what the row before it left behind.
        login->Tex_Info->text.clear();
        game.toasts->msgQueue.clear();
        // The store's call counter runs on through the whole table, so the check below compares
        // the difference for this row.
        const size_t storeLogouts = store->calls.Count("Logout");
        // Each row begins with no user signed in at the store, whatever the previous one left
        // there.
        store->SetCurrentUser(false);
        store->ScriptLogin(0, c.storeError);
        // The code is the reply's only value. Rows without a code or a drop need no script here,
        // since the store error stops them before the server's answer matters.
        if (c.code) server->ScriptReply(286, {Boxed::From(*c.code)});
        if (c.drop) server->ScriptDrop(286, 1);
        // Only the dropped row moves the clock, by 5001 ms, which takes the waiting request past
        // its deadline.
        ASSERT_TRUE(Login(c.drop ? 5001 : 0));
        // A scripted answer would otherwise still be in force for the next row.
        server->ClearScript(286);
        EXPECT_EQ(Info(), c.info);
        const std::vector<std::string> toasts(game.toasts->msgQueue.begin(), game.toasts->msgQueue.end());
        EXPECT_EQ(toasts, c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        // Info and Error are added together because the rows differ in level. At least one match
        // is asked for, since the console keeps the lines of earlier rows.
        if (!c.log.empty())
            EXPECT_GE(game.scene.Console().Count(LogLevel::Info, c.log) +
                          game.scene.Console().Count(LogLevel::Error, c.log),
                      1u);
        // A failure at the store logs out of it exactly once. A refusal or time-out of the game
        // server leaves the store's sign-in alone.
        EXPECT_EQ(store->calls.Count("Logout") - storeLogouts, c.storeError ? 1u : 0u);
        EXPECT_FALSE(login->isLogin);
        // No failed row may leave a player record behind, not even one where the store itself
        // accepted the sign-in.
        EXPECT_EQ(Global::player(), nullptr);
    }
    // Checked after the loop: the cancel row logs this line once, and the other store error must
    // not be taken for a cancel.
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Info, "登录取消"), 1u);
}

TEST_F(LoginTest, NoConnectionShowsTheDialog) {
    // With the server closed and the port moved to 1, the attempt to connect fails before a login
    // can be sent. This is the one failure shown as a dialog instead of a line or toast.
    server->Close();
    game.manager->port = 1;
    ASSERT_TRUE(Login());
    EXPECT_TRUE(game.DialogShown());
    EXPECT_EQ(game.DialogText(), "服务器连接失败,请重试");
    EXPECT_EQ(game.DialogTitle(), "");
    EXPECT_FALSE(login->isLogin);
}

TEST_F(LoginTest, EnterNeedsBothSignInsAndLeadsANewPlayerToTheNicknameWindow) {
    // Neither flag is set yet, and one click reports both missing steps in this order; the first
    // does not hide the second.
    login->OnEnterGameBtnClick();
    EXPECT_EQ(game.Toasts(), (std::vector<std::string>{"请先登录账号!", "请先完成实名认证!"}));
    // The default store profile is an open id the fixture does not know: a new player without a nickname.
    store->ScriptRealName(0, 1050);
    ASSERT_TRUE(Login());
    ASSERT_TRUE(login->isLogin);
    // The real-name result arrives on its own, so the end of the login sequence does not yet mean
    // that isAnti is set.
    ASSERT_TRUE(game.Until([&] { return login->isAnti; }));
    // Result 1050 still sets isAnti, but with this play-time notice. Result 500 in the next test
    // gives the success toast.
    EXPECT_EQ(game.Toasts().back(), "时长限制, 请合理安排游戏时间!");
    EXPECT_EQ(Info(), "欢迎您![测试玩家]!");
    EXPECT_EQ(login->Tex_NickName->text, "测试玩家");
    EXPECT_FALSE(login->Btn_Login->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(login->Btn_Logout->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(login->Img_Avatar->GetSceneObject().ActiveSelf());
    // Exactly one login was sent, with the store profile's id and the version set in SetUp.
    EXPECT_EQ(LoginArgs(), (std::vector<std::vector<std::string>>{{"test-open-id", "1.0.0"}}));
    // Now that both flags are set, the same click opens a window and hides the login window. The
    // player has no nickname, so it is UI_Nick and not UI_Main.
    login->OnEnterGameBtnClick();
    EXPECT_NE(UIComponent::GetPanel<UI_Nick>(), nullptr);
    EXPECT_EQ(UIComponent::GetPanel<UI_Main>(), nullptr);
    EXPECT_FALSE(login->GetSceneObject().ActiveSelf());
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Info, "添加RPC"), 1u);

    // Logout clears both flags; the record and the connection stay.
    login->OnLogoutClick();
    // With both flags cleared, entering the game needs both checks again, even though the player
    // record is still there.
    EXPECT_FALSE(login->isLogin || login->isAnti);
    EXPECT_NE(Global::player(), nullptr);
    EXPECT_TRUE(login->Btn_Login->GetSceneObject().ActiveSelf());
}

TEST_F(LoginTest, APlayerWithANicknameEntersTheMainWindowAfterTheRealNameCheck) {
    // This id belongs to a player the fixture knows, whose record has a nickname. That is what
    // sends the enter button to the main window.
    store->ScriptProfile(0, {"alice", "union-alice", "Alice", "https://avatar.example.invalid/alice.png"});
    store->ScriptRealName(0, 500);
    ASSERT_TRUE(Login());
    // Avatar and real-name result arrive independently of the login, so both are awaited before
    // the checks and before the log is searched.
    ASSERT_TRUE(game.Until([&] { return login->isAnti && login->Img_Avatar->sprite != nullptr; }));
    EXPECT_EQ(game.Toasts().back(), "实名认证成功!");
    EXPECT_EQ(*Global::player()->Nick(), "Alice");
    EXPECT_FALSE(AdsManager::I()->isFree);
    login->OnEnterGameBtnClick();
    EXPECT_NE(UIComponent::GetPanel<UI_Main>(), nullptr);
    EXPECT_EQ(UIComponent::GetPanel<UI_Nick>(), nullptr);

    // Nothing of the settings, the open id or the avatar address reaches the log.
    const auto settings = DummySettings();
    for (const auto& line : game.scene.Console().Lines()) {
        // The numeric ids are turned into text for the search. The open id is searched for with
        // its quotes, as it would stand in JSON, because the bare word could also occur inside
        // other text.
        for (const std::string& value :
             {settings.clientId, settings.clientToken, settings.serverUrl, settings.noticeBoardUrl,
              settings.adMediaKey, std::to_string(settings.adMediaId),
              std::to_string(settings.adRewardPlacementId), settings.supportGroupNumber,
              settings.supportGroupLink, std::string("union-alice"),
              std::string("https://avatar.example.invalid/alice.png"), std::string("\"alice\"")}) {
            EXPECT_EQ(line.text.find(value), std::string::npos) << line.text;
        }
    }
    // Of the four profile fields just the name is logged. The exact line is required, so the
    // search above cannot pass merely because nothing was logged.
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Info, R"(TapTap 登录成功 profile: {"name":"Alice"})"), 1u);
}

TEST_F(LoginTest, TestModeSendsTheTemplateAccountAndASecondClickKeepsTheIdentifiedConnection) {
    // In test mode the account typed here is sent in place of the store's open id, as the login
    // arguments below show: "alice", not "test-open-id".
    login->_IsTestMode = true;
    login->_TapTapAccount = "alice";
    ASSERT_TRUE(Login());
    ASSERT_TRUE(login->isLogin);
    EXPECT_EQ(LoginArgs(), (std::vector<std::vector<std::string>>{{"alice", "1.0.0"}}));
    // Kept so that it can be compared with the connection after the second click; the same handle
    // means that no new connection took its place.
    const auto connection = server->ConnectionOf("alice");
    ASSERT_NE(connection, nullptr);

    ASSERT_TRUE(Login());
    // The second sequence may end at once, so these turns give a stray login or reconnect time to
    // show up before the counts are checked.
    for (int i = 0; i < 20; ++i) game.Turn();
    EXPECT_EQ(LoginArgs().size(), 1u);
    EXPECT_EQ(server->ConnectionOf("alice"), connection);
    EXPECT_TRUE(game.Client().Connected.load());
}

}  // namespace
}  // namespace game::testing
