// The send path: the queueing limits and their texts, the records and packets the send jobs write (the
// MTU cut, PackageLength records a packet, big data closing a packet, the frame head), the multicast
// and its skip of a full client, and the sender thread.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using Bytes = std::vector<uint8_t>;

// The default value 7 is what later expectations spell out, as in Bytes(5, 7).
System::ByteArray Filled(size_t size, uint8_t value = 7) {
    return System::NewByteArray(Bytes(size, value));
}

// The tests mostly drive the server by hand: a message is queued, SendDirect writes the client's
// queues, and the datagrams are read back by end point. A sender thread runs just where a test
// sets runSender before Start.
class ServerSendTest : public ::testing::Test {
protected:
    // A registered client that has not been identified: its queues start empty.
    std::shared_ptr<NetPlayer> Client(uint16_t port) {
        auto client = std::make_shared<NetPlayer>(Local(port));
        client->UserID = port;
        // The client goes straight into AllClients without passing the accept path. Its port
        // serves as user id and as part of the end point that keys the recorded datagrams, so two
        // clients of one test need different ports.
        server.AllClients.TryAdd(client->RemotePoint, client);
        return client;
    }
    std::vector<Bytes> Wire(const std::shared_ptr<NetPlayer>& client) {
        return server.Sent(client->RemotePoint);
    }
    std::vector<WireRecord> Records(const std::shared_ptr<NetPlayer>& client) {
        return server.SentRecords(client->RemotePoint);
    }

    // The server is declared before the log, so the log is destroyed first: it is unbound by the
    // time the server stops its threads, and lines logged during that teardown are not captured.
    TestTransportServer<> server;
    LogCapture log;
};

TEST_F(ServerSendTest, TheQueueLimitRefusesEveryFormWithItsText) {
    server.LimitQueueCount = 2;
    using Form = void (*)(ServerCore&, const ServerCore::PlayerPtr&);
    // The lambdas capture nothing, so they convert to plain function pointers and fit one table.
    // The flag tells which queue a form must fill: tcpRPCModels when reliable, udpRPCModels
    // otherwise. "flagged call" reaches the reliable queue through Send with a leading true.
    const struct {
        const char* name;
        Form form;
        bool reliable;
    } forms[] = {
        {"raw", [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, NetCmd::OtherCmd, Filled(1)); },
         false},
        {"call by name", [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, "f", {}); }, false},
        {"command and name",
         [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, NetCmd::SafeCall, "f", {}); }, false},
        {"call by hash", [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, uint16_t{9}, {}); },
         false},
        {"model",
         [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, Share::RPCModel(3, Filled(1))); },
         false},
        {"reliable raw",
         [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.SendRT(c, NetCmd::OtherCmd, Filled(1)); },
         true},
        {"reliable call", [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.SendRT(c, "f", {}); }, true},
        {"flagged call", [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.Send(c, true, "f", {}); },
         true},
        {"reliable model",
         [](ServerCore& s, const ServerCore::PlayerPtr& c) { s.SendRT(c, Share::RPCModel(23, Filled(1))); },
         true},
    };
    uint16_t port = 6000;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // A fresh client per form starts with empty queues and has its own name in the log, so the
        // count of its refusals is not mixed with those of earlier forms.
        auto client = Client(port++);
        const int before = log.Count("数据缓存列表超出限制!");
        // With a limit of 2 the first two messages are queued and the third is refused, which
        // gives a count of 2 and one logged line.
        for (int i = 0; i < 3; ++i) form.form(server, client);
        EXPECT_EQ((form.reliable ? client->tcpRPCModels : client->udpRPCModels).Count(), 2);
        EXPECT_EQ(log.Count("[" + client->ToString() + "]数据缓存列表超出限制!"), 1);
        EXPECT_EQ(log.Count("数据缓存列表超出限制!"), before + 1);
        // The check follows the queue it guards only.
        EXPECT_EQ(server.CheckSendRT(client), !form.reliable);
        // The other queue is still empty, so its check must pass: after a reliable form CheckSend
        // is true while CheckSendRT is false.
        EXPECT_EQ(server.CheckSend(client), form.reliable);
    }
}

TEST_F(ServerSendTest, RawBuffersAreRefusedBySizeAtQueueingAndAtTheWire) {
    // The small MTU matters to the reliable half of the test. The unreliable queue accepts 65507
    // bytes in spite of it.
    server.MTU = 100;
    server.LimitQueueCount = 2;
    auto client = Client(6000);
    const std::string tooBig = "[" + client->ToString() + "]数据太大，请分块发送!";

    server.Send(client, NetCmd::OtherCmd, Filled(65508));
    EXPECT_EQ(client->udpRPCModels.Count(), 0);
    EXPECT_EQ(log.Count(tooBig), 1);
    // 65507 bytes pass the queue but make a packet too large for a datagram.
    server.Send(client, NetCmd::OtherCmd, Filled(65507));
    EXPECT_EQ(client->udpRPCModels.Count(), 1);
    // The record adds marker, command, count byte and two length bytes, and the datagram one head
    // byte: 65507 + 5 + 1 = 65513, above the 65507 bytes that UDP over IPv4 can carry.
    server.SendDirect(client);
    EXPECT_TRUE(Wire(client).empty());
    // This text differs from tooBig, with a space after the bracket and the advice to use SendRT,
    // so the two refusals are counted apart.
    EXPECT_EQ(log.Count("[" + client->ToString() + "] 数据太大! 请使用SendRT"), 1);

    // Reliable: refused when length / MTU exceeds LimitQueueCount.
    server.SendRT(client, NetCmd::OtherCmd, Filled(300));
    EXPECT_EQ(client->tcpRPCModels.Count(), 0);
    // The reliable refusal logs the same text as the unreliable one above, hence 2. The division
    // is of integers: 300 / 100 = 3 exceeds the limit of 2.
    EXPECT_EQ(log.Count(tooBig), 2);
    // 299 / 100 rounds down to 2, which does not exceed the limit, so this is the largest buffer
    // accepted with these settings.
    server.SendRT(client, NetCmd::OtherCmd, Filled(299));
    EXPECT_EQ(client->tcpRPCModels.Count(), 1);
}

TEST_F(ServerSendTest, AClosedClientDropsSendsSilentlyAndStillSendsWhatWasQueued) {
    auto client = Client(6000);
    server.Send(client, NetCmd::OtherCmd, Filled(2, 1));
    client->CloseSend = true;
    // Comparing the total number of lines proves silence for any text, not just for the known
    // refusals.
    const size_t lines = log.Lines().size();
    server.Send(client, NetCmd::OtherCmd, Filled(2, 2));
    server.SendRT(client, NetCmd::OtherCmd, Filled(2, 3));
    server.Multicast({client}, true, NetCmd::OtherCmd, Filled(2, 4));
    EXPECT_EQ(log.Lines().size(), lines);
    // CloseSend stops queueing, not sending: the message queued before the flag was set still
    // leaves, and the three later ones appear nowhere.
    server.SendDirect(client);
    EXPECT_EQ(Records(client), (std::vector<WireRecord>{{'J', 12, {1, 1}}}));
}

TEST_F(ServerSendTest, RecordsAndTheDatagramHead) {
    auto client = Client(6000);
    // An empty body has a length of zero bytes, so its count byte is 0 and the whole record is
    // three bytes long.
    server.Send(client, NetCmd::OtherCmd, System::NewByteArray(0));
    server.Send(client, "Move", {platform::Boxed(5)});
    server.SendDirect(client);
    const auto wire = Wire(client);
    ASSERT_EQ(wire.size(), 1u);
    // The head byte is the CRC8 of everything after it; the empty raw record is 'J', 12, 0.
    EXPECT_EQ(wire[0][0], Helper::CRCHelper::CRC8(wire[0].data(), 1, static_cast<int32_t>(wire[0].size())));
    EXPECT_EQ(Bytes(wire[0].begin() + 1, wire[0].begin() + 4), (Bytes{'J', 12, 0}));
    const auto records = Records(client);
    ASSERT_EQ(records.size(), 2u);
    // The expected body comes from the codec itself, so this test pins how the call is wrapped in
    // a record, not how its arguments are encoded. Send with just a name must give the command
    // CallRpc.
    const auto call =
        Share::DefaultCodecs::SerializeRpc(Share::RPCModel(NetCmd::CallRpc, "Move", {platform::Boxed(5)}));
    EXPECT_EQ(records[1], (WireRecord{'D', NetCmd::CallRpc, *call}));
    // One datagram: one packet and its bytes in the traffic counters.
    EXPECT_EQ(server.traffic.sendAmount.load(), 1);
    EXPECT_EQ(server.traffic.sendCount.load(), static_cast<int32_t>(wire[0].size()));
}

TEST_F(ServerSendTest, WithTheDigestTheHeadIsTheScrambledMd5OfTheRecords) {
    // The digest replaces the one-byte head with one of 17 bytes, so the records start at index
    // 17.
    server.SetMD5CRC(true);
    auto client = Client(6000);
    server.Send(client, NetCmd::OtherCmd, Filled(10));
    server.SendDirect(client);
    const auto wire = Wire(client);
    ASSERT_EQ(wire.size(), 1u);
    // Head, then the record: marker, command, length (count byte and one byte), body.
    ASSERT_EQ(wire[0].size(), 17u + 4 + 10);
    // The hash covers the record bytes exactly as they stand on the wire, from index 17 to the
    // end.
    const auto digest =
        Helper::Crypto::Md5(std::span<const uint8_t>(wire[0].data() + 17, wire[0].size() - 17));
    Bytes scrambled(digest.begin(), digest.end());
    // ToEncrypt changes the buffer in place, which is why the digest is first copied into a
    // vector.
    Helper::EncryptHelper::ToEncrypt(server.Password, scrambled);
    // Just the first 16 bytes are compared. The byte at index 16 belongs to the head too, but this
    // test does not check it.
    EXPECT_EQ(Bytes(wire[0].begin(), wire[0].begin() + 16), scrambled);
}

TEST_F(ServerSendTest, UnreliablePacketsAreCutBeforeTheyReachTheMtu) {
    // A body of 300 or 700 bytes costs 5 more for its record head. Two of 700 would make 1 + 2 *
    // 705 = 1411 bytes, so they are split; three of 300 make 1 + 3 * 305 = 916 and stay together.
    const struct {
        int messages;
        size_t size;
        size_t packets;
    } cases[] = {{2, 700, 2}, {3, 300, 1}};
    uint16_t port = 6000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.messages) + " x " + std::to_string(c.size));
        auto client = Client(port++);
        for (int i = 0; i < c.messages; ++i) server.Send(client, NetCmd::OtherCmd, Filled(c.size));
        server.SendDirect(client);
        EXPECT_EQ(Wire(client).size(), c.packets);
        // The cut falls between records: the number of records read back equals the number of
        // messages, so none is split or lost.
        EXPECT_EQ(Records(client).size(), static_cast<size_t>(c.messages));
        for (const auto& packet : Wire(client)) EXPECT_LT(packet.size(), 1300u);
    }
}

TEST_F(ServerSendTest, APacketTakesPackageLengthRecordsAndTheRestGoesWithTheNextJob) {
    auto client = Client(6000);
    for (int i = 0; i < 1001; ++i)
        server.SendRT(client, NetCmd::OtherCmd, System::NewByteArray({static_cast<uint8_t>(i)}));
    // One job takes 1000 records and leaves the last one queued. They make 1 + 1000 * 5 = 5001
    // bytes, so the reliable queue of a client without a kernel is not cut at the unreliable size.
    server.SendDirect(client);
    ASSERT_EQ(Wire(client).size(), 1u);
    EXPECT_EQ(RecordsOf(Wire(client)[0]).size(), 1000u);
    // The leftover is message i = 1000, whose single byte is 1000 % 256 = 232.
    server.SendDirect(client);
    ASSERT_EQ(Wire(client).size(), 2u);
    EXPECT_EQ(RecordsOf(Wire(client)[1]),
              (std::vector<WireRecord>{{'J', 12, {static_cast<uint8_t>(1000 % 256)}}}));
}

TEST_F(ServerSendTest, BigDataEndsItsPacket) {
    auto client = Client(6000);
    for (int i = 0; i < 3; ++i) server.SendRT(client, NetCmd::OtherCmd, Filled(4));
    // The large record still joins the three small ones before it, and then closes the packet. The
    // message after it must wait for the next SendDirect, although four records are far below
    // PackageLength.
    server.SendRT(client, NetCmd::OtherCmd, Filled(40000));
    server.SendRT(client, NetCmd::OtherCmd, Filled(5));
    server.SendDirect(client);
    ASSERT_EQ(Wire(client).size(), 1u);
    const auto first = RecordsOf(Wire(client)[0]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[3].body.size(), 40000u);
    server.SendDirect(client);
    ASSERT_EQ(Wire(client).size(), 2u);
    EXPECT_EQ(RecordsOf(Wire(client)[1]), (std::vector<WireRecord>{{'J', 12, Bytes(5, 7)}}));
}

TEST_F(ServerSendTest, WithAKernelTheReliableQueueTravelsInItsFramesAsReliableTransportRecords) {
    platform::ScopedManualClock clock;
    auto client = Client(6000);
    auto kernel = std::make_shared<Share::QuillKernel>();
    // The kernel's output is queued again as unreliable messages of the same client. The captures
    // are references, so the kernel that the client holds does not hold the client in turn.
    kernel->SetOnSender(
        [&](const System::ByteArray& frame) { server.Send(client, NetCmd::ReliableTransport, frame); });
    client->Quill = kernel;
    server.SendRT(client, NetCmd::OtherCmd, System::NewByteArray({1, 2}));
    server.SendRT(client, NetCmd::Local, System::NewByteArray({3}));
    server.SendDirect(client);  // one block of both records to the kernel
    EXPECT_EQ(client->tcpRPCModels.Count(), 0);
    // The update makes the kernel hand its frames to the callback above, which only queues them;
    // the second SendDirect is what puts them on the wire.
    kernel->Update(0);
    server.SendDirect(client);  // the kernel's frames go out on the unreliable queue

    // A second kernel plays the remote side and rebuilds the block from the frames. What it wants
    // to send back is dropped, as nothing here listens for it.
    Share::QuillKernel peer;
    peer.SetOnSender([](const System::ByteArray&) {});
    const auto records = Records(client);
    ASSERT_FALSE(records.empty());
    for (const WireRecord& record : records) {
        EXPECT_EQ(record.cmd, NetCmd::ReliableTransport);
        peer.Input(System::NewByteArray(record.body));
    }
    System::SegmentPtr block;
    const int32_t count = peer.Receive(block);
    ASSERT_GT(count, 0);
    // The valid bytes are the count returned by Receive, starting at the segment's offset; the
    // buffer beneath may be larger. They are copied out before the block goes back to the pool.
    const Bytes delivered(block->Buffer()->begin() + block->Offset(),
                          block->Buffer()->begin() + block->Offset() + count);
    // Each record is marker, command, count of length bytes, length, body: 'J', 12, 1, 2 and then
    // 1, 2; 'J', 3, 1, 1 and then 3. The block carries no datagram head byte.
    EXPECT_EQ(delivered, (Bytes{'J', 12, 1, 2, 1, 2, 'J', 3, 1, 1, 3}));
    System::BufferPool::Push(block);
}

TEST_F(ServerSendTest, AMulticastSkipsOnlyTheClientWhoseQueueIsFull) {
    server.LimitQueueCount = 1;
    std::vector<ServerCore::PlayerPtr> clients;
    for (uint16_t port = 6000; port < 6005; ++port) clients.push_back(Client(port));
    // The insertion shifts the later clients by one, so index 3 now holds port 6002, the third
    // real client.
    clients.insert(clients.begin() + 1, nullptr);             // a missing client is passed over
    server.Send(clients[3], NetCmd::OtherCmd, Filled(1, 9));  // the third real client is full
    // This form names neither queue nor command; it uses the unreliable queue and OtherCmd. That
    // queue of clients[3] already holds its one allowed message.
    server.Multicast(clients, Filled(3, 1));
    for (const auto& client : clients) {
        if (!client) continue;
        SCOPED_TRACE(client->UserID.load());
        server.SendDirect(client);
        const bool full = client == clients[3];
        // The full client sends just its earlier {9}, while those before and after it in the list
        // get the multicast, so a refusal does not end the loop.
        EXPECT_EQ(Records(client).back(), (full ? WireRecord{'J', 12, {9}} : WireRecord{'J', 12, {1, 1, 1}}));
    }
    EXPECT_EQ(log.Count("[" + clients[3]->ToString() + "]数据缓存列表超出限制!"), 1);
}

TEST_F(ServerSendTest, MulticastFormsTheirCommandsAndTheirSizeLimit) {
    auto a = Client(6000);
    auto b = Client(6001);
    // The flag picks the queue: true is reliable, false unreliable. The call by hash is queued
    // second but is expected first below, because a send writes the unreliable queue before the
    // reliable one.
    server.Multicast({a, b}, true, NetCmd::Notice, "Hit", {platform::Boxed(2)});
    server.Multicast({a, b}, false, uint16_t{77}, {});
    server.Multicast({a}, true, "Hit", {platform::Boxed(2)});
    server.SendAll();
    // The same bytes are expected under Notice and CallRpc, since the command travels in the
    // record head and not in the encoded call.
    const auto encoded =
        Share::DefaultCodecs::SerializeRpc(Share::RPCModel(NetCmd::CallRpc, "Hit", {platform::Boxed(2)}));
    const auto byHash =
        Share::DefaultCodecs::SerializeRpc(Share::RPCModel(NetCmd::CallRpc, uint16_t{77}, {}));
    EXPECT_EQ(Records(a), (std::vector<WireRecord>{{'D', NetCmd::CallRpc, *byHash},
                                                   {'D', NetCmd::Notice, *encoded},
                                                   {'D', NetCmd::CallRpc, *encoded}}));
    EXPECT_EQ(Records(b),
              (std::vector<WireRecord>{{'D', NetCmd::CallRpc, *byHash}, {'D', NetCmd::Notice, *encoded}}));

    server.MTU = 10;
    server.LimitQueueCount = 3;
    // The size is checked for the multicast as a whole: 40 / 10 = 4 exceeds the limit of 3, so one
    // line without a client name is logged, not one per client, and neither queue gets the
    // message.
    server.Multicast({a, b}, true, NetCmd::OtherCmd, Filled(40));
    EXPECT_EQ(log.Count("Multocast数据太大，请分块发送!"), 1);
    EXPECT_EQ(a->tcpRPCModels.Count() + b->tcpRPCModels.Count(), 0);
}

TEST(TypedServerSendTest, AServersOwnPlayerListTakesEveryMulticastForm) {
    TestTransportServer<RecordingPlayer, RecordingScene> server;
    auto player = std::make_shared<RecordingPlayer>();
    player->RemotePoint = Local(6000);
    // A vector of pointers to a derived player does not convert to a vector of base pointers, so
    // the multicast forms must accept the server's own player type directly.
    const std::vector<std::shared_ptr<RecordingPlayer>> players{player};
    server.Multicast(players, System::NewByteArray({1}));
    server.Multicast(players, true, NetCmd::Notice, System::NewByteArray({2}));
    // The player was never added to AllClients: its RemotePoint is all that this send needs.
    server.SendDirect(player);
    EXPECT_EQ(server.SentRecords(player->RemotePoint),
              (std::vector<WireRecord>{{'J', NetCmd::OtherCmd, {1}}, {'J', NetCmd::Notice, {2}}}));
}

TEST_F(ServerSendTest, TheSenderThreadStartsOneJobPerClientOnTheWorkerPool) {
    server.runSender = true;
    server.Start(0);
    auto client = Client(6000);
    server.SendRT(client, NetCmd::OtherCmd, Filled(3));
    // The datagram is written by a pool thread, so the test waits for it instead of reading at
    // once.
    ASSERT_TRUE(server.WaitSent(client->RemotePoint, 1));
    EXPECT_EQ(Records(client), (std::vector<WireRecord>{{'J', 12, Bytes(3, 7)}}));
    // The queueing started the job; the thread's sweeps go on beside it (bounded wait, no measure).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The message can leave before the first sweep has been counted, so the counter may still be 0
    // here. The loop gives it up to ten seconds.
    while (server.traffic.sendLoopNum.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_GT(server.traffic.sendLoopNum.load(), 0);
    server.Close();
}

// The sweep is only the upper bound: with it finding nothing, a message queued on an idle client still
// leaves, and so does every message of a burst from several threads while its job is running.
TEST_F(ServerSendTest, QueueingStartsTheSendJobWithoutWaitingForTheSweep) {
    server.runSender = true;
    // With the sweep blind, a message that queueing fails to start a job for would stay queued,
    // and the waits below would time out.
    server.sweepSends = false;
    // What one job leaves past PackageLength records is the sweep's; here every job takes its queue.
    server.PackageLength = 1 << 20;
    server.Start(0);
    auto client = Client(6000);
    server.SendRT(client, NetCmd::OtherCmd, Filled(3));
    // Waiting for the first record covers the idle case on its own before the burst covers a busy
    // client.
    ASSERT_TRUE(server.WaitSentRecords(client->RemotePoint, 1));

    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> senders;
    // Each thread alternates between the two queues, so both get 1000 messages per thread. The
    // thread number is captured by value because the loop changes it; the rest is by reference,
    // which holds as the threads are joined below.
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2 == 0)
                    server.SendRT(client, NetCmd::OtherCmd, Filled(1, static_cast<uint8_t>(t)));
                else
                    server.Send(client, NetCmd::OtherCmd, Filled(1, static_cast<uint8_t>(t)));
            }
        });
    for (auto& sender : senders) sender.join();
    // The total is 1 + 4 * 2000 = 8001 records. This wait accepts more than that, so the exact
    // comparison after Close is what would reveal a duplicate.
    EXPECT_TRUE(server.WaitSentRecords(client->RemotePoint, 1 + kThreads * kEach));
    server.Close();
    EXPECT_EQ(Records(client).size(), static_cast<size_t>(1 + kThreads * kEach));
}

TEST_F(ServerSendTest, ADirectSendAndTheSendJobsTakeTurnsSoRecordsLeaveInQueueOrder) {
    server.runSender = true;
    server.Start(0);
    auto client = Client(6000);
    constexpr int kMessages = 3000;
    for (int i = 0; i < kMessages; ++i) {
        // The index is sent low byte first in two bytes, since one byte would repeat after 256
        // messages. The last index, 2999, becomes {183, 11}.
        server.SendRT(client, NetCmd::OtherCmd,
                      System::NewByteArray({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}));
        if (i % 7 == 0) server.SendDirect(client);  // as a refusal or a sign-out does, beside the jobs
    }
    while (client->tcpRPCModels.Count() > 0) server.SendDirect(client);
    // An empty queue does not mean that everything is on the wire: a job may have taken records it
    // has not yet written. Reading before Close could miss them.
    server.Close();  // waits for the send jobs
    const auto records = Records(client);
    // The size is asserted first because the loop below indexes the records without a bound of its
    // own.
    ASSERT_EQ(records.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(records[i].body, (Bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)})) << i;
}

}  // namespace
}  // namespace Net::Server::Testing
