#pragma once

// The whole game over loopback, as a player runs it: the fixture server (port 0) with a world of the
// test worlds' folder, the scripted store, and the game's own scenes and resources (GameScenes) on a
// test player, one seed and fixed 0.02 s frames. The manual clock drives every deadline; the client's
// timer list steps one millisecond a frame. Tests of the later windows drive the same session: sign in,
// enter the lobby, then use the windows by their buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/manager/ClientManager.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "game/shell/UI_Login.h"
#include "game/windows/GameScenes.h"
#include "game/windows/UI_Win.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/store/ScriptedStore.h"
#include "platform/store/StoreServices.h"
#include "platform/ui/WidgetDriver.h"
#include "tests/framework/server/transports/TcpSocketPair.h"
#include "tests/game/windows/JournalReads.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/WorldLoader.h"

namespace game::testing {

class GameSession : public ::testing::Test {
public:
    using UIComponent = SrcFramework::Runtime::Component::UIComponent;
    static constexpr uint32_t kSeed = 20261228;
    static constexpr float kFrame = 0.02f;

    virtual std::string WorldFile() const { return "levels.json"; }

    void SetUp() override {
        server = std::make_unique<fixture::FixtureServer>(
            fixture::WorldLoader::Load(std::string(FIXTURE_TEST_WORLDS) + "/" + WorldFile()));
        server->MaxThread = 2;
        server->SetTimer(&serverTimer);
        server->Start(0);
        ASSERT_NE(server->LocalPort(), 0);
        // The player reads the game's own resource folder.
        const std::filesystem::path assets = engine.Folder().Path() / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::create_directory_symlink(TESSERA_ASSETS_DIR, assets);
        store = std::make_shared<platform::store::ScriptedStore>(*engine);
        auto& services = platform::store::StoreServices::Of(*engine);
        services.SetSettings(StoreSettings());
        services.SetStore(store);
        platform::Random::Of(*engine).InitState(kSeed);
        GameScenes::Settings settings;
        settings.port = server->LocalPort();
        GameScenes::Register(*engine, settings);
    }
    void TearDown() override {
        store.reset();
        engine.Stop();
        server->Close();
        Global::SetPlayer(nullptr);
    }

    // Loads the first scene and lets it start: the tables are built and the login window is open.
    void Boot() {
        ASSERT_TRUE(engine->Scenes().Load(GameScenes::kFirstScene));
        if (auto client = Net::Component::ClientManager::I()->client()) client->SetTimer(&clientTimer);
        Turn();
        Turn();
    }
    // Signs in through the store (its profile, real-name code 500) and the game server.
    bool SignIn(const std::string& openid, const std::string& name) {
        store->ScriptProfile(0, {openid, "union-" + openid, name, ""});
        store->ScriptRealName(0, 500);
        UI_Login* login = UIComponent::GetPanel<UI_Login>();
        if (login == nullptr || !Click(login->Btn_Login)) return false;
        return Until([&] { return login->LastLogin().IsCompleted() && login->isLogin && login->isAnti; });
    }
    // The enter button: the lobby and its main window.
    bool EnterLobby() {
        UI_Login* login = UIComponent::GetPanel<UI_Login>();
        if (login == nullptr || !Click(login->Btn_EnterGame)) return false;
        Turn();
        return engine->Scenes().ActiveSceneName() == GameScenes::kLobbyScene;
    }

    // One frame of the player and one step of the client's timer list.
    void Turn() {
        engine->RunFrame(kFrame);
        clientTimer.UpdateEvent(1);
    }
    // Frames until `pred` holds, bounded in real time (answers come from the server's threads).
    template <class Pred>
    bool Until(Pred pred) {
        return Net::Server::Testing::Eventually([&] {
            Turn();
            return pred();
        });
    }
    // Up to `frames` frames until `pred` holds.
    template <class Pred>
    bool Frames(int frames, Pred pred) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            Turn();
        }
        return pred();
    }

    template <class Window>
    bool Shown() {
        auto* window = UIComponent::GetPanel<Window>();
        return window != nullptr && window->GetSceneObject().ActiveInHierarchy();
    }
    static bool Click(const platform::Handle<platform::ui::Button>& button) {
        return button && platform::ui::WidgetDriver::Click(*button);
    }
    bool DialogShown() { return PopMessageMananger::I()->DialogGo->ActiveSelf(); }
    std::string DialogText() { return PopMessageMananger::I()->Dialog_Content_Text->text; }

    // The fixture's journal: the awaited requests (number and int values, in order) and the applied
    // column changes (column and value).
    std::vector<std::pair<uint16_t, std::vector<int32_t>>> Requests() { return JournalCalls(*server); }
    std::vector<std::vector<int32_t>> Sent(uint16_t number) { return JournalCallsOf(*server, number); }
    std::vector<std::pair<int32_t, int32_t>> Columns() { return AppliedColumns(*server); }

    static platform::store::StoreSettings StoreSettings() {
        platform::store::StoreSettings settings;
        settings.clientId = "e2eclientid";
        settings.clientToken = "E2ETOKEN";
        settings.serverUrl = "https://backend.example.invalid";
        settings.noticeBoardUrl = "https://notice.example.invalid";
        settings.supportGroupNumber = "123456789";
        settings.supportGroupLink = "https://group.example.invalid/join";
        return settings;
    }

    platform::ScopedManualClock clock{1'000'000};
    Net::Event::TimerEvent serverTimer;
    Net::Event::TimerEvent clientTimer;
    std::unique_ptr<fixture::FixtureServer> server;
    platform::TestEngine engine;
    std::shared_ptr<platform::store::ScriptedStore> store;
};

}  // namespace game::testing
