// Record routing and login: the commands served before login, login on the first ordinary request
// (which is consumed) and the identify reply with the player id, a waiting client kept waiting, a second
// login under one player id signing the first out, and the replies of a logged-in client (echo, ping,
// peer address, synchronised variables, raw delivery).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

// Plays the remote clients against a server on a test transport. Through most of the code no
// server thread runs: From hands a datagram to DataCRCHandle on the test's own thread, the server
// queues its answers, and Replies runs a send pass and cuts the packets back into records. Arrive
// already queues an identify reply, so many tests call Replies once and ignore the result before
// they compare anything. The last two tests start a LoopServer instead, whose own threads read fed
// datagrams and send the answers, so those tests have to wait for results.
class CommandServer : public TestTransportServer<> {
public:
    void OnRpcExecute(const PlayerPtr&, const Share::RPCModel& model) override {
        executed.push_back(model.func);
    }
    // With loginGate empty the base class decides about the login. A gate that is set replaces
    // that decision completely, and it may give the client a player id before it returns true.
    bool OnUnClientRequest(const PlayerPtr& client, const Share::RPCModel& model) override {
        return loginGate ? loginGate(client, model) : TestTransportServer::OnUnClientRequest(client, model);
    }

    std::string BroadcastAddress() const override { return "10.0.0.5"; }

    // Names of the dispatched calls in order. The request that logs a client in must not show up
    // here.
    std::vector<std::string> executed;
    std::function<bool(const PlayerPtr&, const Share::RPCModel&)> loginGate;
};

// A call without arguments, serialized by the same codec class the client side has, so that the
// server parses a real body.
Bytes Call(const std::string& func) {
    return Record(
        'D', NetCmd::CallRpc,
        *Share::DefaultCodecs::SerializeRpc(Share::RPCModel(NetCmd::CallRpc, func, {}, true, true)));
}

// Lowest byte first, whatever the byte order of the machine: 49990 is 0xC346 and gives 46 C3 00
// 00.
Bytes Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

class ServerCommandsTest : public ::testing::Test {
protected:
    // Login puts a client into this scene, which the tests read back as "MainScene", so it is
    // added before any client arrives.
    void SetUp() override { server.AddDefaultScene(); }

    // The datagram of these records from the client, through the whole receive path.
    void From(const ServerCore::PlayerPtr& client, const Bytes& records) {
        // The handler reads from this segment, so it goes back to the pool only after
        // DataCRCHandle has returned.
        auto segment = Received(Datagram(records));
        server.DataCRCHandle(client, *segment, false);
        System::BufferPool::Push(segment);
    }
    // What the client got since the last look.
    std::vector<WireRecord> Replies(const ServerCore::PlayerPtr& client) {
        // Answers wait in the client's queue until a send pass, so without SendAll the TakeSent
        // below would miss them.
        server.SendAll();
        std::vector<WireRecord> records;
        // One packet can hold several records. RecordsOf is told the frame size so that it starts
        // at the body, and the records of all packets are joined in sending order.
        for (const auto& packet : server.TakeSent(client->RemotePoint)) {
            auto some = RecordsOf(packet, server.frame());
            records.insert(records.end(), some.begin(), some.end());
        }
        return records;
    }
    // Keeps number and order of the records but drops kind and body, for tests where only the
    // commands matter.
    static std::vector<uint8_t> Cmds(const std::vector<WireRecord>& records) {
        std::vector<uint8_t> cmds;
        for (const auto& record : records) cmds.push_back(record.cmd);
        return cmds;
    }
    // The identify reply's first two fields: user id and player id.
    static std::string PlayerIdOf(const WireRecord& reply) {
        auto segment = std::make_shared<System::Segment>(System::NewByteArray(reply.body), false);
        // Read for its effect on the position alone: the string can be reached only after the user
        // id has been consumed.
        segment->ReadUInt32();
        return segment->ReadString();
    }

    CommandServer server;
    LogCapture log;
};

TEST_F(ServerCommandsTest, BeforeLoginOnlyTheProtocolCommandsAreServed) {
    // The ping row expects silence, although a logged-in client gets a PingCallback for the same
    // record, as TheRepliesOfALoggedInClient shows. The replies column leaves out the identify
    // reply of the acceptance.
    const struct {
        const char* name;
        Bytes record;
        std::vector<uint8_t> replies;
        bool removed;
    } cases[] = {
        {"heartbeat", Raw(NetCmd::SendHeartbeat, {}), {NetCmd::RevdHeartbeat}, false},
        {"heartbeat answer", Raw(NetCmd::RevdHeartbeat, {}), {}, false},
        {"ping", Raw(NetCmd::Ping, Le32(5)), {}, false},
        {"ping answer", Raw(NetCmd::PingCallback, Le32(5)), {}, false},
        {"identify", Raw(NetCmd::Identify, {}), {NetCmd::Identify}, false},
        {"reliable transport without a kernel", Raw(NetCmd::ReliableTransport, {1, 2}), {}, false},
        {"connect probe", Raw(NetCmd::Connect, {}), {NetCmd::Connect}, false},
        {"disconnect", Raw(NetCmd::Disconnect, {}), {}, true},
    };
    uint16_t port = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row, on ports 7001 to 7008, so that the state one record leaves
        // behind cannot affect the next row.
        const auto client = server.Arrive(++port);
        Replies(client);  // the identify reply of the acceptance
        From(client, c.record);
        EXPECT_EQ(Cmds(Replies(client)), c.replies);
        EXPECT_FALSE(client->Login.load());
        EXPECT_EQ(server.AllClients.ContainsKey(client->RemotePoint), !c.removed);
    }
}

TEST_F(ServerCommandsTest, LanDiscoveryIsAnsweredWithOneBareDatagramOfTheAddressAsUtf16) {
    const auto client = server.Arrive(7050);
    Replies(client);
    From(client, Raw(NetCmd::Broadcast, {}));
    const Bytes text{'1', 0, '0', 0, '.', 0, '0', 0, '.', 0, '0', 0, '.', 0, '5', 0};
    // Taken without a send pass, which shows that this answer bypasses the client's queue. The
    // packet is compared whole, because it has no frame and no record header: 8 characters give
    // exactly 16 bytes.
    EXPECT_EQ(server.TakeSent(client->RemotePoint), (std::vector<Bytes>{text}));
    EXPECT_EQ(Cmds(Replies(client)), std::vector<uint8_t>{});
    EXPECT_FALSE(client->Login.load());
}

TEST_F(ServerCommandsTest, TheFirstOrdinaryRequestLogsInAndIsNotDispatched) {
    int rawSeen = 0;
    // Added before any login, so that a login request wrongly passed on to the raw handlers would
    // be counted.
    server.OnRevdBufferHandle.Add([&](const ServerCore::PlayerPtr&, const Share::RPCModel&) { ++rawSeen; });
    std::vector<std::string> added;
    server.OnAddClientHandle.Add([&](const ServerCore::PlayerPtr& c) { added.push_back(c->PlayerID()); });

    const auto caller = server.Arrive(7100);
    const auto other = server.Arrive(7101);
    Replies(caller);
    Replies(other);
    From(caller, Call("Hit"));
    EXPECT_TRUE(caller->Login.load());
    EXPECT_TRUE(server.executed.empty());
    // The base login is given no player id here, so the user id in decimal serves as one, and the
    // client is filed in Players under it.
    const std::string id = std::to_string(caller->UserID.load());
    EXPECT_EQ(caller->PlayerID(), id);
    EXPECT_EQ(server.Players[id], caller);
    EXPECT_EQ(caller->SceneName(), "MainScene");
    EXPECT_EQ(added, (std::vector<std::string>{id}));
    const auto replies = Replies(caller);
    // Login sends the identify reply again, this time with the player id the client now has.
    ASSERT_EQ(Cmds(replies), (std::vector<uint8_t>{NetCmd::Identify}));
    EXPECT_EQ(PlayerIdOf(replies[0]), id);

    // Now calls are dispatched.
    From(caller, Call("Hit"));
    EXPECT_EQ(server.executed, (std::vector<std::string>{"Hit"}));

    // A raw record logs in just as well and reaches no raw-data handler.
    From(other, Raw(NetCmd::OtherCmd, {0}));
    EXPECT_TRUE(other->Login.load());
    EXPECT_EQ(rawSeen, 0);
    From(other, Raw(NetCmd::OtherCmd, {0}));
    EXPECT_EQ(rawSeen, 1);
}

TEST_F(ServerCommandsTest, AWaitingClientIsToldItsPlaceAgainAndStaysOut) {
    server.OnlineLimit = 1;
    // Takes the only place, so the next arrival has to wait in line.
    server.Arrive(7200);
    const auto waiting = server.Arrive(7201);
    ASSERT_TRUE(waiting->IsQueueUp());
    Replies(waiting);
    From(waiting, Call("Hit"));
    EXPECT_EQ(Cmds(Replies(waiting)), (std::vector<uint8_t>{NetCmd::QueueUp}));
    EXPECT_FALSE(waiting->Login.load());
}

TEST_F(ServerCommandsTest, ASecondLoginUnderOnePlayerIdSignsTheFirstOut) {
    // The id is set before the gate returns true, because login files the client in Players under
    // the id it has by then. Both clients get "hero", which forces the clash.
    server.loginGate = [](const ServerCore::PlayerPtr& client, const Share::RPCModel&) {
        client->SetPlayerID("hero");
        return true;
    };
    const auto first = server.Arrive(7300);
    const auto second = server.Arrive(7301);
    From(first, Call("Login"));
    ASSERT_TRUE(first->Login.load());
    From(second, Call("Login"));

    // The later login wins the entry. The first client loses its login, player id and scene but
    // stays connected, so its record is still in AllClients.
    EXPECT_EQ(server.Players["hero"], second);
    EXPECT_TRUE(second->Login.load());
    EXPECT_FALSE(first->Login.load());
    EXPECT_EQ(first->PlayerID(), "");
    EXPECT_EQ(first->Scene(), nullptr);
    EXPECT_TRUE(server.AllClients.ContainsKey(first->RemotePoint));
    EXPECT_EQ(log.Count("退出登录...!"), 1);
}

// A synchronised int variable that keeps what it is given.
struct IntVar : Share::SyncVarInfo {
    // Handles the reading direction only. With isWrite set nothing is put into the segment, so
    // this variable suits tests that deliver a value to the server, not ones that send it.
    void CheckHandlerValue(System::SegmentPtr& segment, bool isWrite) override {
        if (!isWrite) value = segment->ReadInt32();
    }
    int32_t value = 0;
};

TEST_F(ServerCommandsTest, TheRepliesOfALoggedInClient) {
    // Time stands still at 50000, which makes the ping delay further down exact.
    platform::ScopedManualClock clock(50000);
    const auto client = server.Arrive(7400);
    const auto peer = server.Arrive(7401);
    From(client, Raw(NetCmd::OtherCmd, {}));
    ASSERT_TRUE(client->Login.load());
    Replies(client);

    // Echoes keep the kind and body, and a full queue refuses them like any other send.
    server.LimitQueueCount = 0;
    From(client,
         Concat({Record('D', NetCmd::Local, {9}), Raw(NetCmd::Ping, Le32(1)), Raw(NetCmd::LocalRT, {9})}));
    EXPECT_EQ(Cmds(Replies(client)), std::vector<uint8_t>{});
    server.LimitQueueCount = 0xFFFF;
    From(client, Concat({Record('D', NetCmd::Local, {1, 2}), Raw(NetCmd::Ping, Le32(49990))}));
    From(client, Raw(NetCmd::LocalRT, {3}));
    // A ping comes back as PingCallback with its body unchanged, so the sender can compare its own
    // time stamp. The order holds across the two datagrams.
    EXPECT_EQ(Replies(client), (std::vector<WireRecord>{{'D', NetCmd::Local, {1, 2}},
                                                        {'J', NetCmd::PingCallback, Le32(49990)},
                                                        {'J', NetCmd::LocalRT, {3}}}));

    std::vector<uint32_t> delays;
    server.OnPingCallback.Add([&](const ServerCore::PlayerPtr&, uint32_t ms) { delays.push_back(ms); });
    From(client, Raw(NetCmd::PingCallback, Le32(49990)));
    From(client, Raw(NetCmd::PingCallback, {1, 2}));  // too short: ignored
    // The delay is the server's time less the returned stamp: 50000 - 49990 = 10. The two-byte
    // body adds no entry.
    EXPECT_EQ(delays, (std::vector<uint32_t>{10}));

    // The peer's address: 127.0.0.1 as a 64-bit value, first octet lowest, then the port.
    From(client, Raw(NetCmd::P2P, Le32(static_cast<uint32_t>(peer->UserID.load()))));
    From(client, Raw(NetCmd::P2P, Le32(99)));  // no such client: no reply
    auto expected = System::BufferPool::Take(32);
    expected->Write(uint64_t{0x0100007F});
    expected->Write(uint32_t{7401});
    EXPECT_EQ(Replies(client), (std::vector<WireRecord>{{'J', NetCmd::P2P, expected->ToArray(true)}}));

    auto var = std::make_shared<IntVar>();
    var->id = 4;
    client->SyncVarDic().Add(var->id, var);
    // The body is the variable's id and then its value. The server looks up id 4 in the client's
    // SyncVarDic and lets that variable's CheckHandlerValue read the 77.
    auto values = System::BufferPool::Take(32);
    values->Write(uint16_t{4});
    values->Write(int32_t{77});
    From(client, Raw(NetCmd::SyncVarP2P, values->ToArray(true)));
    EXPECT_EQ(var->value, 77);

    // Commands without a built-in meaning are raw deliveries.
    std::vector<uint8_t> raw;
    server.OnRevdBufferHandle.Add(
        [&](const ServerCore::PlayerPtr&, const Share::RPCModel& m) { raw.push_back(m.cmd); });
    From(client,
         Concat({Raw(NetCmd::ThreadRpc, {}), Raw(NetCmd::SwitchPort, {}), Raw(16, {}), Raw(200, {})}));
    EXPECT_EQ(raw, (std::vector<uint8_t>{NetCmd::ThreadRpc, NetCmd::SwitchPort, 16, 200}));
}

TEST_F(ServerCommandsTest, AnOperationBatchGoesToTheSendersSceneAndIsDroppedOutsideOne) {
    // Start puts the server's own routing into the handler list; this server is not started.
    server.OnOperationSyncHandle.Add([this](const ServerCore::PlayerPtr& c, const Share::OperationList& l) {
        server.OnOperationSync(c, l);
    });
    const auto client = server.Arrive(7450);
    // Any ordinary request will do: it logs the client in, and that puts it into the scene.
    From(client, Raw(NetCmd::OtherCmd, {}));
    ASSERT_EQ(client->SceneName(), "MainScene");
    const auto main = server.GetScene("MainScene");
    const Share::OperationList list(9, {Share::Operation(100, 1), Share::Operation(101, 2)});
    const Bytes batch = Raw(NetCmd::OperationSync, *Share::DefaultCodecs::SerializeOpt(list));
    From(client, batch);
    EXPECT_EQ(main->OperationCount(), 2);

    server.ExitScene(client, false);
    From(client, batch);
    // 2 from before plus 1 for the exit. Had the second batch been taken in as well, the count
    // would be 5.
    EXPECT_EQ(main->OperationCount(), 3);  // the batch, and the exit of the player who left
}

TEST_F(ServerCommandsTest, ReliableTransportFramesFeedTheClientsKernelAndItsRecordsAreRouted) {
    platform::ScopedManualClock clock;
    const auto client = server.Arrive(7460);
    client->Quill = std::make_shared<Share::QuillKernel>();
    // The server-side kernel only has to receive here, so whatever it wants to send is thrown
    // away.
    client->Quill->SetOnSender([](const System::ByteArray&) {});
    Replies(client);

    // The remote end of the link. Its frames are collected and then fed to the server as the
    // bodies of ReliableTransport records.
    Share::QuillKernel peer;
    std::vector<Bytes> frames;
    peer.SetOnSender([&](const System::ByteArray& frame) { frames.push_back(*frame); });
    peer.Send(System::NewByteArray(Concat({Raw(NetCmd::SendHeartbeat, {}), Raw(NetCmd::OtherCmd, {5})})));
    peer.Update(0);
    ASSERT_FALSE(frames.empty());
    // Before login too: the heartbeat is answered and the ordinary request inside logs the client in.
    for (const Bytes& frame : frames) From(client, Raw(NetCmd::ReliableTransport, frame));
    EXPECT_TRUE(client->Login.load());
    const auto replies = Cmds(Replies(client));
    // Searched for rather than compared as a whole list, because the login inside the same frames
    // adds a reply of its own.
    EXPECT_NE(std::find(replies.begin(), replies.end(), NetCmd::RevdHeartbeat), replies.end());
}

// The receive threads themselves: a datagram from an unknown end point is read by a receive thread,
// admits a new client and is then handled on that client's group thread; the replies reach the wire.
class LoopServer : public TestTransportServer<> {
public:
    // No test code calls SendAll on this server, so its own sender has to run for the replies to
    // get out.
    LoopServer() : TestTransportServer<>(2) { runSender = true; }
    using ServerCore::ReceiveProcessed;
    // Replaces the socket read with the queue that Feed fills. Declaring this overload hides the
    // base's others of that name, hence the using line above, which the call at the end depends
    // on. With nothing fed, isSleep is left as it was; a datagram sets it to false.
    void ReceiveProcessed(const EndPoint&, bool& isSleep) override {
        EndPoint from;
        Bytes datagram;
        if (!TakeFed(from, datagram)) return;
        isSleep = false;
        ReceiveProcessed(from, Received(datagram), false);
    }
};

TEST(ServerReceiveLoopTest, ADatagramFromAnUnknownEndPointAdmitsItsClientBeforeItsRecordsAreHandled) {
    LoopServer server;
    server.Start(0);
    const EndPoint from = Local(7500);
    server.Feed(from, Datagram(Concat({Raw(NetCmd::SendHeartbeat, {}), Raw(NetCmd::Identify, {})})));
    // Something sent to this end point means that its client has been admitted, so AllClients can
    // be indexed next.
    ASSERT_TRUE(server.WaitSent(from, 1));
    const auto client = server.AllClients[from];
    EXPECT_NE(client->Group.load(), nullptr);
    // The identify reply of the acceptance, the heartbeat answer and the identify reply again.
    for (int turn = 0; turn < 3000 && server.SentRecords(from).size() < 3; ++turn)
        ServerThread::IdleWait({}, 10);
    std::vector<uint8_t> cmds;
    for (const auto& record : server.SentRecords(from)) cmds.push_back(record.cmd);
    // Arrival order is not part of the check. The expected list has to be in ascending order as
    // well, with RevdHeartbeat before Identify.
    std::sort(cmds.begin(), cmds.end());
    EXPECT_EQ(cmds, (std::vector<uint8_t>{NetCmd::RevdHeartbeat, NetCmd::Identify, NetCmd::Identify}));
    server.Close();
}

TEST(ServerReceiveLoopTest, AClientDroppedForTheHeldBytesBudgetIsRemovedByItsOwnReceiveThread) {
    LoopServer server;
    // Set before the threads start. The two partial reads below come to 700 + 400 = 1100 bytes,
    // over this budget, while the first alone fits.
    server.HeldBytesBudget = 1000;
    server.Start(0);
    const auto small = server.Arrive(7510);
    const auto large = server.Arrive(7511);
    // The body is longer than either read, so neither client completes a record and all bytes read
    // so far stay held.
    const Bytes frame = TcpFrame(Raw(NetCmd::OtherCmd, Bytes(2000, 1)));
    const auto read = [&](const ServerCore::PlayerPtr& client, size_t from, size_t to) {
        auto segment = Received(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(from),
                                      frame.begin() + static_cast<std::ptrdiff_t>(to)));
        server.ResolveBuffer(client, segment);
        System::BufferPool::Push(segment);
    };
    read(large, 0, 700);
    // This read breaks the budget, yet the client holding the most, 700 bytes against 400, is the
    // one dropped.
    read(small, 0, 400);
    // The drop is decided in the call above, but a receive thread carries out the removal, so the
    // test has to wait. The turn limit makes a removal that never happens fail the checks below
    // instead of hanging the test.
    for (int turn = 0; turn < 3000 && server.AllClients.ContainsKey(large->RemotePoint); ++turn)
        ServerThread::IdleWait({}, 10);
    EXPECT_FALSE(server.AllClients.ContainsKey(large->RemotePoint));
    EXPECT_TRUE(large->isDispose.load());
    EXPECT_TRUE(server.AllClients.ContainsKey(small->RemotePoint));
    server.Close();
}

}  // namespace
}  // namespace Net::Server::Testing
