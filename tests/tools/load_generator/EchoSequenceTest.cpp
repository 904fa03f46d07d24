// The end-to-end check of numbered echoes: in order on the live connection, rising across a
// reconnection, and every kind of fault told apart.

#include <gtest/gtest.h>

#include <vector>

#include "tools/load_generator/EchoSequence.h"

namespace LoadGenerator {
namespace {

// One table row: its echoes are received in order on a freshly prepared sequence, and verdicts[i]
// is the answer expected for echoes[i].
struct Case {
    const char* name;
    std::vector<EchoNumber> echoes;  // after client 5 sent numbers 0..4 on epoch 0 and 0..2 on epoch 1
    std::vector<EchoVerdict> verdicts;
    // A skipped number moves from outstanding to lost: echoes 0 and 2 of the three sent give 1
    // lost and 0 outstanding. Gaps in the earlier epoch are not counted.
    uint64_t lost;
    // Covers the live epoch alone: after {5, 1, 0} two of its three numbers remain, while echoes
    // of epoch 0 leave the count at 3.
    uint64_t outstanding;
};

TEST(EchoSequenceTest, TellsInOrderCarriedLostLateAndForeignEchoesApart) {
    using V = EchoVerdict;
    const std::vector<Case> cases = {
        {"every echo of the live connection in order",
         {{5, 1, 0}, {5, 1, 1}, {5, 1, 2}},
         {V::InOrder, V::InOrder, V::InOrder},
         0,
         0},
        {"echoes of the earlier connection rise with gaps",
         {{5, 0, 1}, {5, 0, 3}, {5, 1, 0}},
         {V::Carried, V::Carried, V::InOrder},
         0,
         2},
        {"a skipped number on the live connection is lost",
         {{5, 1, 0}, {5, 1, 2}},
         {V::InOrder, V::Gap},
         1,
         0},
        {"a repeated echo is late", {{5, 1, 0}, {5, 1, 0}}, {V::InOrder, V::Late}, 0, 2},
        {"an earlier connection's echo below one already seen is late",
         {{5, 0, 3}, {5, 0, 2}},
         {V::Carried, V::Late},
         0,
         3},
        {"another client's echo", {{6, 1, 0}}, {V::Misrouted}, 0, 3},
        {"an epoch never opened or a number never sent",
         {{5, 2, 0}, {5, 1, 3}},
         {V::Unknown, V::Unknown},
         0,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sequence per row keeps the numbers seen in one row from changing the verdicts of
        // the next.
        EchoSequence sequence(5);
        EXPECT_EQ(sequence.NewEpoch(), 0u);
        for (int k = 0; k < 5; ++k) sequence.NextToSend();
        // Numbering restarts at 0 with the epoch, so {5, 0, 1} and {5, 1, 1} are different echoes.
        EXPECT_EQ(sequence.NewEpoch(), 1u);
        for (int k = 0; k < 3; ++k) sequence.NextToSend();
        std::vector<EchoVerdict> verdicts;
        for (const EchoNumber& echo : c.echoes) verdicts.push_back(sequence.Receive(echo));
        EXPECT_EQ(verdicts, c.verdicts);
        EXPECT_EQ(sequence.Lost(), c.lost);
        EXPECT_EQ(sequence.Outstanding(), c.outstanding);
    }
}

TEST(EchoSequenceTest, ANumberTravelsInThePayloadHeadAndAShortPayloadCarriesNone) {
    std::vector<uint8_t> payload(20, 0);
    WriteNumbered(payload, {7, 3, 0x0102030405060708ull});
    EchoNumber read;
    ASSERT_TRUE(ReadNumbered(payload, read));
    EXPECT_EQ(read.client, 7u);
    EXPECT_EQ(read.epoch, 3u);
    EXPECT_EQ(read.number, 0x0102030405060708ull);
    // 0x08 is the lowest byte of the number, so the number starts at offset 8.
    EXPECT_EQ(payload[8], 0x08);  // little-endian
    // An eight-byte number at offset 8 ends after 16 bytes, so 15 are one too few.
    EXPECT_FALSE(ReadNumbered(std::span<const uint8_t>(payload.data(), 15), read));
}

}  // namespace
}  // namespace LoadGenerator
