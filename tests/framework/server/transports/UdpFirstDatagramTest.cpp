// The check of a datagram from an end point that no client owns: only one whose head checks out and
// whose well-formed records hold an identify request may make a client; the client's exact LAN probe
// is recognised, and its answer is the address as UTF-16 little-endian text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/transports/UdpDatagramCheck.h"
#include "tests/framework/server/ReceiveWire.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

constexpr int32_t kPassword = 17654321;

// Runs the check on a datagram lying `offset` bytes into a segment, the way a receive buffer may
// hold it. It also requires the position to be unchanged afterwards: the check only looks, so the
// segment can still be read from its head.
FirstDatagram Check(const Bytes& bytes, bool md5, int32_t password = kPassword, int32_t offset = 0) {
    Bytes framed(static_cast<size_t>(offset), 0xEE);
    framed.insert(framed.end(), bytes.begin(), bytes.end());
    auto segment = Received(framed);
    segment->SetPosition(offset);
    const FirstDatagram verdict = CheckFirstDatagram(*segment, md5, password);
    EXPECT_EQ(segment->Position(), offset);
    System::BufferPool::Push(segment);
    return verdict;
}

TEST(UdpFirstDatagramTest, OnlyACheckedIdentifyRequestMayMakeAClient) {
    const Bytes identify = Raw(NetCmd::Identify, {0, 0, 0, 0});
    const Bytes heartbeat = Raw(NetCmd::SendHeartbeat, {});
    Bytes corrupt = Datagram(identify);
    // Flipped after the head was computed, so the checksum no longer matches the content.
    corrupt.back() ^= 0x01;
    Bytes truncated = Datagram(Concat({heartbeat, identify}));
    truncated.pop_back();
    // The checksum is computed again over byte 1 up to the new end. The head is thus valid, and
    // the verdict can only come from the last record reaching past the end.
    truncated[0] = Helper::CRCHelper::CRC8(truncated.data(), 1, static_cast<int32_t>(truncated.size()));
    // A valid identify request stands in front of the unknown marker, so this passes only if the
    // check walks all records instead of stopping at the first identify.
    const Bytes badMarker = Datagram(Concat({identify, Bytes{'X', 1, 0}}));
    // The verdicts have an order: the head is judged before the records, and the records before
    // the search for an identify request. A bare head is therefore NoIdentify, since no records at
    // all are still well formed, while an empty datagram is BadHead.
    const struct {
        const char* name;
        Bytes datagram;
        bool md5;
        FirstDatagram verdict;
    } cases[] = {
        {"identify", Datagram(identify), false, FirstDatagram::Identify},
        {"identify after another record", Datagram(Concat({heartbeat, identify})), false,
         FirstDatagram::Identify},
        {"identify under MD5", Datagram(identify, true, kPassword), true, FirstDatagram::Identify},
        {"empty", {}, false, FirstDatagram::BadHead},
        {"head only", Datagram({}), false, FirstDatagram::NoIdentify},
        {"corrupt byte", corrupt, false, FirstDatagram::BadHead},
        {"CRC head where MD5 is due", Datagram(identify), true, FirstDatagram::BadHead},
        {"MD5 under another password", Datagram(identify, true, kPassword + 1), true, FirstDatagram::BadHead},
        {"shorter than the MD5 head", Bytes(16, 0), true, FirstDatagram::BadHead},
        {"no identify", Datagram(heartbeat), false, FirstDatagram::NoIdentify},
        {"call record of command 18 is still an identify", Datagram(Record('D', NetCmd::Identify, {})), false,
         FirstDatagram::Identify},
        {"record past the end", truncated, false, FirstDatagram::BadRecords},
        {"unknown marker after identify", badMarker, false, FirstDatagram::BadRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.datagram, c.md5), c.verdict);
        // The check reads from the segment's position.
        if (!c.datagram.empty()) {
            // Three filler bytes of 0xEE now stand in front. A check starting at 0 would take them
            // for the head and refuse the valid cases.
            EXPECT_EQ(Check(c.datagram, c.md5, kPassword, 3), c.verdict);
        }
    }
}

TEST(UdpFirstDatagramTest, TheLanProbeIsRecognisedExactly) {
    const auto& probe = Client::Channels::LanProbe();
    const Bytes exact(probe.begin(), probe.end());
    EXPECT_TRUE(IsLanProbe(exact));
    Bytes longer = exact;
    longer.push_back(0);
    Bytes changed = exact;
    changed[7] ^= 1;
    // Length and content must both match: one byte more, one changed bit and one byte less are
    // each refused.
    EXPECT_FALSE(IsLanProbe(longer));
    EXPECT_FALSE(IsLanProbe(changed));
    EXPECT_FALSE(IsLanProbe(Bytes(exact.begin(), exact.end() - 1)));
    // The probe is no first datagram either: its head does not check out.
    EXPECT_NE(Check(exact, false), FirstDatagram::Identify);

    const Bytes reply = LanReply("192.168.1.20");
    // Twelve characters of two bytes each make 24, so the reply carries neither a head nor a
    // terminator.
    EXPECT_EQ(reply.size(), 24u);
    // The client's own reader decodes the reply, which ties both sides to the same format.
    EXPECT_EQ(Client::Channels::ReadLanReply(reply), "192.168.1.20");
    EXPECT_EQ((Bytes{reply[0], reply[1], reply[2], reply[3]}), (Bytes{'1', 0, '9', 0}));
}

}  // namespace
}  // namespace Net::Server::Testing
