#pragma once

// Test support: a TCP server of either kind on 127.0.0.1 (port 0) with its own timer list, and the
// project's TcpClient connecting to it; the manual clock drives the server's deadlines.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/server/transports/TcpServer.h"
#include "framework/server/transports/TcpServerIocp.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/tasks/Task.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/transports/TcpSocketPair.h"

namespace Net::Server::Testing {

// What a test needs of a running TCP server, whichever kind it is.
class AnyTcpServer {
public:
    virtual ~AnyTcpServer() = default;
    virtual ServerCore& Core() = 0;
    virtual uint16_t LocalPort() const = 0;
    virtual void CheckHeartOf(const ServerCore::PlayerPtr& client, uint64_t tick) = 0;
    // Bytes the server keeps for the client because its socket did not take them yet.
    virtual size_t PendingOf(const ServerCore::PlayerPtr& client) = 0;
    virtual void SetPendingLimit(size_t bytes) = 0;
    // The dispatch of a logged-in client's call (set before it comes).
    using CallHandler = std::function<void(const ServerCore::PlayerPtr&, const Share::RPCModel&)>;
    virtual void OnCall(CallHandler handler) = 0;
    // Accepted sockets that have not sent their previous user id yet.
    virtual size_t WaitingOf() = 0;
};

template <class Server>
class TestTcpServer final : public Server, public AnyTcpServer {
public:
    TestTcpServer() {
        this->MaxThread = 2;
        this->SetTimer(&timer);
    }
    ~TestTcpServer() override { this->Close(); }
    ServerCore& Core() override { return *this; }
    uint16_t LocalPort() const override { return Server::LocalPort(); }
    void CheckHeartOf(const ServerCore::PlayerPtr& client, uint64_t tick) override {
        this->CheckHeart(client, tick);
    }
    size_t PendingOf(const ServerCore::PlayerPtr& client) override {
        const auto link = this->Transport().LinkOf(client.get());
        return link ? link->stream.Pending() : 0;
    }
    void SetPendingLimit(size_t bytes) override { Server::SetPendingLimit(bytes); }
    size_t WaitingOf() override { return this->Transport().WaitingCount(); }
    void OnRpcExecute(const ServerCore::PlayerPtr& client, const Share::RPCModel& model) override {
        if (onCall) onCall(client, model);
    }
    void OnCall(CallHandler handler) override { onCall = std::move(handler); }
    CallHandler onCall;
    Event::TimerEvent timer;
};

enum class Kind { Polling, Async };

inline std::string KindName(Kind kind) {
    return kind == Kind::Polling ? "TcpServer" : "TcpServerIocp";
}

inline std::unique_ptr<AnyTcpServer> MakeServer(Kind kind) {
    if (kind == Kind::Polling) return std::make_unique<TestTcpServer<TcpServer<>>>();
    return std::make_unique<TestTcpServer<TcpServerIocp<>>>();
}

class TcpServerTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        server = MakeServer(GetParam());
        server->Core().Start(0);
        port = server->LocalPort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        for (auto& client : clients) client->Close(false, 0);
        clients.clear();
        server.reset();
    }

    // A client (main-thread tick) connected and identified (its identify reply has set UID); null when
    // that failed.
    Client::TcpClient* Connect(int32_t previousUserId = 0) {
        auto client = std::make_unique<Client::TcpClient>(true);
        client->SetTimer(&clientTimer);
        client->PreUserId.store(previousUserId);
        auto done = client->Connect("127.0.0.1", port);
        const bool completed = Eventually([&] {
            client->NetworkTick();
            engine->RunFrame(0.02f);
            return done.IsCompleted();
        });
        Client::TcpClient* connected = client.get();
        clients.push_back(std::move(client));
        return completed && done.Result() ? connected : nullptr;
    }
    // Ticks the clients' main thread and their timer list until `pred` holds (bounded).
    template <class Pred>
    bool Until(Pred pred) {
        return Eventually([&] {
            for (auto& client : clients) client->NetworkTick();
            clientTimer.UpdateEvent(1);
            return pred();
        });
    }
    // The server's record of user id `uid`, once it is registered.
    ServerCore::PlayerPtr RecordOf(int32_t uid) {
        ServerCore::PlayerPtr record;
        Eventually([&] { return server->Core().UIDClients.TryGetValue(uid, record); });
        return record;
    }

    platform::ScopedManualClock clock{1'000'000};
    platform::TestEngine engine;
    LogCapture log;
    Event::TimerEvent clientTimer;
    std::unique_ptr<AnyTcpServer> server;
    uint16_t port = 0;
    std::vector<std::unique_ptr<Client::TcpClient>> clients;
};

}  // namespace Net::Server::Testing
