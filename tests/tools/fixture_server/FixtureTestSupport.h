#pragma once

// Test support: the fixture server on 127.0.0.1 (port 0) with a small world, the game's client manager
// in a headless engine connecting to it, and further bare clients for tests with several players. The
// manual clock drives every deadline; nothing sleeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/transports/TcpSocketPair.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture::testing {

inline std::string WorldPath(const std::string& name) {
    return std::string(FIXTURE_TEST_WORLDS) + "/" + name;
}

// Polls `pred` until it holds or ten seconds of real time have passed (a bound, not a measurement).
using Net::Server::Testing::Eventually;

class FixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<FixtureServer>(WorldLoader::Load(WorldPath("small.json")));
        server->MaxThread = 2;
        server->SetTimer(&serverTimer);
        server->Start(0);
        ASSERT_NE(server->LocalPort(), 0);
    }
    void TearDown() override {
        for (auto& client : bare) client->Close(false, 0);
        bare.clear();
        engine.Stop();
        server->Close();
    }

    // The game's client manager, not connected yet, its client's jobs on the test's timer list.
    Net::Component::ClientManager& Manager() {
        if (manager != nullptr) return *manager;
        platform::SceneObject& object = engine->CreateObject("Network");
        object.SetActive(false);
        manager = &object.AddComponent<Net::Component::ClientManager>();
        manager->startConnect = false;
        manager->ip = "127.0.0.1";
        manager->port = server->LocalPort();
        object.SetActive(true);
        manager->client()->SetTimer(&clientTimer);
        return *manager;
    }
    Net::Client::ClientBase& Client() { return *Manager().client(); }

    // One turn of the main thread: the clients' ticks, a frame, one step of the clients' timer list.
    void Turn() {
        for (auto& client : bare) client->NetworkTick();
        engine->RunFrame(0.02f);
        clientTimer.UpdateEvent(1);
    }
    template <class Pred>
    bool Until(Pred pred) {
        return Eventually([&] {
            Turn();
            return pred();
        });
    }
    // Connects the manager's client; true once connected (the OtherCmd byte is queued, not yet sent).
    bool Connect() {
        auto done = Manager().Connect();
        return Eventually([&] {
                   engine->RunFrame(0.02f);
                   return done.IsCompleted();
               }) &&
               done.Result();
    }
    // A request and its answer; null when it did not complete in time.
    std::shared_ptr<Net::Share::RPCModelTask> Request(Net::Client::ClientBase& client, uint16_t number,
                                                      std::vector<platform::Boxed> pars) {
        auto call = client.Call(number, std::move(pars));
        if (!Until([&] { return call.IsCompleted(); })) return nullptr;
        return call.Result();
    }
    // Connects, logs in with `openid` and returns the reply; null on failure.
    std::shared_ptr<Net::Share::RPCModelTask> LogIn(const std::string& openid) {
        if (!Connect()) return nullptr;
        return Request(Client(), kLogin, {Box(openid), Box(std::string("1.0.0"))});
    }
    // A second player: a bare client, connected, framework-logged-in and logged in as `openid`.
    Net::Client::TcpClient* BareLogIn(const std::string& openid) {
        auto client = std::make_unique<Net::Client::TcpClient>(true);
        client->SetTimer(&clientTimer);
        auto done = client->Connect("127.0.0.1", server->LocalPort());
        auto* raw = client.get();
        bare.push_back(std::move(client));
        if (!Until([&] { return done.IsCompleted(); }) || !done.Result()) return nullptr;
        raw->Send(Net::Share::NetCmd::OtherCmd, Net::System::NewByteArray({0}));
        auto reply = Request(*raw, kLogin, {Box(openid), Box(std::string("1.0.0"))});
        return reply && reply->IsCompleted() ? raw : nullptr;
    }
    template <class T>
    static platform::Boxed Box(T value) {
        return platform::Boxed::From(std::move(value));
    }

    platform::ScopedManualClock clock{1'000'000};
    platform::TestEngine engine;
    Net::Event::TimerEvent serverTimer;
    Net::Event::TimerEvent clientTimer;
    std::unique_ptr<FixtureServer> server;
    Net::Component::ClientManager* manager = nullptr;
    std::vector<std::unique_ptr<Net::Client::TcpClient>> bare;
};

}  // namespace fixture::testing
