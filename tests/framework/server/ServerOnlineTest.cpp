// Online players, sign-out and forcing off, ping, the heartbeat setting, the receive counter and the
// synchronised-variable job: a client's changed variables go out, received ones land in the sender's
// own variables and are held back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/FileServerTestSupport.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

// A synchronised int variable: written when it changed since the last write, applied when read.
struct IntVar : Share::SyncVarInfo {
    void CheckHandlerValue(System::SegmentPtr& segment, bool isWrite) override {
        if (!isWrite) {
            value = segment->ReadInt32();
            sent = value;
            return;
        }
        if (value == sent) return;
        if (!segment) segment = System::BufferPool::Take(64);
        segment->Write(id);
        segment->Write(value);
        sent = value;
    }
    int32_t value = 0;
    int32_t sent = 0;
};

std::shared_ptr<IntVar> AddVar(NetPlayer& client, uint16_t id, bool authorize = true) {
    auto var = std::make_shared<IntVar>();
    var->id = id;
    var->authorize = authorize;
    client.SyncVarDic().Add(id, var);
    return var;
}

Bytes SyncValues(std::initializer_list<std::pair<uint16_t, int32_t>> values) {
    auto segment = System::BufferPool::Take(64);
    for (const auto& [id, value] : values) {
        segment->Write(id);
        segment->Write(value);
    }
    return segment->ToArray(true);
}

class ServerOnlineTest : public ::testing::Test {
protected:
    void SetUp() override { server.AddDefaultScene(); }

    platform::ScopedManualClock clock{20000};
    FileRoutingServer<> server;
    LogCapture log;
};

TEST_F(ServerOnlineTest, SignOutKeepsTheConnectionAndTheNextRequestLogsInAgain) {
    const auto client = LoggedIn(server, 9000);
    const std::string id = client->PlayerID();
    ASSERT_TRUE(server.IsOnline(id));

    server.SignOut(client);
    EXPECT_FALSE(client->Login.load());
    EXPECT_EQ(client->PlayerID(), "");
    EXPECT_EQ(client->Scene(), nullptr);
    EXPECT_TRUE(server.AllClients.ContainsKey(client->RemotePoint));
    EXPECT_EQ(log.Count("退出登录...!"), 1);
    server.SignOut(client);  // not logged in: nothing
    EXPECT_EQ(log.Count("退出登录...!"), 1);

    // The entry stays until the clean-up (or a login under that id).
    ServerCore::PlayerPtr found;
    EXPECT_TRUE(server.IsOnline(id, found));
    EXPECT_EQ(found, client);
    server.CheckOnLinePlayers();
    EXPECT_FALSE(server.IsOnline(id));

    FeedRecords(server, client, Raw(NetCmd::OtherCmd, {}));
    EXPECT_TRUE(client->Login.load());
    EXPECT_TRUE(server.IsOnline(client->PlayerID()));
    EXPECT_EQ(client->SceneName(), "MainScene");
}

TEST_F(ServerOnlineTest, ForcingOffSendsWhatWaitsThenRemovesTheClient) {
    const auto client = LoggedIn(server, 9100);
    client->SetName("hero");
    server.SendRT(client, NetCmd::OtherCmd, System::NewByteArray({5}));
    server.OfflineHandle(client);
    EXPECT_EQ(server.SentRecords(client->RemotePoint),
              (std::vector<WireRecord>{{'J', NetCmd::OtherCmd, {5}}}));
    EXPECT_FALSE(server.AllClients.ContainsKey(client->RemotePoint));
    EXPECT_TRUE(client->isDispose.load());
    EXPECT_EQ(log.Count("[hero]被强制下线...!"), 1);
}

TEST_F(ServerOnlineTest, PingCarriesTheTickAndItsEchoGivesTheRoundTrip) {
    const auto client = LoggedIn(server, 9200);
    std::vector<uint32_t> trips;
    server.Ping(client, [&](const ServerCore::PlayerPtr& who, uint32_t ms) {
        EXPECT_EQ(who, client);
        trips.push_back(ms);
    });
    const auto records = server.SendAndTake(client);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::Ping);
    const auto tick = Client::Channels::WritePingTick(20000);
    EXPECT_EQ(records[0].body, Bytes(tick.begin(), tick.end()));

    clock->Advance(35);
    FeedRecords(server, client, Raw(NetCmd::PingCallback, records[0].body));
    EXPECT_EQ(trips, std::vector<uint32_t>{35});
    server.Ping(client);  // the callback stays for later answers
    clock->Advance(5);
    FeedRecords(server, client, Raw(NetCmd::PingCallback, server.SendAndTake(client)[0].body));
    EXPECT_EQ(trips, (std::vector<uint32_t>{35, 5}));
}

TEST_F(ServerOnlineTest, TheHeartbeatSettingAndTheReceiveCounter) {
    server.SetHeartTime(7, 1500);
    EXPECT_EQ(server.HeartLimit(), 7);
    EXPECT_EQ(server.HeartInterval(), 1500);
    server.SetRAC(100);
    server.SetRAC(20);
    EXPECT_EQ(server.traffic.receiveAmount.load(), 2);
    EXPECT_EQ(server.traffic.receiveCount.load(), 120);
    server.SetAttackProtect(1, 2, 3, 4, 5);
}

TEST_F(ServerOnlineTest, ChangedVariablesGoOutAndReceivedOnesLandInTheSendersOwnVariables) {
    const auto client = LoggedIn(server, 9300);
    const auto other = LoggedIn(server, 9301);
    const auto shared = AddVar(*client, 4);
    const auto ownerOnly = AddVar(*client, 5, false);  // the server owns every variable: both go
    const auto others = AddVar(*other, 4);

    shared->value = 11;
    ownerOnly->value = 12;
    EXPECT_FALSE(server.SyncVarHandler());  // answers the running flag: not started
    EXPECT_EQ(server.SendAndTake(client),
              (std::vector<WireRecord>{{'J', NetCmd::SyncVarP2P, SyncValues({{4, 11}, {5, 12}})}}));
    server.SyncVarHandler();
    EXPECT_TRUE(server.SendAndTake(client).empty());  // nothing changed

    // A received value writes the sender's own variable (not another client's of the same id) and is
    // held back for 500 ms, so it is not sent straight back.
    FeedRecords(server, client, Raw(NetCmd::SyncVarP2P, SyncValues({{4, 70}})));
    EXPECT_EQ(shared->value, 70);
    EXPECT_EQ(others->value, 0);
    shared->value = 71;
    server.SyncVarHandler();
    EXPECT_TRUE(server.SendAndTake(client).empty());
    clock->Advance(500);
    server.SyncVarHandler();
    EXPECT_EQ(server.SendAndTake(client),
              (std::vector<WireRecord>{{'J', NetCmd::SyncVarP2P, SyncValues({{4, 71}})}}));
    EXPECT_TRUE(server.SendAndTake(other).empty());
}

// The job checks only records whose variable table was reached, and walks the loops' shared client
// array: a variable added after the job last ran, and a client admitted since, are both checked at
// its next run; a record that never had a variable is passed over.
TEST_F(ServerOnlineTest, TheVariableJobFindsVariablesAddedLaterAndClientsAdmittedSince) {
    const auto early = LoggedIn(server, 9310);
    const auto plain = LoggedIn(server, 9311);
    server.SyncVarHandler();
    EXPECT_FALSE(early->MayHoldSyncVars());
    EXPECT_FALSE(plain->MayHoldSyncVars());

    AddVar(*early, 6)->value = 3;
    EXPECT_TRUE(early->MayHoldSyncVars());
    server.SyncVarHandler();
    EXPECT_EQ(server.SendAndTake(early),
              (std::vector<WireRecord>{{'J', NetCmd::SyncVarP2P, SyncValues({{6, 3}})}}));

    const auto before = server.ClientSnapshot();
    EXPECT_EQ(server.ClientSnapshot(), before);  // one array while the set is unchanged
    const auto late = LoggedIn(server, 9312);
    AddVar(*late, 7)->value = 4;
    server.SyncVarHandler();
    EXPECT_EQ(server.SendAndTake(late),
              (std::vector<WireRecord>{{'J', NetCmd::SyncVarP2P, SyncValues({{7, 4}})}}));
    EXPECT_TRUE(server.SendAndTake(plain).empty());
    EXPECT_FALSE(plain->MayHoldSyncVars());

    const auto after = server.ClientSnapshot();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->size(), 3u);
    server.RemoveClient(late);
    EXPECT_EQ(server.ClientSnapshot()->size(), 2u);
}

}  // namespace
}  // namespace Net::Server::Testing
