// The send path: admission, packet records, the MTU cut, batching and the packet heads.

#include <gtest/gtest.h>

#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;

class ClientSendTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        AttachWithoutThreads();
    }
    // The content does not matter to the callers, which look only at sizes and at whether a model
    // was queued or sent.
    static System::ByteArray Bytes(size_t n, uint8_t fill = 7) {
        return System::NewByteArray(std::vector<uint8_t>(n, fill));
    }
};

TEST_F(ClientSendTest, RecordsAreMarkerCommandLengthPayloadBehindTheCrcHead) {
    client->Send(NetCmd::OtherCmd, System::NewByteArray({1, 2, 3}));
    client->Send(NetCmd::SendHeartbeat, System::NewByteArray(0));
    client->Send(NetCmd::CallRpc, uint16_t{300}, {platform::Boxed::From(int32_t{5})});
    client->SendDirect();
    auto packet = peer.NextPacket();
    ASSERT_TRUE(packet);
    // A 'J' record has a count byte and then that many length bytes: 1, 3 for three payload bytes.
    // An empty payload has count 0 and no length byte, so the heartbeat is just 'J', 8, 0.
    std::vector<uint8_t> body{'J', 12, 1, 3, 1, 2, 3, 'J', 8, 0};
    const auto call = CallBytes(300, "", {5});
    body.push_back('D');
    body.push_back(1);
    // A 'D' record has no count byte; its length always takes four bytes.
    TestPeer::AppendUInt32(body, static_cast<uint32_t>(call.size()));
    body.insert(body.end(), call.begin(), call.end());
    EXPECT_EQ(packet->bytes, peer.Packet(body));  // byte 0: CRC8 of bytes 1 to the end
}

TEST_F(ClientSendTest, UnreliablePacketsAreCutBeforeTheMtu) {
    // Each record takes 605 bytes: marker, command, count byte, two length bytes and 600 of
    // payload. Two of them with the head make 1211 bytes, a third would make 1816, so the five
    // records leave as 2, 2 and 1.
    for (int i = 0; i < 5; ++i) client->Send(NetCmd::OtherCmd, Bytes(600));
    client->SendDirect();
    std::vector<size_t> perPacket;
    std::vector<size_t> sizes;
    while (peer.PendingFromClient() > 0) {
        auto packet = peer.NextPacket();
        sizes.push_back(packet->bytes.size());
        perPacket.push_back(peer.Records(packet->bytes).size());
    }
    EXPECT_EQ(perPacket, (std::vector<size_t>{2, 2, 1}));
    EXPECT_EQ(sizes[0], 1211u);  // head 1 + two records of 605
}

TEST_F(ClientSendTest, AFirstRecordBeyondTheMtuFollowsAHeadOnlyPacketAndTravelsAlone) {
    client->Send(NetCmd::OtherCmd, Bytes(2000));
    client->SendDirect();
    // The size is checked before a record is added, and an empty packet is no exception. The
    // packet with nothing but its CRC byte is therefore sent first, and receivers have to accept
    // such packets.
    EXPECT_EQ(peer.NextPacket()->bytes.size(), 1u);
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload.size(), 2000u);
}

TEST_F(ClientSendTest, BigDataClosesItsPacketAndTheRestWaitsForTheNextPass) {
    client->Send(NetCmd::OtherCmd, Bytes(32768));
    client->Send(NetCmd::OtherCmd, Bytes(1));
    // Far above the size of both records together, so the cut seen below comes from the big-data
    // rule and not from the MTU.
    client->SetMTU(100000);
    client->SendDirect();
    auto first = peer.NextRecords();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].payload.size(), 32768u);
    EXPECT_EQ(peer.PendingFromClient(), 0u);
    EXPECT_EQ(client->rPCModels.Count(), 1);
    client->SendDirect();
    EXPECT_EQ(peer.NextRecords().size(), 1u);
}

TEST_F(ClientSendTest, FiveHundredAndOneOperationsLeaveAsBatchesOfFiveHundredAndOneInOnePass) {
    std::vector<size_t> batches;
    client->SetOnSerializeOPT([&](const Share::OperationList& list) {
        batches.push_back(list.operations.size());
        EXPECT_EQ(list.frame, 0u);
        // Gives each batch a short payload of its own: 500 & 0xFF is 244, and the last batch gives
        // 1.
        return System::NewByteArray({static_cast<uint8_t>(list.operations.size() & 0xFF)});
    });
    for (int i = 0; i < 501; ++i) client->AddOperation(Share::Operation(100, i));
    client->SendDirect();
    EXPECT_EQ(batches, (std::vector<size_t>{500, 1}));
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cmd, NetCmd::OperationSync);
    EXPECT_EQ(records[0].marker, 'J');
    EXPECT_EQ(client->operations.Count(), 0);
}

TEST_F(ClientSendTest, AdmissionDropsWhenDisconnectedFullOrTooBig) {
    client->Send(NetCmd::OtherCmd, Bytes(65508));
    EXPECT_EQ(errors.Count("数据太大，请分段发送!"), 1);
    client->Send(NetCmd::OtherCmd, Bytes(65507));
    EXPECT_EQ(client->rPCModels.Count(), 1);

    // One model is already waiting, so the first of the two sends fills the queue to 2 and the
    // second is dropped with the error.
    client->LimitQueueCount = 2;
    for (int i = 0; i < 2; ++i) client->Send(NetCmd::OtherCmd, Bytes(1));
    EXPECT_EQ(client->rPCModels.Count(), 2);
    EXPECT_EQ(errors.Count("数据缓存列表超出限制!"), 1);

    client->Connected.store(false);
    const int before = errors.Size();
    client->SendRT(NetCmd::OtherCmd, Bytes(1));
    EXPECT_EQ(client->rtRPCModels.Count(), 0);
    EXPECT_EQ(errors.Size(), before);  // silently
    // The two checks differ here: the reliable queue is empty, while the unreliable one still
    // holds its two models.
    EXPECT_TRUE(client->CheckSendRT());
    EXPECT_FALSE(client->CheckSend());
}

TEST_F(ClientSendTest, ADatagramAboveTheLimitIsDroppedWithItsText) {
    // Admission looks at the payload alone and lets 65502 pass. The record adds 5 bytes and the
    // head 1, which makes 65508, one more than the 65507 bytes a UDP datagram over IPv4 can carry.
    // The refusal therefore comes only when the packet is sent.
    client->Send(NetCmd::OtherCmd, Bytes(65502));
    client->SendDirect();
    EXPECT_EQ(errors.Count("数据过大, 请使用SendRT发送..."), 1);
    EXPECT_EQ(peer.PacketsSent(), 1);  // only the head-only packet of the MTU cut
}

TEST_F(ClientSendTest, Md5HeadIsTheScrambledDigestOfTheBytesFromSeventeen) {
    client->SetMD5CRC(true);
    peer.md5 = true;
    peer.password = client->Password;
    client->Send(NetCmd::OtherCmd, System::NewByteArray({9, 8, 7}));
    client->SendDirect();
    auto packet = peer.NextPacket();
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->bytes.size(), 17u + 7u);   // marker, command, length 01 03, payload
    auto records = peer.Records(packet->bytes);  // checks bytes 0 to 15
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload, (std::vector<uint8_t>{9, 8, 7}));
    auto changed = packet->bytes;
    changed[16] ^= 0xFF;  // the reserved byte is not covered
    // Records makes the digest check itself, so the call alone is the test that a change of byte
    // 16 is accepted.
    peer.Records(changed);
}

TEST_F(ClientSendTest, SendByteDataWritesExactlyTheGivenRange) {
    // The arguments are start and count: from index 2, three bytes. No head is added. In the
    // throwing call below, start 1 plus count 2 passes the end of a two-byte array.
    client->SendByteData(std::vector<uint8_t>{1, 2, 3, 4, 5, 6}, 2, 3, false);
    EXPECT_EQ(peer.NextPacket()->bytes, (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_THROW(client->SendByteData(std::vector<uint8_t>{1, 2}, 1, 2, false),
                 platform::ArgumentOutOfRangeException);
}

TEST_F(ClientSendTest, ACallThatEncodesToNothingIsSkipped) {
    // An empty result must leave no trace in the packet, neither marker nor length, and the model
    // after it must still go out in the same pass.
    client->SetOnSerializeRPC([](const RPCModel&) { return System::NewByteArray(0); });
    client->Send(NetCmd::CallRpc, std::string("Foo"), {});
    client->Send(NetCmd::OtherCmd, System::NewByteArray({1}));
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::OtherCmd);
}

}  // namespace
}  // namespace Net::Client::Testing
