// Heartbeat and reconnection of the TCP client against a real server on 127.0.0.1, with shortened
// intervals, a timer list the test steps itself and the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpClientFixture.h"
#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {
namespace {

class TcpReconnectTest : public TcpClientFixture {
protected:
    void SetUp() override {
        TcpClientFixture::SetUp();
        client->ReconnectInterval = 100;
        const std::pair<CallbackList<>*, const char*> named[] = {
            {&client->OnConnectedHandle, "connected"},   {&client->OnConnectLostHandle, "lost"},
            {&client->OnTryToConnectHandle, "try"},      {&client->TryToConnectFailedHandle, "tryFailed"},
            {&client->OnReconnectHandle, "reconnected"}, {&client->OnConnectFailedHandle, "failed"},
            {&client->OnCloseConnectHandle, "closed"}};
        for (const auto& [ev, name] : named)
            ev->Add([this, name = std::string(name)] { events.push_back(name); });
    }

    // Connects and answers the raw identify request (`expected` bytes) with `uid`.
    bool ConnectAndIdentify(uint32_t uid, const Bytes& expected) {
        return TcpClientFixture::ConnectAndIdentify(*server, uid, expected);
    }
    // Ticks the main thread until `n` events have arrived.
    bool WaitForEvents(size_t n) {
        return WaitUntil([&] {
            client->NetworkTick();
            return events.size() >= n;
        });
    }
    // Waits until the receive thread has seen the server go and ended.
    bool WaitForLoss() {
        return WaitForEvents(2) && events[1] == "lost" &&
               WaitUntil([&] { return !client->HasThread("ReceiveHandle"); });
    }

    std::optional<TcpPeer> server{std::in_place};
    std::vector<std::string> events;
};

TEST_F(TcpReconnectTest, ASilentServerDrawsAHeartbeatEveryTickPastTheLimitAndIsNeverDeclaredLost) {
    client->SetHeartTime(2, 50);
    ASSERT_TRUE(ConnectAndIdentify(5, Bytes{0}));
    for (int tick = 1; tick <= 12; ++tick) timer.UpdateEvent(50);
    for (int beat = 3; beat <= 12; ++beat) {
        auto body = server->ReadFrame();
        ASSERT_TRUE(body) << "heartbeat of tick " << beat;
        EXPECT_EQ(*body, Raw(NetCmd::SendHeartbeat, {}));
    }
    EXPECT_TRUE(client->Connected.load());
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connected);
}

TEST_F(TcpReconnectTest, AServerThatClosesIsReconnectedWithTheSameUserId) {
    ASSERT_TRUE(ConnectAndIdentify(77, Bytes{0}));
    server->Close();
    ASSERT_TRUE(WaitForLoss());

    // The loss moved the heartbeat job to the reconnection period; past the limit (2) it reconnects.
    timer.UpdateEvent(100);
    timer.UpdateEvent(100);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
    timer.UpdateEvent(100);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::TryToConnect);
    EXPECT_EQ(infos.Count("尝试重连:1..."), 1);

    ASSERT_TRUE(server->Accept());
    EXPECT_EQ(server->Read(2), (Bytes{1, 77}));  // PreUserId alone, raw: the same user again
    server->Write(Frame(IdentifyReply(77, "id")));
    ASSERT_TRUE(infos.WaitFor("重连成功..."));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Reconnect);
    EXPECT_EQ(client->UID.load(), 77);
    EXPECT_EQ(client->CurrReconnect.load(), 0);
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "lost", "try", "reconnected"}));

    // The new link carries traffic, and the TCP close still sends its notice.
    client->Send(NetCmd::OtherCmd, System::NewByteArray(Bytes{1, 2}));
    client->SendDirect();
    EXPECT_EQ(server->ReadFrame(), Raw(NetCmd::OtherCmd, {1, 2}));
    client->Close(false, 0);
    EXPECT_EQ(server->ReadFrame(), Raw(NetCmd::Disconnect, {}));
}

TEST_F(TcpReconnectTest, AServerThatIsGoneUsesUpTheAttemptsThenTheClientCloses) {
    client->ReconnectCount = 2;
    ASSERT_TRUE(ConnectAndIdentify(9, Bytes{0}));
    server.reset();  // listener and connection go: every attempt is refused
    ASSERT_TRUE(WaitForLoss());

    for (int run = 0; run < 3; ++run) timer.UpdateEvent(100);
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(events[2], "try");
    EXPECT_EQ(events[3], "tryFailed");
    EXPECT_TRUE(errors.WaitFor("连接错误:"));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::TryToConnectFailed);

    timer.UpdateEvent(100);  // the last attempt
    ASSERT_TRUE(errors.WaitFor("连接失败!请检查网络是否异常"));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_FALSE(client->IsOpenClient());
    EXPECT_EQ(infos.Count("客户端已关闭！"), 1);
    ASSERT_TRUE(WaitForEvents(7));
    EXPECT_EQ(events,
              (std::vector<std::string>{"connected", "lost", "try", "tryFailed", "try", "failed", "closed"}));

    for (int run = 0; run < 10; ++run) timer.UpdateEvent(100);
    EXPECT_EQ(infos.Count("尝试重连:"), 2);
}

}  // namespace
}  // namespace Net::Client::Testing
