// The receive path: TCP frames reassembled across reads with their progress, the head and digest
// checks and the PackageSize limit; the server-wide budget of held bytes; the datagram checksum; the
// record kinds, the relay commands kept undecoded and a record that runs past its frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/client/core/DefaultCodecs.h"
#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

Bytes Filled(size_t n, uint8_t value = 7) {
    return Bytes(n, value);
}

// The stream cut at the given offsets into reads.
std::vector<Bytes> Cut(const Bytes& stream, std::vector<size_t> sizes) {
    // The numbers are read lengths, not positions in the stream, and may sum to at most its
    // length. A stream of 100005 bytes with {40000, 40000, 20005} gives three reads that use it up
    // exactly.
    std::vector<Bytes> reads;
    size_t at = 0;
    for (size_t size : sizes) {
        reads.emplace_back(stream.begin() + at, stream.begin() + at + size);
        at += size;
    }
    // What the sizes leave over becomes one last read, so a case names only the cut it is about:
    // {a.size() + 3} over two frames gives two reads. Sizes that use up the stream add no empty
    // read.
    if (at < stream.size()) reads.emplace_back(stream.begin() + at, stream.end());
    return reads;
}

// One row of the reassembly table: the server's settings, the reads fed one after another, and
// what must be seen once the last of them is in.
struct TcpCase {
    std::string name;
    std::vector<Bytes> reads;
    // Has to agree with how the row's frames were built, since a digest frame carries extra bytes
    // between its head and its records.
    bool md5 = false;
    int32_t packageSize = 0x500000;
    // Body sizes of the raw records handed on, in order.
    std::vector<size_t> delivered;
    // No value means the reports are not checked, for rows whose reads are too many or too uneven
    // to matter; an empty list means that no report may come.
    std::optional<std::vector<float>> progress;
    bool linkEnded = false;
    // Text the log must hold exactly once; an empty text leaves the log unchecked.
    std::string logged;
};

// Goes into the digest of the frames built here and into server.Password; a digest matches only
// when both sides use the same number.
constexpr int32_t kPassword = 123456789;

std::vector<TcpCase> TcpCases() {
    // A 100000-byte frame body: one raw record of 99994 bytes (2 + 4 bytes of record head).
    const Bytes big = TcpFrame(Raw(NetCmd::OtherCmd, Filled(99994)));
    const Bytes a = TcpFrame(Raw(NetCmd::OtherCmd, Filled(10)));
    // Two records in one frame: both must be handed on, in their order, as 20 and then 3 bytes.
    const Bytes b = TcpFrame(Concat({Raw(NetCmd::OtherCmd, Filled(20)), Raw(NetCmd::OtherCmd, Filled(3))}));
    // Bodies of exactly 64 and 65 bytes.
    const Bytes at64 = TcpFrame(Raw(NetCmd::OtherCmd, Filled(60)));
    // The record head shrinks with the length it has to carry: 60 bytes of content make a body of
    // 64 and 61 make 65, so 4 bytes of head here, against 6 for the 99994 bytes above.
    const Bytes at65 = TcpFrame(Raw(NetCmd::OtherCmd, Filled(61)));
    Bytes badHead = a;
    // Byte 4 is the last of the five head bytes (a body of 100000 makes a stream of 100005). The
    // length before it stays intact, so the checksum alone is what fails.
    badHead[4] ^= 0x5A;
    Bytes badDigest = TcpFrame(Raw(NetCmd::OtherCmd, Filled(10)), true, kPassword);
    // The first byte after the head, where the digest begins. The head still passes its own check,
    // so the frame's length is known and the reader can go on to the next frame.
    badDigest[5] ^= 1;
    const Bytes goodDigest = TcpFrame(Raw(NetCmd::OtherCmd, Filled(4)), true, kPassword);
    // Cut into reads of 12, 2000 and the rest: the first ends 7 bytes into the digest, the second
    // inside the record, so neither may be judged before the frame is whole.
    const Bytes md5Big = TcpFrame(Raw(NetCmd::OtherCmd, Filled(5000)), true, kPassword);

    const std::vector<float> none;
    // clang-format off
    return {
        {"a large frame in three reads reports 80 percent, then is handled",
         Cut(big, {40000, 40000, 20005}), false, 0x500000, {99994}, std::vector<float>{80.0f}, false, ""},
        {"a read ending in three head bytes holds them until the next read",
         Cut(Concat({a, b}), {a.size() + 3}), false, 0x500000, {10, 20, 3}, none, false, ""},
        {"every byte in its own read",
         Cut(a, std::vector<size_t>(a.size(), 1)), false, 0x500000, {10}, std::nullopt, false, ""},
        {"a body of exactly PackageSize bytes is accepted",
         {at64}, false, 64, {60}, none, false, ""},
        {"a body one byte over PackageSize ends the link",
         {Concat({at65, a})}, false, 64, {}, none, true, "数据被拦截修改或数据量太大: size:65"},
        {"a wrong head checksum ends the link, later frames are not read",
         {Concat({badHead, a})}, false, 0x500000, {}, none, true, "CRC校验失败!"},
        {"a wrong digest drops its frame only",
         {Concat({badDigest, goodDigest})}, true, 0x500000, {4}, none, false, "MD5CRC校验失败!"},
        {"a digest frame split in its digest",
         Cut(md5Big, {12, 2000}), true, 0x500000, {5000}, std::nullopt, false, ""},
    };
    // clang-format on
}

TEST(ServerReceiveTest, TcpReassemblyTable) {
    for (const TcpCase& c : TcpCases()) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A new server for each row, so settings, held bytes and records seen do not carry over
        // from the row before.
        RecordingServer server;
        server.SetMD5CRC(c.md5);
        server.Password = kPassword;
        server.PackageSize = c.packageSize;
        std::vector<float> progress;
        server.OnRevdRTProgressHandle.Add([&](const ServerCore::PlayerPtr&, const Share::RTProgress& p) {
            progress.push_back(p.progress);
        });
        const auto client = server.Client();
        for (const Bytes& read : c.reads) server.Read(client, read);

        std::vector<size_t> delivered;
        for (const Seen& seen : server.seen) delivered.push_back(seen.body.size());
        EXPECT_EQ(delivered, c.delivered);
        if (c.progress) {
            EXPECT_EQ(progress, *c.progress);
        }
        // Separates the two kinds of failure: a bad head or size leaves no way to find the next
        // frame and ends the link, while a bad digest costs one frame and reading goes on.
        EXPECT_EQ(client->CloseReceive.load(), c.linkEnded);
        if (!c.logged.empty()) {
            EXPECT_EQ(log.Count(c.logged), 1);
        }
        // Holds for every row, whether the frame was completed, dropped or took its link down: no
        // part of a frame stays with the client, and the server's count of held bytes is back at
        // 0.
        EXPECT_EQ(client->stack, 0);
        EXPECT_EQ(server.HeldBytes(), 0);
    }
}

TEST(ServerReceiveTest, PastTheHeldBytesBudgetTheClientHoldingTheMostLosesItsLink) {
    LogCapture log;
    RecordingServer server;
    // Low enough for two unfinished frames to pass it together while neither does so alone.
    server.HeldBytesBudget = 1000;
    const auto small = server.Client(4001);
    const auto large = server.Client(4002);
    const Bytes frame = TcpFrame(Raw(NetCmd::OtherCmd, Filled(2000)));
    server.Read(small, Bytes(frame.begin(), frame.begin() + 300));
    server.Read(large, Bytes(frame.begin(), frame.begin() + 600));
    // Whole reads are counted, frame head included: 300 + 600. That is still under 1000, so both
    // links stay.
    EXPECT_EQ(server.HeldBytes(), 900);
    EXPECT_FALSE(small->CloseReceive.load() || large->CloseReceive.load());

    // The small client's next read passes the budget: the large one goes.
    server.Read(small, Bytes(frame.begin() + 300, frame.begin() + 500));
    // 900 + 200 makes 1100. At that moment large holds 600 and small 500, so large is dropped
    // although the read that passed the limit came from small.
    EXPECT_TRUE(large->CloseReceive.load());
    EXPECT_FALSE(small->CloseReceive.load());
    // The 600 bytes of the dropped client are given back at once, which leaves the 500 of small.
    EXPECT_EQ(server.HeldBytes(), 500);
    EXPECT_EQ(log.Count("断开持有最多的客户端"), 1);

    // The survivor's frame still completes; a link that ended reads nothing more.
    server.Read(small, Bytes(frame.begin() + 500, frame.end()));
    server.Read(large, Bytes(frame.begin() + 600, frame.end()));
    // These bytes would have completed a second frame, but large no longer reads, so a single
    // record arrives.
    ASSERT_EQ(server.seen.size(), 1u);
    EXPECT_EQ(server.seen[0].body.size(), 2000u);
    EXPECT_EQ(server.HeldBytes(), 0);
}

TEST(ServerReceiveTest, DatagramChecksAndRecordKinds) {
    // One serialized call serves as the body of two records, so that the same bytes can be seen
    // decoded under CallRpc and untouched under Scene.
    const Bytes call = *Share::DefaultCodecs::SerializeRpc(
        Share::RPCModel(NetCmd::CallRpc, std::string("Hit"), {platform::Boxed(5)}, true, true));
    const Bytes relay = Record('D', NetCmd::Scene, call);
    const Bytes undecodable = Record('D', NetCmd::CallRpc, Bytes{0xFF, 0xFF, 0xFF});
    const Bytes raw = Raw(NetCmd::OtherCmd, Filled(3));

    struct Case {
        std::string name;
        Bytes datagram;
        bool md5;
        std::vector<uint8_t> cmds;
        std::string logged;
    };
    Bytes badChecksum = Datagram(raw);
    // The checksum stands at the front of the datagram; the record behind it is unchanged.
    badChecksum[0] ^= 1;
    Bytes badDigest = Datagram(raw, true, kPassword);
    badDigest[3] ^= 1;
    Bytes truncated = Concat({raw, Raw(NetCmd::OtherCmd, Filled(10))});
    // Cut before the datagram is built, so the checksum covers the shortened bytes and passes. The
    // second record then announces 10 bytes with only 9 left, which the record loop itself has to
    // notice.
    truncated.resize(truncated.size() - 1);
    const std::vector<Case> cases = {
        {"a call decoded, a relay kept as it came, a raw record",
         Datagram(Concat({Record('D', NetCmd::CallRpc, call), relay, raw})),
         false,
         {NetCmd::CallRpc, NetCmd::Scene, NetCmd::OtherCmd},
         ""},
        {"a wrong checksum drops the datagram", badChecksum, false, {}, "CRC校验失败!"},
        {"a wrong digest drops the datagram", badDigest, true, {}, "MD5CRC校验失败!"},
        {"the digest form", Datagram(raw, true, kPassword), true, {NetCmd::OtherCmd}, ""},
        {"a second record of kind 0 ends the rest",
         Datagram(Concat({raw, Bytes{0, 1, 0}, raw})),
         false,
         {NetCmd::OtherCmd},
         "[可忽略]协议出错!"},
        {"a record past the end of the datagram ends it",
         Datagram(truncated),
         false,
         {NetCmd::OtherCmd},
         "数据记录超出数据包长度"},
        {"a call that does not decode is skipped",
         Datagram(Concat({undecodable, raw})),
         false,
         {NetCmd::OtherCmd},
         ""},
        {"an empty datagram", Bytes{}, false, {}, "CRC校验失败!"},
    };
    // In the rows that break off partway, the records in front of the bad one must still be
    // delivered: a fault found between records does not undo what was already handed on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingServer server;
        server.SetMD5CRC(c.md5);
        server.Password = kPassword;
        const auto client = server.Client();
        server.Datagram(client, c.datagram);
        std::vector<uint8_t> cmds;
        for (const Seen& seen : server.seen) cmds.push_back(seen.cmd);
        EXPECT_EQ(cmds, c.cmds);
        if (!c.logged.empty()) {
            EXPECT_EQ(log.Count(c.logged), 1);
        }
        if (c.name.starts_with("a call decoded")) {
            EXPECT_EQ(server.seen[0].func, "Hit");
            EXPECT_EQ(server.seen[0].pars, 1u);
            // The relay is marked kernel but has no function name, and its body equals the
            // serialized call byte for byte: the server passes it on without decoding. The raw
            // record after it is not marked kernel.
            EXPECT_TRUE(server.seen[1].kernel);
            EXPECT_TRUE(server.seen[1].func.empty());
            EXPECT_EQ(server.seen[1].body, call);
            EXPECT_FALSE(server.seen[2].kernel);
        }
    }
}

}  // namespace
}  // namespace Net::Server::Testing
