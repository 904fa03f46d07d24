// The receive path: head checks, record splitting, the command dispatch and hostile lengths.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;
using Body = std::vector<uint8_t>;

// Lays the records end to end in one body, so that a single packet carries several and the
// splitting into records is tested, not just the reading of packets.
Body Join(std::initializer_list<Body> parts) {
    Body out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A handler under call number `hash` (or name) that records its arguments and thread.
struct Recorder {
    // Guards the fields below, since the handler may run on a thread other than the test's. It
    // also makes the struct neither copyable nor movable, which the `this` captured by the method
    // relies on.
    std::mutex mutex;
    std::vector<int32_t> args;
    std::vector<std::thread::id> threads;
    std::string threadName;
    int calls = 0;
    platform::MethodInfo method{
        platform::MethodInfo::Definition{"OnCall",
                                         {{"a", platform::TypeOf<int32_t>()}},
                                         nullptr,
                                         platform::TypeOf<int32_t>(),
                                         0,
                                         platform::Access::Public,
                                         {},
                                         [this](void*, std::span<const platform::Boxed> a) {
                                             std::lock_guard lock(mutex);
                                             args.push_back(a[0].Get<int32_t>());
                                             threads.push_back(std::this_thread::get_id());
                                             // Linux thread names take at most 16 bytes with the
                                             // closing zero, so this buffer holds any of them.
                                             char name[16] = {};
                                             pthread_getname_np(pthread_self(), name, sizeof name);
                                             threadName = name;
                                             ++calls;
                                             return platform::Boxed();
                                         }}};
};

// No client thread runs here, so nothing is received or sent by itself. A test puts packets on the
// link, parses them with ReceiveAll and runs what that queued with NetworkTick, all on its own
// thread. The results therefore do not depend on timing.
class ClientReceiveTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        AttachWithoutThreads();
        client->OnReceiveDataHandle.Add([this](const RPCModel& m) { received.push_back(m); });
    }
    // Finds or creates the body for the call number and adds the handler under its target key, in
    // one locked step so that the table cannot change between lookup and insert. Number 300 with
    // keys 1 and 2 gives one body with two handlers. Only a pointer to recorder.method is stored,
    // so the recorder must stay alive for as long as a call can reach it.
    void Register(uint16_t hash, Recorder& recorder, uint8_t cmd, int32_t targetKey = 1) {
        std::lock_guard lock(client->RpcSyncRoot());
        std::shared_ptr<Share::RPCMethodBody> body;
        if (!client->RpcHashDic().TryGetValue(hash, body)) {
            body = std::make_shared<Share::RPCMethodBody>();
            client->RpcHashDic().Add(hash, body);
        }
        const auto target = platform::Boxed::From(targetKey);
        body->Add(target, std::make_shared<Share::RPCMethod>(target, &recorder.method, cmd));
    }
    static Body Raw(uint8_t cmd, Body payload) { return TestPeer::RecordBytes('J', cmd, payload); }

    std::vector<RPCModel> received;
};

TEST_F(ClientReceiveTest, RawRecordsReachTheMainThreadWithTheirOwnCopy) {
    peer.SendBody(Join({Raw(NetCmd::OtherCmd, {1, 2}), Raw(NetCmd::CallRpc, {3})}));
    ReceiveAll();
    // Parsing only queues the records; the handler runs in the tick. A call seen here would mean
    // that game code ran inside the receive pass.
    EXPECT_TRUE(received.empty());
    client->NetworkTick();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].cmd, NetCmd::OtherCmd);
    EXPECT_EQ(received[0].index, 0);
    EXPECT_TRUE(received[0].isFill);
    EXPECT_EQ(*received[0].buffer, (Body{1, 2}));
    EXPECT_EQ(received[1].cmd, NetCmd::CallRpc);  // a 'J' call is not a call
    // The two counters differ in unit: one packet arrived, and two records were split out of it.
    EXPECT_EQ(client->receiveAmount.load(), 1);
    EXPECT_EQ(client->resolveAmount.load(), 2);
}

TEST_F(ClientReceiveTest, ATruncatedLastRecordIsIgnoredSilently) {
    // The whole record is 'J', 12, 1, 4, 1, 2, 3, 4. Without its last two bytes it still announces
    // four payload bytes but has only two, while the two records before it are complete and must
    // be delivered.
    Body cut = Raw(NetCmd::OtherCmd, {1, 2, 3, 4});
    cut.resize(cut.size() - 2);
    peer.SendBody(Join({Raw(NetCmd::OtherCmd, {1}), Raw(NetCmd::OtherCmd, {2}), cut}));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(errors.Size(), 0);
}

TEST_F(ClientReceiveTest, ABadMarkerDropsTheRestWithItsText) {
    // The user id is part of the logged text, so it gets a value that can be told from the default
    // 0.
    client->UID.store(42);
    peer.SendBody(
        Join({Raw(NetCmd::OtherCmd, {1}), TestPeer::RecordBytes('X', 12, {2}), Raw(NetCmd::OtherCmd, {3})}));
    ReceiveAll();
    // The first record was already queued when the parser met 'X', so it is still delivered. The
    // third is well formed but lost, as the parser does not search for the next marker.
    client->NetworkTick();
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(errors.Count("[42][可忽略]协议出错!"), 1);
}

TEST_F(ClientReceiveTest, AChecksumMismatchDropsThePacket) {
    auto packet = peer.Packet(Raw(NetCmd::OtherCmd, {1}));
    // Byte 0 is the CRC8 of the rest. Changing it alone leaves the record intact, so only the
    // comparison can reject the packet.
    packet[0] ^= 0x5A;
    peer.SendRaw(packet);
    ReceiveAll();
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(errors.Count("[0]CRC校验失败!"), 1);
}

TEST_F(ClientReceiveTest, Md5PacketsAreCheckedAgainstTheScrambledDigest) {
    client->SetMD5CRC(true);
    // Client and peer must agree on both the head format and the password, or even the good packet
    // would be refused.
    peer.md5 = true;
    peer.password = client->Password;
    peer.SendBody(Raw(NetCmd::OtherCmd, {1}));
    auto bad = peer.Packet(Raw(NetCmd::OtherCmd, {2}));
    bad.back() ^= 1;
    peer.SendRaw(bad);
    // Three bytes cannot hold the 17-byte MD5 head. The length must be checked before the digest
    // is read, and the refusal uses the same text as a wrong digest, which makes two errors in
    // all.
    peer.SendRaw({1, 2, 3});  // shorter than the head
    ReceiveAll();
    client->NetworkTick();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(*received[0].buffer, Body{1});
    EXPECT_EQ(errors.Count("MD5CRC校验失败!"), 2);
}

TEST_F(ClientReceiveTest, HostileLengthsAreDroppedWithoutAllocation) {
    const std::vector<Body> bodies = {
        {'J', 12, 4, 0xFF, 0xFF, 0xFF, 0x7F},  // a length far beyond the packet
        {'J', 12, 9, 1, 2, 3},                 // a count byte no 32-bit value has
        {'J', 12, 2, 5},                       // the length itself cut short
        {'J'},                                 // the command missing
    };
    // SendBody puts a valid head before each body, so the packets pass the checksum and it is the
    // record parser that has to refuse them. This is why receiveAmount still reaches 4 although no
    // record comes out.
    for (const auto& body : bodies) peer.SendBody(body);
    ReceiveAll();
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(client->receiveAmount.load(), 4);
}

TEST_F(ClientReceiveTest, AHeartbeatRequestIsAnsweredAndAnAnswerResetsTheCount) {
    // A start value above zero makes the zero at the end proof of a reset.
    client->heart.store(4);
    peer.SendBody(Join({Raw(NetCmd::SendHeartbeat, {}), Raw(NetCmd::RevdHeartbeat, {})}));
    ReceiveAll();
    // The answer to the request is only queued during the receive pass; it leaves with the next
    // send pass.
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].marker, 'J');
    EXPECT_EQ(records[0].cmd, NetCmd::RevdHeartbeat);
    EXPECT_TRUE(records[0].payload.empty());
    EXPECT_EQ(client->heart.load(), 0);
}

TEST_F(ClientReceiveTest, APingIsEchoedAndAShortPingAnswerIsIgnored) {
    peer.SendBody(Raw(NetCmd::Ping, {1, 2, 3, 4, 5}));
    ReceiveAll();
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::PingCallback);
    EXPECT_EQ(records[0].payload, (Body{1, 2, 3, 4, 5}));

    std::vector<uint32_t> delays;
    client->OnPingCallback.Add([&](uint32_t d) { delays.push_back(d); });
    // The answer carries a tick count of four bytes, lowest first, and the delay is the present
    // tick count minus that value. Exactly 25 is expected, so the clock must not move on before
    // the packet is parsed. The three-byte answer cannot hold a tick count and must raise no
    // event.
    const uint32_t sent = platform::Clock::TickCount() - 25;
    peer.SendBody(Join(
        {Raw(NetCmd::PingCallback, {1, 2, 3}),
         Raw(NetCmd::PingCallback, {static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8),
                                    static_cast<uint8_t>(sent >> 16), static_cast<uint8_t>(sent >> 24)})}));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(delays, std::vector<uint32_t>{25});
}

TEST_F(ClientReceiveTest, QueueAndServerFullNoticesRaiseTheirEvents) {
    std::vector<std::string> seen;
    client->OnWhenQueuing.Add(
        [&](int32_t total, int32_t pos) { seen.push_back(fmt::format("q{}/{}", total, pos)); });
    client->OnServerFull.Add([&] { seen.push_back("full"); });
    client->OnQueueCancellation.Add([&] { seen.push_back("cancel"); });
    Body queue;
    TestPeer::AppendUInt32(queue, 300);
    TestPeer::AppendUInt32(queue, 17);
    // The queue notice holds two 32-bit values, the total and then the position. The second notice
    // has a single byte and must raise nothing. The remaining events come out in the order of
    // their records.
    peer.SendBody(Join({Raw(NetCmd::QueueUp, queue), Raw(NetCmd::QueueUp, {1}),
                        Raw(NetCmd::QueueCancellation, {}), Raw(NetCmd::ServerFull, {})}));
    ReceiveAll();
    EXPECT_TRUE(seen.empty());
    client->NetworkTick();
    EXPECT_EQ(seen, (std::vector<std::string>{"q300/17", "cancel", "full"}));
}

TEST_F(ClientReceiveTest, ACallRecordReachesItsHandlersOnTheMainThreadAndAnUnknownOneIsWarned) {
    Recorder first;
    Recorder second;
    Register(300, first, NetCmd::CallRpc, 1);
    Register(300, second, NetCmd::CallRpc, 2);
    peer.SendBody(Join({TestPeer::RecordBytes('D', NetCmd::CallRpc, CallBytes(300, "", {77})),
                        TestPeer::RecordBytes('D', NetCmd::CallRpc, CallBytes(301, "", {1})),
                        TestPeer::RecordBytes('D', NetCmd::CallRpc, {0xFF})}));  // does not decode
    ReceiveAll();
    EXPECT_EQ(first.calls, 0);
    // The warning is there before the tick, so the lookup of the handlers takes place in the
    // receive pass and only their execution waits for the main thread.
    EXPECT_EQ(warnings.Count("[mask:301]的远程方法未被收集!"), 1);
    client->NetworkTick();
    EXPECT_EQ(first.args, std::vector<int32_t>{77});
    EXPECT_EQ(second.args, std::vector<int32_t>{77});
    EXPECT_EQ(first.threads[0], std::this_thread::get_id());
}

TEST_F(ClientReceiveTest, SwitchPortIsIgnoredUnlessAllowed) {
    // The port-switch arguments are checked here as the model's readers see them.
    RPCModel model(NetCmd::SwitchPort, std::string(),
                   {platform::Boxed::From(std::string("10.0.0.9")), platform::Boxed::From(uint16_t{7000})});
    std::vector<std::string> moves;
    client->OnSwitchPortHandle.Add(
        [&](const std::string& h, uint16_t p) { moves.push_back(h + ":" + std::to_string(p)); });
    auto segment = System::Segment::FromArray(System::NewByteArray(1));
    client->RPCDataHandle(model, *segment);
    client->NetworkTick();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(warnings.Count("未开启AllowSwitchPort"), 1);
    client->AllowSwitchPort = true;
    // Reading the arguments moves this index forward, so it goes back to 0 before the same model
    // is handled a second time.
    model.parsIndex = 0;
    client->RPCDataHandle(model, *segment);
    client->NetworkTick();
    EXPECT_EQ(moves, std::vector<std::string>{"10.0.0.9:7000"});
}

// Counts the calls it is given to dispatch.
class CountingRpcAdapter : public Share::IRPCAdapter<> {
public:
    void AddRpcHandle(const platform::Boxed&, bool,
                      const std::function<void(const std::shared_ptr<Share::SyncVarInfo>&)>&) override {}
    // Counts atomically, because the test's claim is about the exact total. The other overrides do
    // nothing, as no registration takes place through this adapter.
    void OnRpcExecute(const RPCModel&) override { calls.fetch_add(1); }
    void RemoveRpc(const platform::Boxed&) override {}
    std::shared_ptr<Share::RPCMethodBody> OnRpcTaskRegister(uint16_t, const std::string&) override {
        return nullptr;
    }
    std::atomic<int> calls{0};
};

// The RPC adapter's hooks and AllowSwitchPort are set on one thread while the receiving thread reads
// them (run under ThreadSanitizer): each call goes to one adapter whole, and none is lost.
TEST_F(ClientReceiveTest, AdapterHooksAndTheSwitchPortFlagMayChangeWhileCallsArrive) {
    auto first = std::make_shared<CountingRpcAdapter>();
    auto second = std::make_shared<CountingRpcAdapter>();
    // An adapter must be in place before the first call is dispatched; a call that found none
    // would be missing from the total.
    client->AddAdapter(Share::AdapterType::RPC, first);
    constexpr int kRounds = 2000;
    std::atomic<bool> receiving{true};
    // Swaps the adapter and the flag for as long as calls are being handled, so that the changes
    // overlap with the reads in the loop below.
    std::thread setter([&] {
        for (int i = 0; receiving.load(); ++i) {
            client->AddAdapter(Share::AdapterType::RPC, i % 2 == 0 ? second : first);
            client->AllowSwitchPort = i % 2 == 0;
        }
    });
    RPCModel call(NetCmd::CallRpc, std::string("Probe"), {});
    call.kernel = true;
    RPCModel move(NetCmd::SwitchPort, std::string(),
                  {platform::Boxed::From(std::string("10.0.0.9")), platform::Boxed::From(uint16_t{7000})});
    auto segment = System::Segment::FromArray(System::NewByteArray(1));
    for (int i = 0; i < kRounds; ++i) {
        client->RPCDataHandle(call, *segment);
        move.parsIndex = 0;
        client->RPCDataHandle(move, *segment);
    }
    // Ends the setter's loop; without it the join would wait for ever. The join has to come before
    // the locals that the thread captured by reference go out of scope.
    receiving.store(false);
    setter.join();
    // Which adapter gets a given call depends on timing, so only the sum is fixed: 2000 rounds
    // with one call each.
    EXPECT_EQ(first->calls.load() + second->calls.load(), kRounds);
}

TEST_F(ClientReceiveTest, ALostLinkIsReportedOnce) {
    int lost = 0;
    client->OnConnectLostHandle.Add([&] { ++lost; });
    peer.CloseLink();
    client->Receive(false);
    // The link is still closed for this second pass, but the loss is already recorded, so no
    // second event may be queued.
    client->Receive(false);
    client->NetworkTick();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
    EXPECT_FALSE(client->Connected.load());
}

}  // namespace
}  // namespace Net::Client::Testing
