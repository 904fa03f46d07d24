#pragma once

// Test support: the project's datagram servers (started on 127.0.0.1 port 0, two receive groups, their
// timed jobs on a list nobody steps) against the project's datagram clients (main-thread tick, jobs on a
// list the test steps), under a manual clock that the test moves while the network does its part.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/QuillClient.h"
#include "framework/client/transports/UdpClient.h"
#include "framework/server/ServerThread.h"
#include "framework/server/transports/QuillServer.h"
#include "framework/server/transports/UdpServer.h"
#include "framework/server/transports/UdpServerIocp.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {

using DatagramServer = UdpServerCommon<NetPlayer, DefaultScene>;

struct DatagramServerKind {
    std::string name;
    std::function<std::unique_ptr<DatagramServer>()> make;
    // Clients stay in the receive group of the thread that accepted them (else the rotation).
    bool acceptingThreadsGroup;
};
inline const std::vector<DatagramServerKind>& DatagramServerKinds() {
    static const std::vector<DatagramServerKind> kinds = {
        {"UdpServer", [] { return std::make_unique<UdpServer<>>(); }, true},
        {"QuillServer", [] { return std::make_unique<QuillServer<>>(); }, true},
        {"UdpServerIocp", [] { return std::make_unique<UdpServerIocp<>>(); }, false},
    };
    return kinds;
}

struct DatagramClientKind {
    std::string name;
    std::function<std::unique_ptr<Client::UdpClient>()> make;
};
inline const std::vector<DatagramClientKind>& DatagramClientKinds() {
    static const std::vector<DatagramClientKind> kinds = {
        {"UdpClient", [] { return std::make_unique<Client::UdpClient>(true); }},
        {"QuillClient", [] { return std::make_unique<Client::QuillClient>(true); }},
    };
    return kinds;
}

// A numbered reliable message: the number's four bytes.
inline std::vector<uint8_t> Numbered(uint32_t n) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &n, 4);
    return bytes;
}
inline uint32_t NumberOf(const uint8_t* at) {
    uint32_t n = 0;
    std::memcpy(&n, at, 4);
    return n;
}

class UdpServerFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // What client and server logged tells why a link failed.
        if (HasFailure())
            for (const auto& line : log.Lines()) std::cout << line << '\n';
        if (client) client->Close(false, 0);
        client.reset();
        for (const auto& other : others) other->Close(false, 0);
        others.clear();
        if (server) server->Close();
        server.reset();
    }

    void StartServer(const DatagramServerKind& kind) {
        server = kind.make();
        server->MaxThread = 2;
        server->SetTimer(&serverTimer);
        server->SetWorkerPool(&pool);
        if (configure) configure(*server);
        server->Start(0);
    }
    void MakeClient(const DatagramClientKind& kind) { client = Configured(kind.make()); }
    std::unique_ptr<Client::UdpClient> Configured(std::unique_ptr<Client::UdpClient> made) {
        made->SetTimer(&clientTimer);
        made->SetMTU(server->MTU);
        made->SetRTO(server->RTO);
        return made;
    }

    // One step of the world: `ms` of clock time for the client's jobs and every kernel, one frame of the
    // owner, then a bounded wait for the server to read something new.
    void Step(uint32_t ms) {
        const int32_t seen = server->traffic.receiveAmount.load();
        clock->Advance(ms);
        clientTimer.UpdateEvent(ms);
        TickClients();
        engine.RunFrames(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (server->traffic.receiveAmount.load() == seen && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        TickClients();
    }
    void TickClients() {
        if (client) client->NetworkTick();
        for (const auto& other : others) other->NetworkTick();
    }
    // Steps until `done` holds, for at most `clockMs` of clock time.
    template <class Pred>
    bool StepUntil(Pred done, uint32_t clockMs, uint32_t stepMs = 50) {
        for (uint32_t spent = 0; !done(); spent += stepMs) {
            if (spent >= clockMs) return false;
            Step(stepMs);
        }
        return true;
    }
    // Connects to 127.0.0.1:`port` (the server, or a relay in front of it); the outcome, or none.
    std::optional<bool> Connect(uint16_t port) {
        auto done = client->Connect("127.0.0.1", port);
        if (!StepUntil([&] { return done.IsCompleted(); }, 20'000)) return std::nullopt;
        return done.Result();
    }
    // Waits (at most 10 s of real time) until the receive threads have refused `count` datagrams.
    void WaitForRefused(int64_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server->Transport().RefusedFirstDatagrams() < count &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    // The first ordinary request logs the client in; the identify reply then names its player id.
    bool LogIn() {
        client->SendRT(System::NewByteArray(std::vector<uint8_t>{'h', 'i'}));
        return StepUntil([&] { return client->Identify() == std::to_string(client->UID.load()); }, 20'000);
    }

    platform::ScopedManualClock clock{100'000};
    platform::TestEngine engine;
    Event::TimerEvent clientTimer;
    platform::ThreadPool pool{"UdpServerTest", 4};
    Event::TimerEvent serverTimer{&pool};
    LogCapture log;
    // Settings of the server before it starts.
    std::function<void(DatagramServer&)> configure;
    std::unique_ptr<DatagramServer> server;
    std::unique_ptr<Client::UdpClient> client;
    // Further clients a test runs beside `client`; Step ticks them too.
    std::vector<std::unique_ptr<Client::UdpClient>> others;
};

}  // namespace Net::Server::Testing
