/*
 * Exercises pings, P2P answers, the layout of a file chunk, LAN discovery and a server's request
 * to change ports. The ping and P2P tests use a client without threads: ReceiveAll parses an
 * answer and the next NetworkTick delivers it to the callbacks. Discovery talks to a real UDP
 * socket on the loopback address while its waiting time follows the test clock; its future becomes
 * ready before the callback has run. The port switch runs over TCP with two listening peers, and
 * its tests keep ticking the client until a condition holds.
 */
#include "framework/client/channels/ClientChannels.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/channels/IcmpPing.h"
#include "framework/client/channels/LanDiscovery.h"
#include "platform/runtime/Utf16.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpClientFixture.h"

namespace Net::Client::Testing {
namespace {

using Channels::PeerEndPoint;
using Share::NetCmd;
using Bytes = std::vector<uint8_t>;

class SideChannelsTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        AttachWithoutThreads();
    }
    std::vector<Record> ClientRecords() {
        client->SendDirect();
        // Reads once rather than until nothing is pending, which is enough for the one or two
        // short records these tests queue.
        return peer.NextRecords();
    }
};

// A callback given to one Ping hears that ping's answer only, once; OnPingCallback hears every answer.
TEST_F(SideChannelsTest, APingCallbackHearsItsOwnAnswerOnceAndTheEventHearsEveryAnswer) {
    std::vector<std::string> heard;
    client->OnPingCallback.Add([&](uint32_t d) { heard.push_back("event " + std::to_string(d)); });
    client->Channels().Ping([&](uint32_t d) { heard.push_back("first " + std::to_string(d)); });
    // The payload of a ping is its tick, and the answer brings it back. Without these 5 ms both
    // pings would carry the same tick and their answers could not be told apart.
    clock->Advance(5);
    client->Channels().Ping([&](uint32_t d) { heard.push_back("second " + std::to_string(d)); });
    auto records = ClientRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cmd, NetCmd::Ping);
    // The clock has not moved since the second ping, so the tick read here is the one it sent.
    const auto tick = Channels::WritePingTick(platform::Clock::TickCount());
    EXPECT_EQ(records[1].payload, Bytes(tick.begin(), tick.end()));
    clock->Advance(37);
    struct Answer {
        size_t ping;
        std::vector<std::string> heard;
    };
    // The answers come in reverse order. The second ping is 37 ms old and the first 5 + 37 = 42
    // ms, so a callback matched by order instead of by tick would hear the wrong one.
    const Answer answers[] = {
        {1, {"event 37", "second 37"}},
        {0, {"event 42", "first 42"}},
        {0, {"event 42"}},  // a second answer to the first ping: its callback has had its answer
    };
    for (const Answer& answer : answers) {
        heard.clear();
        peer.SendRecord('J', NetCmd::PingCallback, records[answer.ping].payload);
        ReceiveAll();
        client->NetworkTick();
        EXPECT_EQ(heard, answer.heard) << answer.ping;
    }

    // A tick more than 2^31 ms old still gives the unsigned difference.
    heard.clear();
    // The subtraction is unsigned and may wrap below zero; taking the tick from the current one
    // wraps back to 0x80000010, or 2147483664 ms. As a signed number that age would be negative.
    // No ping was sent with this tick, so the event alone hears it.
    const auto old = Channels::WritePingTick(platform::Clock::TickCount() - 0x80000010u);
    peer.SendRecord('J', NetCmd::PingCallback, Bytes(old.begin(), old.end()));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(heard, std::vector<std::string>{"event " + std::to_string(0x80000010u)});
}

// A chunk writes its name in the string form of the value encoding (empty: 00; else 02 and a 16-bit
// length); the reader also takes a name whose length has a count byte of its own.
TEST(ChannelRecordsTest, AFileChunkNameIsInTheValueEncodingsStringForm) {
    struct Case {
        std::string name;
        Bytes nameBytes;
    };
    // The last case leaves its name bytes empty as a mark that they are built in the loop. The
    // empty name is no such case: its form is the single byte 00.
    for (const Case& c : {Case{"abc", {0x02, 0x03, 0x00, 'a', 'b', 'c'}}, Case{"", {0x00}},
                          Case{std::string(300, 'n'), {}}}) {
        const Bytes written = Channels::WriteFileChunk(7, 3, c.name, Bytes{9});
        // The key 7 and the total 3, each written as a count of bytes followed by the value.
        Bytes expected{0x01, 0x07, 0x01, 0x03};
        Bytes name = c.nameBytes;
        if (name.empty()) {
            // 300 is 0x012C, and the 16-bit length goes low byte first: 2C 01.
            name = {0x02, 0x2C, 0x01};
            name.insert(name.end(), c.name.begin(), c.name.end());
        }
        expected.insert(expected.end(), name.begin(), name.end());
        // The chunk's single byte, after its length of 1 in the same counted form.
        expected.insert(expected.end(), {0x01, 0x01, 0x09});
        EXPECT_EQ(written, expected) << c.name.size();
        std::string error;
        const auto read = Channels::ReadFileChunk(written, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->fileName, c.name);
    }
    std::string error;
    // The same record with the name's length as 01 03 instead of 02 03 00; both forms have to read
    // as "abc".
    const auto counted = Channels::ReadFileChunk(
        Bytes{0x01, 0x07, 0x01, 0x03, 0x01, 0x03, 'a', 'b', 'c', 0x01, 0x01, 0x09}, error);
    ASSERT_TRUE(counted) << error;
    EXPECT_EQ(counted->fileName, "abc");
}

TEST_F(SideChannelsTest, AP2PAnswerBecomesAnEndPointAndABadOneIsDropped) {
    client->Channels().GetP2P(0x01020304);
    auto records = ClientRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::P2P);
    // The number goes out with its lowest byte first.
    EXPECT_EQ(records[0].payload, (Bytes{4, 3, 2, 1}));

    std::vector<std::string> points;
    client->Channels().OnP2PCallback.Add([&](const PeerEndPoint& p) { points.push_back(p.ToString()); });
    // The lowest byte of the address is its first part: 0x0100007F reads 7F, 00, 00, 01, which is
    // 127.0.0.1.
    peer.SendRecord('J', NetCmd::P2P, Channels::WriteP2PReply(0x0100007F, 5000));
    // A port of 65536 does not fit into 16 bits, and the record after this one is malformed. Each
    // logs an error, and neither becomes an end point.
    peer.SendRecord('J', NetCmd::P2P, Channels::WriteP2PReply(0xC0A80A0B, 65536));
    peer.SendRecord('J', NetCmd::P2P, {8, 1});
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(points, std::vector<std::string>{"127.0.0.1:5000"});
    EXPECT_EQ(errors.Count("P2P数据错误"), 2);
}

// ---- LAN discovery ----

// A UDP socket on 127.0.0.1 that reads discovery probes and may answer them.
class Responder {
public:
    // Port 0 lets the system pick a free port, which Port() then reports.
    Responder() : socket_(io_, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)) {}
    uint16_t Port() const { return socket_.local_endpoint().port(); }
    // The next datagram (bounded wait), with its sender.
    std::optional<Bytes> Next() {
        pollfd entry{socket_.native_handle(), POLLIN, 0};
        // poll gives 0 when the 5000 ms run out and a negative value on failure. Both become "no
        // datagram", so a probe that never comes fails a check instead of blocking in
        // receive_from.
        if (::poll(&entry, 1, 5000) <= 0) return std::nullopt;
        Bytes bytes(2048);
        // Also stores the sender in from_, where Answer sends its reply, so Next has to succeed
        // before Answer is called.
        bytes.resize(socket_.receive_from(asio::buffer(bytes), from_));
        return bytes;
    }
    void Answer(const std::string& text) {
        // The answer travels as UTF-16 with the low byte of each unit first.
        const std::u16string units = platform::Utf8ToUtf16(text);
        Bytes bytes;
        for (char16_t u : units) {
            bytes.push_back(static_cast<uint8_t>(u));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        socket_.send_to(asio::buffer(bytes), from_);
    }

private:
    asio::io_context io_;
    asio::ip::udp::socket socket_;
    asio::ip::udp::endpoint from_;
};

const Bytes kProbe(Channels::LanProbe().begin(), Channels::LanProbe().end());

TEST_F(SideChannelsTest, LanDiscoveryAnswersTheAddressTheResponderSends) {
    Responder responder;
    client->Channels().SetBroadcastTarget("127.0.0.1");
    // Empty until the callback has run, which tells "not yet delivered" from a delivered false.
    std::optional<std::pair<bool, std::string>> result;
    auto done = client->Channels().Broadcast(responder.Port(), [&](bool ok, const std::string& text) {
        result = {ok, text};
    });
    EXPECT_EQ(responder.Next(), kProbe);
    responder.Answer("192.168.3.7");
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(done.get());
    EXPECT_FALSE(result) << "delivered on the main thread";
    client->NetworkTick();
    EXPECT_EQ(result, (std::pair<bool, std::string>{true, "192.168.3.7"}));
}

TEST_F(SideChannelsTest, ASilentNetworkReportsFalseAfterFiveSecondsOfClockTime) {
    Responder silent;
    client->Channels().SetBroadcastTarget("127.0.0.1");
    // The Broadcast form without a port probes the client's own port.
    client->SetPort(silent.Port());
    std::optional<bool> found;
    auto done = client->Channels().Broadcast([&](bool ok, const std::string&) { found = ok; });
    // A probe every second of clock time while it waits.
    for (int second = 0; second < 5; ++second) {
        // Waiting for the probe before moving the clock keeps the test in step with the discovery:
        // probes are due at 0, 1000, 2000, 3000 and 4000 ms.
        EXPECT_EQ(silent.Next(), kProbe) << second;
        // 4 * 1000 + 999 = 4999, one millisecond short of the limit.
        clock->Advance(second < 4 ? 1000 : 999);
    }
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "at 4999 ms";
    clock->Advance(1);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(done.get());
    client->NetworkTick();
    EXPECT_EQ(found, false);
}

TEST(PingServerTest, TheLoopbackHostAnswersAnEcho) {
    if (!Channels::IcmpPing::Available())
        GTEST_SKIP() << "this machine refuses an unprivileged ICMP socket (net.ipv4.ping_group_range), so "
                        "PingServer answers false here";
    EXPECT_TRUE(Channels::ClientChannels::PingServer("127.0.0.1"));
}

// ---- port switch over TCP ----

class SwitchPortTest : public TcpClientFixture {
protected:
    Bytes SwitchTo(uint16_t port) {
        return Frame(
            CallRecord(NetCmd::SwitchPort, 0,
                       {platform::Boxed::From(std::string("127.0.0.1")), platform::Boxed::From(port)}));
    }
    // Runs the client's work until `pred` holds (bounded).
    template <class Pred>
    bool TickUntil(Pred pred) {
        // Each try runs a network tick and one engine frame before looking at pred, so the
        // client's work goes on while the test waits.
        return WaitUntil([&] {
            client->NetworkTick();
            engine.RunFrames(1);
            return pred();
        });
    }
};

TEST_F(SwitchPortTest, WithTheSettingOnTheClientClosesAndConnectsToTheNewPort) {
    TcpPeer first, second;
    ASSERT_TRUE(ConnectAndIdentify(first, 7, {0}));
    client->AllowSwitchPort = true;
    first.Write(SwitchTo(second.Port()));
    ASSERT_TRUE(TickUntil([&] { return client->Port() == second.Port(); }));
    // Read from the old connection after the port has changed: the last record written there has
    // to be the farewell.
    const auto farewell = first.ReadRecords();
    ASSERT_TRUE(farewell && !farewell->empty());
    EXPECT_EQ(farewell->back().cmd, NetCmd::Disconnect);
    ASSERT_TRUE(second.Accept());
    ASSERT_TRUE(second.ReadIdentify());
    second.SendIdentify(8, "moved");
    // The first server gave the number 7, so 8 shows that the client has identified itself anew.
    ASSERT_TRUE(TickUntil([&] { return client->UID.load() == 8 && client->Connected.load(); }));
    EXPECT_EQ(infos.Count("服务器请求切换到127.0.0.1:" + std::to_string(second.Port())), 1);
}

TEST_F(SwitchPortTest, WithTheSettingOffTheRequestIsLoggedAndTheClientStays) {
    TcpPeer first, second;
    LogLines warnings;
    // The handler writes to a local object but sits in a list that outlives the test, hence the
    // Clear at the end.
    Event::NDebug::LogWarningHandle.Add(warnings.Handler());
    ASSERT_TRUE(ConnectAndIdentify(first, 7, {0}));
    first.Write(SwitchTo(second.Port()));
    ASSERT_TRUE(TickUntil([&] { return warnings.Count("未开启AllowSwitchPort") == 1; }));
    client->NetworkTick();
    EXPECT_TRUE(client->Connected.load());
    EXPECT_EQ(client->Port(), first.Port());
    // Looks without waiting: no connection may have arrived at the second peer.
    EXPECT_FALSE(Readable(second.AcceptorHandle(), 0));
    Event::NDebug::LogWarningHandle.Clear();
}

}  // namespace
}  // namespace Net::Client::Testing
