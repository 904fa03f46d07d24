/*
 * Checks the packed integer format of Segment2, where the byte count of an integer is stored in a
 * few bits of a shared record byte and only the significant value bytes follow. A table of worked
 * examples runs in both directions, and further tests cover rewinding, damaged input, the internal
 * bit operations and reuse through BufferPool. A field that does not fit the bits left in the
 * current record byte opens a new one at the current position, so writer and reader must use the
 * same kinds in the same order.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvertBase.h"
#include "framework/serialization/Segment2.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace Net::System {
namespace {

using Serialize::NetConvertBase;
using testing::Hex;
using testing::Over;
using testing::ToHex;
using testing::Written;

// One example: write must produce exactly hex, and readBack must consume exactly hex. Both have to
// list the same kinds in the same order, because the stream holds no type information.
struct PackedCase {
    const char* name;
    std::function<void(Segment2&)> write;
    const char* hex;
    std::function<void(Segment2&)> readBack;
};

std::vector<PackedCase> PackedCases() {
    return {
        {"u32 5, u16 300, u64 0",
         [](Segment2& s) {
             // The 32-bit count takes three bits and the 16-bit count two: 1 in bits 1-3 plus 2 in
             // bits 4-5 gives 0x11. The 64-bit count needs four bits, only three are left, so a
             // new record byte 00 follows. Zero has count 0 and no value bytes.
             s.Write(5u);
             s.Write(uint16_t{300});
             s.Write(uint64_t{0});
         },
         "11 05 2C 01 00",
         [](Segment2& s) {
             EXPECT_EQ(s.ReadUInt32(), 5u);
             EXPECT_EQ(s.ReadUInt16(), 300);
             EXPECT_EQ(s.ReadUInt64(), 0u);
         }},
        {"four 16-bit counts fill a record byte, the fifth takes a new one",
         [](Segment2& s) {
             // Two bits each, so four counts of 1 fill the byte as 01 01 01 01, which is 0x55.
             for (int i = 0; i < 5; ++i) s.Write(uint16_t{1});
         },
         "55 01 01 01 01 01 01",
         [](Segment2& s) {
             for (int i = 0; i < 5; ++i) EXPECT_EQ(s.ReadUInt16(), 1);
         }},
        {"a byte before the first integer is left alone",
         [](Segment2& s) {
             // The record byte is created where the first integer is written, not at the start of
             // the segment.
             s.Write(uint8_t{7});
             s.Write(1u);
         },
         "07 01 01",
         [](Segment2& s) {
             EXPECT_EQ(s.ReadByte(), 7);
             EXPECT_EQ(s.ReadUInt32(), 1u);
         }},
        {"string abc", [](Segment2& s) { s.Write("abc"); }, "01 03 61 62 63",
         [](Segment2& s) { EXPECT_EQ(s.ReadString(), "abc"); }},
        {"empty string", [](Segment2& s) { s.Write(""); }, "00",
         [](Segment2& s) { EXPECT_EQ(s.ReadString(), ""); }},
        {"two 32-bit counts share a byte, the third does not",
         [](Segment2& s) {
             // Two three-bit counts use six bits (1 + 8 = 09), and the remaining two are too few
             // for a third.
             for (int i = 0; i < 3; ++i) s.Write(1);
         },
         "09 01 01 01 01",
         [](Segment2& s) {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(s.ReadInt32(), 1);
         }},
        {"a 64-bit count after a 32-bit one shares the byte, a second does not",
         [](Segment2& s) {
             // Three bits plus four leave a single bit, so the second 64-bit count starts its own
             // record byte.
             s.Write(1);
             s.Write(int64_t{1});
             s.Write(int64_t{1});
         },
         "09 01 01 01 01",
         [](Segment2& s) {
             EXPECT_EQ(s.ReadInt32(), 1);
             EXPECT_EQ(s.ReadInt64(), 1);
             EXPECT_EQ(s.ReadInt64(), 1);
         }},
        {"signed and float kinds ride on the packed writers",
         [](Segment2& s) {
             // A negative int has its top bits set and takes all four value bytes.
             s.Write(-1);
             s.Write(1.0);
         },
         "44 FF FF FF FF 00 00 00 00 00 00 F0 3F",  // count 4 in bits 1-3, count 8 in bits 4-7
         [](Segment2& s) {
             EXPECT_EQ(s.ReadInt32(), -1);
             EXPECT_EQ(s.ReadDouble(), 1.0);
         }},
    };
}

TEST(Segment2Test, WorkedBytesBothDirections) {
    for (const PackedCase& c : PackedCases()) {
        SCOPED_TRACE(c.name);
        Segment2 writer(NewByteArray(64), false);
        c.write(writer);
        EXPECT_EQ(ToHex(Written(writer)), ToHex(Hex(c.hex)));
        // Reads the expected bytes, not the writer's output, so an error made alike in both
        // directions cannot cancel itself out.
        Segment2 reader = Over<Segment2>(c.hex);
        c.readBack(reader);
        // Equality here proves that record bytes and value bytes were all consumed.
        EXPECT_EQ(reader.Position(), static_cast<int32_t>(Hex(c.hex).size()));
    }
}

// The 16-bit count and the string length use five bits of record byte 0, so the 64-bit count opens
// another one at index 304, behind the text. Unless the reset also moves the record position back
// to byte 0, the first read would take its count from that late byte.
TEST(Segment2Test, FlushWithResetStartsReadingAtTheFirstRecordByte) {
    Segment2 large(NewByteArray(400), 0, 0, false);
    large.Write(uint16_t{2});
    large.Write(std::string(300, 'z'));
    large.Write(uint64_t{1} << 40);
    // Taken before Flush, since the reset moves the position away from the end.
    int32_t end = large.Position();
    large.Flush(true);
    EXPECT_EQ(large.Count(), end);
    EXPECT_EQ(large.RecordIndex(), 0);
    EXPECT_EQ(large.RecordBitIndex(), 0);
    EXPECT_EQ(large.ReadUInt16(), 2);
    EXPECT_EQ(large.ReadString(), std::string(300, 'z'));
    EXPECT_EQ(large.ReadUInt64(), uint64_t{1} << 40);
}

TEST(Segment2Test, StringLengthIsNotLimitedTo16Bits) {
    // 70000 needs three length bytes and one record byte, so 70004 of the 70010 bytes are used.
    Segment2 segment(NewByteArray(70010), false);
    std::string text(70000, 'q');
    segment.Write(text);
    segment.Flush(true);
    EXPECT_EQ(segment.ReadString(), text);
}

TEST(Segment2Test, DamagedFieldCountsAreReadAsGiven) {
    // A 32-bit field holding 7: seven bytes ORed as in the plain reader (k mod 4).
    Segment2 segment = Over<Segment2>("07 01 00 00 00 02 00 00");
    // Bytes 0 and 4 of the value both land at shift 0, so 01 and 02 combine to 3. The position
    // still moves over all seven bytes plus the record byte.
    EXPECT_EQ(segment.ReadUInt32(), 3u);
    EXPECT_EQ(segment.Position(), 8);
    // Record bytes must lie inside the array as well.
    Segment2 empty(NewByteArray(0), false);
    EXPECT_THROW(empty.ReadUInt32(), platform::IndexOutOfRangeException);
    EXPECT_THROW(empty.Write(1u), platform::IndexOutOfRangeException);
}

TEST(Segment2Test, InternalOperations) {
    Segment2 segment(NewByteArray(16), false);
    // The caller picks the width of the count field. Five and three bits fill one record byte
    // exactly: 2 + (1 << 5) = 0x22.
    segment.WriteUInt32Internal(0x1234, 5);
    segment.WriteUInt64Internal(9, 3);
    EXPECT_EQ(ToHex(Written(segment)), "22 34 12 09");  // 2 in bits 1-5, 1 in bits 6-8
    segment.Flush(true);
    // The widths are not stored, so the reader has to pass the same ones in the same order.
    EXPECT_EQ(segment.ReadUInt32Internal(5), 0x1234u);
    EXPECT_EQ(segment.ReadUInt64Internal(3), 9u);

    // A caller writing the value bytes itself.
    Segment2 manual(NewByteArray(16), false);
    // Must come before the value is stored: it makes room for the record byte, which puts AB at
    // index 1 instead of 0.
    manual.CheckRecordBitInternal(3);
    manual[manual.Position()] = 0xAB;
    manual.SetRecordBitInternal(1, 3);
    EXPECT_EQ(ToHex(Written(manual)), "01 AB");
    manual.Flush(true);
    // Three bits is the width of an ordinary 32-bit count, so the normal reader accepts the
    // hand-made field.
    EXPECT_EQ(manual.ReadUInt32(), 0xABu);

    Segment2 narrow(NewByteArray(16), false);
    EXPECT_THROW(narrow.WriteUInt32Internal(0x10000, 1), platform::ArgumentOutOfRangeException)
        << "3 bytes do not fit a 1-bit count";
    // The width is checked before anything is written, so a refused call leaves the segment
    // usable.
    EXPECT_EQ(narrow.Position(), 0);
    EXPECT_THROW(narrow.WriteUInt32Internal(1, 0), platform::ArgumentOutOfRangeException);
    // Without a preceding CheckRecordBitInternal there is no field to fill.
    EXPECT_THROW(narrow.SetRecordBitInternal(1, 3), platform::InvalidOperationException);
}

// Bits are numbered from 1 at the low end and the upper bound is exclusive: the range 4 to 6 means
// bits 4 and 5, and 2 placed there is 0x10.
TEST(Segment2Test, ByteBitHelpers) {
    uint8_t data = 0;
    NetConvertBase::SetByteBits(data, 4, 6, 2);
    EXPECT_EQ(data, 0x10);
    EXPECT_EQ(NetConvertBase::GetByteBits(0x10, 4, 6), 2);
    data = 0xFF;
    NetConvertBase::SetByteBits(data, 1, 9, 0);
    EXPECT_EQ(data, 0);
    NetConvertBase::SetByteBits(data, 5, 5, 3);
    EXPECT_EQ(data, 0) << "an empty range changes nothing";
    data = 0xFF;
    // 0xFD ends in binary 01, so bit 2 stays set and bit 3 is cleared: 0xFF becomes 0xFB.
    NetConvertBase::SetByteBits(data, 2, 4, 0xFD);  // only the low two bits of the value land
    EXPECT_EQ(data, 0xFB);
    EXPECT_EQ(NetConvertBase::GetByteBits(0xFF, 8, 9), 1);
    EXPECT_THROW(NetConvertBase::GetByteBits(0, 0, 2), platform::ArgumentOutOfRangeException);
    static_assert(NetConvertBase::GetByteBits(0x10, 4, 6) == 2);
}

TEST(Segment2Test, PoolSegmentsWriteTheSameBytesAsFreshOnes) {
    BufferPool::SetVersion(SegmentVersion::Version2);
    SegmentPtr first = BufferPool::Take(196608);
    // The version is shared state of the pool, so it is set back right after the one Take that
    // needs it.
    BufferPool::SetVersion(SegmentVersion::Version1);
    ASSERT_NE(dynamic_cast<Segment2*>(first.get()), nullptr);
    for (int i = 0; i < 40; ++i) first->Write(0xFFFFFFFFu);  // dirty the array and the record state
    // Kept for the identity check only; the pointer does not own the segment.
    Segment* dirty = first.get();
    BufferPool::Push(first);
    first.reset();

    SegmentPtr again = BufferPool::Take(196608);
    ASSERT_EQ(again.get(), dirty);
    again->Write(5u);
    again->Write(uint16_t{300});
    again->Write(uint64_t{0});
    // The last byte is the telling one. Index 4 held FF from the first use, and the new count
    // fills only four bits there, so leftovers of the old byte would show up.
    EXPECT_EQ(ToHex(Written(*again)), "11 05 2C 01 00");
    again->Dispose();
}

}  // namespace
}  // namespace Net::System
