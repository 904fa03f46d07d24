#pragma once

// Test support of the game-state holder: the fixture server on 127.0.0.1 (port 0) with a small world,
// and the first scene of the game as the holder needs it: the shell's window manager and audio, the
// toasts with their dialog, the icon toasts with their pool, the client manager pointed at the fixture
// and the holder itself with the shipped configuration tables. The manual clock drives every deadline.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ShellScene.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/client/rpc/RPCFun.h"
#include "game/data/records/AshgroveDBEvent.h"
#include "game/shell/Global.h"
#include "game/shell/PoolManager.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/ui/PopMsg.h"
#include "game/shell/ui/PopMsgItem.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/framework/server/transports/TcpSocketPair.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace game::testing {

using Net::Server::Testing::Eventually;

// The shipped configuration files as the scene's text assets.
inline std::vector<std::shared_ptr<const platform::TextAsset>> ShippedConfigs() {
    std::vector<std::shared_ptr<const platform::TextAsset>> assets;
    for (const char* name : cfg::Tables::kFileNames) {
        std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/Config/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        assets.push_back(std::make_shared<platform::TextAsset>(
            platform::TextAsset{name, std::string("Config/") + name, text.str()}));
    }
    return assets;
}

// The icon toast's template: a canvas group, an icon and two labels.
inline void BuildIconToast(platform::SceneObject& root) {
    auto& item = root.AddComponent<PopMsgItem>();
    item._group = &root.AddComponent<platform::ui::CanvasGroup>();
    item.trans = &root.AddComponent<platform::ui::RectangleTransform>();
    auto& engine = root.GetEngine();
    item.Icon = &engine.CreateObject("Icon", &root).AddComponent<platform::ui::Image>();
    item.TitleText = &engine.CreateObject("Title", &root).AddComponent<platform::ui::Text>();
    item.MsgText = &engine.CreateObject("Msg", &root).AddComponent<platform::ui::Text>();
}

// A receiver of the test's marker call "Mark".
struct PushMarker {
    int32_t last = 0;
    void Mark(int32_t value) { last = value; }
    static void Register() {
        static std::once_flag once;
        std::call_once(once, [] {
            auto& module = platform::TypeRegistry::Instance().GetOrAddModule("GameStateTests");
            platform::TypeBuilder<PushMarker>::Class(module, "GameStateTests.PushMarker")
                .Method(PLATFORM_MEMBER(PushMarker, Mark))
                .Attribute(Net::Share::rpc())
                .Done();
        });
    }
};

class GameStateScene {
public:
    using Configs = std::vector<std::shared_ptr<const platform::TextAsset>>;

    // Builds the scene; the holder's creation step runs at the end of the batch, with `configs`.
    void Build(Configs configs = ShippedConfigs()) {
        scene.Build(false);
        scene.SetUp();
        auto& engine = *scene.engine;
        engine.Assets().RegisterTemplate("UI/PopMsgItem", BuildIconToast);
        engine.Objects().BuildBatch([&] {
            BuildToasts(engine);
            platform::SceneObject& pools = engine.CreateObject("PoolManager");
            auto& pool = engine.CreateObject("MsgPool", &pools).AddComponent<platform::SpawnedObjectPool>();
            pool.SetTemplatePath("UI/PopMsgItem");
            pools.AddComponent<PoolManager>().msgPools = &pool;
            popMsg = &engine.CreateObject("PopMsg", &scene.Layer("Top")).AddComponent<PopMsg>();
            platform::SceneObject& network = engine.CreateObject("Network");
            manager = &network.AddComponent<Net::Component::ClientManager>();
            manager->startConnect = false;
            manager->ip = "127.0.0.1";
            manager->port = port;
            global = &engine.CreateObject("Global").AddComponent<Global>();
            global->configs = std::move(configs);
        });
        if (manager && manager->client()) manager->client()->SetTimer(&clientTimer);
    }

    // The icon toasts shown so far: (title, text).
    std::vector<std::pair<std::string, std::string>> IconToasts() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (PopMsgItem* item : popMsg->GetSceneObject().GetComponentsInChildren<PopMsgItem>())
            shown.emplace_back(item->TitleText->text, item->MsgText->text);
        return shown;
    }
    // The text toasts shown and still queued, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> all;
        for (const auto& shown : toasts->msgTextMsg->History()) all.push_back(shown.text);
        all.insert(all.end(), toasts->msgQueue.begin(), toasts->msgQueue.end());
        return all;
    }
    bool DialogShown() const { return toasts->DialogGo->ActiveSelf(); }
    std::string DialogTitle() const { return toasts->Dialog_Title_Text->text; }
    std::string DialogText() const { return toasts->Dialog_Content_Text->text; }

    // One turn of the main thread: a frame and one step of the client's timer list.
    void Turn() {
        scene.engine->RunFrame(0.02f);
        clientTimer.UpdateEvent(1);
    }
    template <class Pred>
    bool Until(Pred pred) {
        return Eventually([&] {
            Turn();
            return pred();
        });
    }

    Net::Client::ClientBase& Client() { return *manager->client(); }

    shell_test::ShellScene scene;
    uint16_t port = 0;
    Net::Event::TimerEvent clientTimer;
    PopMessageMananger* toasts = nullptr;
    PopMsg* popMsg = nullptr;
    Net::Component::ClientManager* manager = nullptr;
    Global* global = nullptr;

private:
    void BuildToasts(platform::Engine& engine) {
        using platform::ui::Button;
        using platform::ui::Text;
        platform::SceneObject& object = engine.CreateObject("PopMessageMananger");
        toasts = &object.AddComponent<PopMessageMananger>();
        toasts->msgTextMsg =
            &engine.CreateObject("MsgText", &object).AddComponent<platform::FloatingNumberDisplay>();
        platform::SceneObject& dialog = engine.CreateObject("Dialog", &object);
        dialog.SetActive(false);
        toasts->DialogGo = dialog;
        toasts->Dialog_Title_Text = &engine.CreateObject("Title", &dialog).AddComponent<Text>();
        toasts->Dialog_Content_Text = &engine.CreateObject("Content", &dialog).AddComponent<Text>();
        platform::SceneObject& ok = engine.CreateObject("Ok", &dialog);
        toasts->Dialog_Ok_Btn = &ok.AddComponent<Button>();
        toasts->Dialog_Ok_Text = &engine.CreateObject("Text", &ok).AddComponent<Text>();
        platform::SceneObject& cancel = engine.CreateObject("Cancel", &dialog);
        toasts->Dialog_Cancel_Btn = &cancel.AddComponent<Button>();
        toasts->Dialog_Cancel_Text = &engine.CreateObject("Text", &cancel).AddComponent<Text>();
    }
};

// The fixture and the scene, the player logged in as `openid` and the holder receiving pushes.
class GameStateTest : public ::testing::Test {
public:
    void SetUp() override {
        server = std::make_unique<fixture::FixtureServer>(
            fixture::WorldLoader::Load(std::string(FIXTURE_TEST_WORLDS) + "/" + WorldFile()));
        server->MaxThread = 2;
        server->SetTimer(&serverTimer);
        server->Start(0);
        ASSERT_NE(server->LocalPort(), 0);
        PushMarker::Register();
        game.port = server->LocalPort();
        BeforeBuild();
        game.Build(TestConfigs());
    }
    // The configuration files the holder is built with; suites that need rows of their own add them.
    virtual GameStateScene::Configs TestConfigs() { return ShippedConfigs(); }
    // The fixture's world file (in the test worlds' folder) and what a test does before the scene is
    // built.
    virtual std::string WorldFile() const { return "small.json"; }
    virtual void BeforeBuild() {}
    void TearDown() override {
        game.scene.engine.Stop();
        server->Close();
        Global::SetPlayer(nullptr);
        // Column writes keep the first client they found; this test's client is gone.
        Ashgrove::AshgroveDBEvent::SetClient(nullptr);
    }
    // Connects and logs in; stores the record as the login window does, and starts the pushes.
    bool LogIn(const std::string& openid = "alice", bool startRpc = true) {
        auto done = game.manager->Connect();
        if (!game.Until([&] { return done.IsCompleted(); }) || !done.Result()) return false;
        auto call = game.Client().Call(
            fixture::kLogin, {platform::Boxed::From(openid), platform::Boxed::From(std::string("1.0.0"))});
        if (!game.Until([&] { return call.IsCompleted(); }) || !call.Result()->IsCompleted()) return false;
        auto& reply = call.Result()->model;
        if (reply.AsInt() != 0) return false;
        Global::SetPlayer(reply.As<std::shared_ptr<Ashgrove::UserinfoData>>());
        if (startRpc) game.global->StartRpc();
        return Global::player() != nullptr;
    }
    // Pushes from the fixture, then a marker call behind them: once the marker has run on the client's
    // main thread, so have the pushes (one connection keeps its order).
    bool Push(std::vector<fixture::Push> pushes) {
        if (!marker) {
            marker = std::make_shared<PushMarker>();
            game.Client().AddRpcHandle(marker);
        }
        for (auto& push : pushes)
            if (!server->PushNow("alice", std::move(push))) return false;
        const int32_t mark = ++marks;
        server->PushNow("alice", fixture::Push{"Mark", 0, {platform::Boxed::From(mark)}});
        return game.Until([&] { return marker->last == mark; });
    }

    platform::ScopedManualClock clock{1'000'000};
    Net::Event::TimerEvent serverTimer;
    std::unique_ptr<fixture::FixtureServer> server;
    GameStateScene game;
    std::shared_ptr<PushMarker> marker;
    int32_t marks = 0;
};

}  // namespace game::testing
