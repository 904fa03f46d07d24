// The generator's reader of a server's TCP stream: whole frames split into records, partial frames
// kept, malformed frames stopped at with their reason.

#include <gtest/gtest.h>

#include <vector>

#include "tools/load/ServerRecords.h"

namespace LoadGenerator {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a frame as the reader expects it: four length bytes, lowest first, a check byte computed
// from them, then the body. The length counts the body alone, so a body of 9 bytes gives 9, 0, 0,
// 0, the check and 14 bytes in all.
Bytes Frame(const Bytes& body) {
    const auto n = static_cast<uint32_t>(body.size());
    Bytes out{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
              static_cast<uint8_t>(n >> 24)};
    out.push_back(HeadCheck(out.data()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Holds its own copy of a record's bytes, so the records can be compared after the reader has
// changed its buffer.
struct Seen {
    uint8_t kind, cmd;
    Bytes body;
    bool operator==(const Seen&) const = default;
};

TEST(ServerRecordsTest, SplitsWholeFramesKeepsAPartialOneAndStopsAtAMalformedOne) {
    // A record is its kind, its command, the number of length bytes, the length and the body. In J
    // 18 1 2 9 9 one length byte says 2 and the body is 9 9; D 3 0 has no length byte and an empty
    // body.
    const Bytes two = Frame({'J', 18, 1, 2, 9, 9, 'D', 3, 0});
    const Bytes next = Frame({'J', 12, 1, 1, 7});
    struct Case {
        const char* name;
        Bytes stream;
        StreamError error;
        std::vector<Seen> records;
        size_t left;
    };
    Bytes partial = two;
    // next has 5 head bytes and 5 of body; without its last byte, 9 stay in the buffer.
    partial.insert(partial.end(), next.begin(), next.end() - 1);
    Bytes badCheck = next;
    badCheck[4] ^= 1;
    // left is what remains in the buffer: whole frames are removed, a malformed one stays from its
    // head on, as with 5 + 8 = 13 for the count byte of 5.
    const std::vector<Case> cases = {
        {"two records in one frame", two, StreamError::None, {{'J', 18, {9, 9}}, {'D', 3, {}}}, 0},
        {"a partial frame stays",
         partial,
         StreamError::None,
         {{'J', 18, {9, 9}}, {'D', 3, {}}},
         next.size() - 1},
        {"a head whose check byte is wrong", badCheck, StreamError::BadHeadCheck, {}, badCheck.size()},
        {"a length past the bound",
         Bytes{0xff, 0xff, 0xff, 0x7f, HeadCheck(Bytes{0xff, 0xff, 0xff, 0x7f}.data())},
         StreamError::FrameTooLarge,
         {},
         5},
        {"a record longer than its frame", Frame({'J', 12, 1, 5, 7}), StreamError::BadRecord, {}, 10},
        {"a record count byte above four",
         Frame({'J', 12, 5, 1, 0, 0, 0, 0}),
         StreamError::BadRecord,
         {},
         13},
        {"a record kind that is neither call nor raw", Frame({'X', 12, 0}), StreamError::BadRecord, {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes in = c.stream;
        std::vector<Seen> seen;
        const StreamError error = TakeServerRecords(in, [&](const ServerRecord& r) {
            seen.push_back({r.kind, r.cmd, Bytes(r.body.begin(), r.body.end())});
        });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(seen, c.records);
        EXPECT_EQ(in.size(), c.left);
    }
}

TEST(ServerRecordsTest, AHandlerThatRefusesARecordStopsTheReadingThere) {
    const Bytes first = Frame({'J', 18, 0});
    const Bytes second = Frame({'J', 12, 0, 'D', 19, 1, 1, 5, 'J', 12, 0});
    Bytes in = first;
    in.insert(in.end(), second.begin(), second.end());
    std::vector<uint8_t> cmds;
    const StreamError error = TakeServerRecords(in, [&](const ServerRecord& r) {
        cmds.push_back(r.cmd);
        return r.cmd != 19;
    });
    // Record 12 was already handed over when 19 is refused, yet their common frame stays whole,
    // and the last record is not delivered.
    EXPECT_EQ(error, StreamError::Refused);
    EXPECT_EQ(cmds, (std::vector<uint8_t>{18, 12, 19}));
    EXPECT_EQ(in, second);  // the refused record's frame stays

    // A handler that drops its connection empties the buffer and refuses.
    in = first;
    in.insert(in.end(), second.begin(), second.end());
    EXPECT_EQ(TakeServerRecords(in,
                                [&](const ServerRecord& r) {
                                    if (r.cmd != 12) return true;
                                    // This empties the very buffer being read, so after the
                                    // refusal the reader must not remove anything from it by
                                    // earlier positions.
                                    in.clear();
                                    return false;
                                }),
              StreamError::Refused);
    EXPECT_TRUE(in.empty());
}

}  // namespace
}  // namespace LoadGenerator
