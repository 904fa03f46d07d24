/*
 * Pins the byte format of Segment, checking exact bytes on writing and exact values on reading.
 * Most values go out as a count byte followed by that many little-endian bytes, with high zero
 * bytes dropped, so zero is a lone 00. A table of cases drives the main test in both directions,
 * and the later tests cover input the writers don't produce, text repair, bounds, the cursor and
 * array sharing. A segment has one cursor for reading and writing, so tests that read back what
 * they wrote must rewind it first.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace Net::System {
namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::Decimal;
using platform::TimeSpan;
using testing::Hex;
using testing::Over;
using testing::ToHex;
using testing::Written;

// Minus one shows how a narrow enum is widened: this one goes out as four FF bytes, like an int32.
enum class SignedByteEnum : int8_t { MinusOne = -1 };
enum class ByteEnum : uint8_t { Big = 200 };
// Unlike the int8 enum, minus one here stays two bytes wide on the wire: 02 FF FF.
enum class ShortEnum : int16_t { MinusOne = -1 };
enum class IntEnum : int32_t { A = 1, B = 300 };
enum class UIntEnum : uint32_t { All = 0xFFFFFFFFu };
// The two 32-bit halves are 1 and 2, so folding them gives 3. The value read back is therefore 3
// and not Split.
enum class LongEnum : int64_t { Split = 0x0000000100000002LL };

// One value: how it is written, the exact bytes, and a check that reading the bytes gives it back.
struct EncodingCase {
    const char* name;
    std::function<void(Segment&)> write;
    // Expected bytes as hex pairs; Hex skips the spaces, which are there for reading only.
    const char* hex;
    // Must consume the whole record, because the test compares the final position with the number
    // of bytes.
    std::function<void(Segment&)> readBack;
};

// The kind is Utc on purpose: a read that gives Unspecified then shows that the kind was not
// stored.
const DateTime kSomeUtcDate(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc);

// The argument type picks the encoding, hence the explicit casts and suffixes. For example, 256 as
// int32 drops two zero bytes and becomes 02 00 01, while -1 has none to drop and takes all four.
// Bytes, bools and decimals have no count byte. A non-empty string is 02, a two-byte length, then
// its UTF-8 bytes.
std::vector<EncodingCase> EncodingCases() {
    return {
        {"zero byte", [](Segment& s) { s.Write(uint8_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadByte(), 0); }},
        {"zero u16", [](Segment& s) { s.Write(uint16_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadUInt16(), 0); }},
        {"zero i16", [](Segment& s) { s.Write(int16_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadInt16(), 0); }},
        {"zero char", [](Segment& s) { s.Write(char16_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadChar(), 0); }},
        {"zero u32", [](Segment& s) { s.Write(uint32_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadUInt32(), 0u); }},
        {"zero i32", [](Segment& s) { s.Write(int32_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadInt32(), 0); }},
        {"zero u64", [](Segment& s) { s.Write(uint64_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadUInt64(), 0u); }},
        {"zero i64", [](Segment& s) { s.Write(int64_t{0}); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadInt64(), 0); }},
        {"zero float", [](Segment& s) { s.Write(0.0f); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadFloat(), 0.0f); }},
        {"zero double", [](Segment& s) { s.Write(0.0); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadDouble(), 0.0); }},
        {"1", [](Segment& s) { s.Write(1); }, "01 01", [](Segment& s) { EXPECT_EQ(s.ReadInt32(), 1); }},
        {"255", [](Segment& s) { s.Write(255); }, "01 FF", [](Segment& s) { EXPECT_EQ(s.ReadInt32(), 255); }},
        {"256", [](Segment& s) { s.Write(256); }, "02 00 01",
         [](Segment& s) { EXPECT_EQ(s.ReadInt32(), 256); }},
        {"u16 65535", [](Segment& s) { s.Write(uint16_t{65535}); }, "02 FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadUInt16(), 65535); }},
        {"i16 -1", [](Segment& s) { s.Write(int16_t{-1}); }, "02 FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadInt16(), -1); }},
        {"char U+4E2D", [](Segment& s) { s.Write(u'\u4E2D'); }, "02 2D 4E",
         [](Segment& s) { EXPECT_EQ(s.ReadChar(), u'\u4E2D'); }},
        {"i32 -1", [](Segment& s) { s.Write(-1); }, "04 FF FF FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadInt32(), -1); }},
        {"i32 min", [](Segment& s) { s.Write(std::numeric_limits<int32_t>::min()); }, "04 00 00 00 80",
         [](Segment& s) { EXPECT_EQ(s.ReadInt32(), std::numeric_limits<int32_t>::min()); }},
        {"i64 -1", [](Segment& s) { s.Write(int64_t{-1}); }, "08 FF FF FF FF FF FF FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadInt64(), -1); }},
        {"u64 2^32", [](Segment& s) { s.Write(uint64_t{1} << 32); }, "05 00 00 00 00 01",
         [](Segment& s) { EXPECT_EQ(s.ReadUInt64(), uint64_t{1} << 32); }},
        {"float 1.0", [](Segment& s) { s.Write(1.0f); }, "04 00 00 80 3F",
         [](Segment& s) { EXPECT_EQ(s.ReadSingle(), 1.0f); }},
        {"float -0.0", [](Segment& s) { s.Write(-0.0f); }, "04 00 00 00 80",
         [](Segment& s) { EXPECT_TRUE(std::signbit(s.ReadFloat())); }},
        {"float 0.5", [](Segment& s) { s.Write(0.5f); }, "04 00 00 00 3F",
         [](Segment& s) { EXPECT_EQ(s.ReadFloat(), 0.5f); }},
        {"double 1.0", [](Segment& s) { s.Write(1.0); }, "08 00 00 00 00 00 00 F0 3F",
         [](Segment& s) { EXPECT_EQ(s.ReadDouble(), 1.0); }},
        {"double -2.5", [](Segment& s) { s.Write(-2.5); }, "08 00 00 00 00 00 00 04 C0",
         [](Segment& s) { EXPECT_EQ(s.ReadDouble(), -2.5); }},
        {"bool true", [](Segment& s) { s.Write(true); }, "01",
         [](Segment& s) { EXPECT_TRUE(s.ReadBoolean()); }},
        {"bool false", [](Segment& s) { s.Write(false); }, "00",
         [](Segment& s) { EXPECT_FALSE(s.ReadBoolean()); }},
        {"sbyte -2", [](Segment& s) { s.WriteSByte(-2); }, "FE",
         [](Segment& s) { EXPECT_EQ(s.ReadSByte(), -2); }},
        {"string abc", [](Segment& s) { s.Write("abc"); }, "02 03 00 61 62 63",
         [](Segment& s) { EXPECT_EQ(s.ReadString(), "abc"); }},
        {"empty string", [](Segment& s) { s.Write(std::string()); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadString(), ""); }},
        {"null text", [](Segment& s) { s.Write(static_cast<const char*>(nullptr)); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadString(), ""); }},
        {"chinese string", [](Segment& s) { s.Write("中文"); }, "02 06 00 E4 B8 AD E6 96 87",
         [](Segment& s) { EXPECT_EQ(s.ReadString(), "中文"); }},
        {"invalid UTF-8 out",
         [](Segment& s) {
             // The literal is split because a hex escape takes every hex digit after it, and b is
             // one. The stray FF becomes EF BF BD, so three bytes in give five out, and the length
             // written is that of the repaired text.
             s.Write(
                 std::string("a\xFF"
                             "b"));
         },
         "02 05 00 61 EF BF BD 62",
         [](Segment& s) {
             EXPECT_EQ(s.ReadString(),
                       "a\xEF\xBF\xBD"
                       "b");
         }},
        {"byte array with length",
         [](Segment& s) {
             // The element count is itself a compact integer, 01 02, unlike the length of a
             // string, which the writer keeps at two bytes.
             s.Write(std::vector<uint8_t>{7, 8});
         },
         "01 02 07 08",
         [](Segment& s) {
             EXPECT_EQ(s.ReadByteArray(), (std::vector<uint8_t>{7, 8}));
         }},
        {"byte array raw",
         [](Segment& s) {
             // Passing false leaves the element count out, so the reader has to know the size and
             // ask for two bytes.
             s.Write(std::vector<uint8_t>{7, 8}, false);
         },
         "07 08",
         [](Segment& s) {
             EXPECT_EQ(s.Read(2), (std::vector<uint8_t>{7, 8}));
         }},
        // 2024-01-02 03:04:05 is 638397614450000000 ticks = 0x08DC0B3F_7ABFC080.
        {"date-time keeps ticks, not kind", [](Segment& s) { s.Write(kSomeUtcDate); },
         "08 80 C0 BF 7A 3F 0B DC 08",
         [](Segment& s) {
             // Read once into a local, since each read moves the cursor and two values are
             // checked.
             DateTime read = s.ReadDateTime();
             EXPECT_EQ(read.Ticks(), kSomeUtcDate.Ticks());
             EXPECT_EQ(read.Kind(), DateTimeKind::Unspecified);
         }},
        {"date-time min", [](Segment& s) { s.Write(DateTime()); }, "00",
         [](Segment& s) { EXPECT_EQ(s.ReadDateTime().Ticks(), 0); }},
        {"time span 1 s", [](Segment& s) { s.Write(TimeSpan(0, 0, 1)); }, "03 80 96 98",
         [](Segment& s) { EXPECT_EQ(s.ReadTimeSpan(), TimeSpan(0, 0, 1)); }},
        {"time span -1 tick", [](Segment& s) { s.Write(TimeSpan(-1)); }, "08 FF FF FF FF FF FF FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadTimeSpan().Ticks(), -1); }},
        {"decimal 1.5", [](Segment& s) { s.Write(Decimal(15, 0, 0, false, 1)); },
         "00 00 01 00 00 00 00 00 0F 00 00 00 00 00 00 00",
         [](Segment& s) { EXPECT_EQ(s.ReadDecimal().ToString(), "1.5"); }},
        {"decimal -1", [](Segment& s) { s.Write(Decimal(-1)); },
         "00 00 00 80 00 00 00 00 01 00 00 00 00 00 00 00",
         [](Segment& s) { EXPECT_EQ(s.ReadDecimal(), Decimal(-1)); }},
        {"decimal word order flags hi lo mid", [](Segment& s) { s.Write(Decimal::FromRawBits(1, 2, 3, 0)); },
         "00 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00",
         [](Segment& s) {
             // The raw bits are given as low, mid, high and flags, but travel as flags, high, low,
             // mid. Three different words make a swap visible.
             Decimal d = s.ReadDecimal();
             EXPECT_EQ(d.Lo(), 1u);
             EXPECT_EQ(d.Mid(), 2u);
             EXPECT_EQ(d.Hi(), 3u);
         }},
        {"enum int8 sign-extends", [](Segment& s) { s.Write(SignedByteEnum::MinusOne); }, "04 FF FF FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadEnum<SignedByteEnum>(), SignedByteEnum::MinusOne); }},
        {"enum uint8", [](Segment& s) { s.Write(ByteEnum::Big); }, "01 C8",
         [](Segment& s) { EXPECT_EQ(s.ReadEnum<ByteEnum>(), ByteEnum::Big); }},
        {"enum int16 zero-extends", [](Segment& s) { s.Write(ShortEnum::MinusOne); }, "02 FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadEnum<ShortEnum>(), ShortEnum::MinusOne); }},
        {"enum int32", [](Segment& s) { s.Write(IntEnum::B); }, "02 2C 01",
         [](Segment& s) { EXPECT_EQ(s.ReadEnum<IntEnum>(), IntEnum::B); }},
        {"enum uint32", [](Segment& s) { s.Write(UIntEnum::All); }, "04 FF FF FF FF",
         [](Segment& s) { EXPECT_EQ(s.ReadEnum<UIntEnum>(), UIntEnum::All); }},
        {"enum int64 folds the words", [](Segment& s) { s.Write(LongEnum::Split); }, "01 03",
         [](Segment& s) { EXPECT_EQ(static_cast<int64_t>(s.ReadEnum<LongEnum>()), 3); }},
    };
}

// Writing and reading are checked separately against the same expected bytes, so an error made in
// both directions can't cancel itself out.
TEST(SegmentEncodingTest, WorkedBytesBothDirections) {
    for (const EncodingCase& c : EncodingCases()) {
        SCOPED_TRACE(c.name);
        // Larger than any record in the table, so no case fails for lack of room.
        Segment writer(NewByteArray(64), false);
        c.write(writer);
        // Both sides pass through ToHex so that a mismatch prints as readable hex and spacing in
        // the table doesn't matter.
        EXPECT_EQ(ToHex(Written(writer)), ToHex(Hex(c.hex)));

        // Reads the expected bytes and not what the writer produced, so a failed write doesn't
        // spoil the read check.
        Segment reader = Over(c.hex);
        c.readBack(reader);
        EXPECT_EQ(reader.Position(), static_cast<int32_t>(Hex(c.hex).size())) << "every byte consumed";
    }
}

// A reader follows the count byte it finds, even one that the matching writer would not produce.
// The cursor moves by one plus that count, which keeps the next record aligned.
TEST(SegmentEncodingTest, ReadersAcceptAnyCountByte) {
    // Count 3 for a two-byte type: 01 and 02 form 0x0201, 03 is skipped, and the cursor ends at 1
    // + 3.
    Segment wide16 = Over("03 01 02 03");
    EXPECT_EQ(wide16.ReadUInt16(), 0x0201);
    EXPECT_EQ(wide16.Position(), 4);

    Segment fifthByte = Over("05 01 00 00 00 02");
    EXPECT_EQ(fifthByte.ReadUInt32(), 3u);  // the fifth byte is ORed in at bit 0
    EXPECT_EQ(fifthByte.Position(), 6);

    // The same wrap-around for eight-byte values: the ninth byte, 02, lands on the low byte 01,
    // giving 3.
    Segment ninthByte = Over("09 01 00 00 00 00 00 00 00 02");
    EXPECT_EQ(ninthByte.ReadUInt64(), 3u);

    // The same bytes are read at two widths: as int64 they are 2^32 - 1, as int32 they are -1. A
    // reader must therefore use the width of the writer.
    Segment minusOne32 = Over("04 FF FF FF FF");
    EXPECT_EQ(minusOne32.ReadInt64(), 4294967295LL);  // nothing is sign-extended across widths
    minusOne32.SetPosition(0);
    EXPECT_EQ(minusOne32.ReadInt32(), -1);

    // A bool is not "anything but zero": the byte 2 reads as false.
    Segment two = Over("02");
    EXPECT_FALSE(two.ReadBoolean());

    // The length may also come as a single byte, although the writer uses two.
    Segment shortCount = Over("01 03 61 62 63");
    EXPECT_EQ(shortCount.ReadString(), "abc");

    // An explicit zero length is another form of the empty string besides the lone 00, and all
    // three bytes must be consumed.
    Segment zeroLength = Over("02 00 00");
    EXPECT_EQ(zeroLength.ReadString(), "");
    EXPECT_EQ(zeroLength.Position(), 3);
}

// Pins how many replacement characters each kind of damage gives: a truncated sequence gives one
// for the whole, while the overlong form and the surrogate give one for each byte.
TEST(SegmentEncodingTest, InvalidUtf8InIsReplaced) {
    struct Case {
        const char* hex;
        std::string text;
    } cases[] = {
        {"02 03 00 61 FF 62",
         "a\xEF\xBF\xBD"
         "b"},                                                          // stray byte
        {"02 02 00 E4 B8", "\xEF\xBF\xBD"},                             // truncated sequence
        {"02 02 00 C0 80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong form
        {"02 03 00 ED A0 80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        Segment reader = Over(c.hex);
        EXPECT_EQ(reader.ReadString(), c.text);
    }
}

// The segment decides itself whether a text is well-formed (and then copies it unchanged); wherever it
// does, the platform's decoder must agree, or bad bytes would reach the wire. Every one- and two-byte
// text, and three- and four-byte texts over the bytes where the rules change, after an ASCII run that
// takes the eight-byte path.
TEST(SegmentEncodingTest, WellFormedTextAgreesWithThePlatformDecoder) {
    // Values on both sides of each UTF-8 boundary. C0 and C1 are never valid leads, E0 needs a
    // second byte from A0, ED allows up to 9F, F0 starts at 90, F4 stops at 8F, and F5 and above
    // are invalid. The 25 values make 390625 four-byte texts.
    const uint8_t edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                             0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    auto check = [](const std::string& text) {
        // The count starts at 0, so what Flush makes of it comes from the write alone.
        Segment segment(NewByteArray(64), 0, 0, false);
        segment.Write(std::string_view(text));
        // Raises the count to the written position, then puts the cursor back at the start for the
        // read.
        segment.Flush(true);
        // ASSERT returns from the lambda only, so the loops go on to the next text after a
        // failure.
        ASSERT_EQ(segment.ReadString(), platform::ReplaceInvalidUtf8(text))
            << testing::ToHex(std::vector<uint8_t>(text.begin(), text.end()));
    };
    for (int a = 1; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        // Braces make a text of these two bytes; parentheses would mean a repeat count and a
        // character, as in the line above.
        for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
    }
    for (uint8_t a : edges) {
        for (uint8_t b : edges) {
            for (uint8_t c : edges) {
                check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                for (uint8_t d : edges) {
                    // Eight digits come first, so the four bytes under test start right after a
                    // full ASCII word.
                    check("01234567" + std::string{static_cast<char>(a), static_cast<char>(b),
                                                   static_cast<char>(c), static_cast<char>(d)});
                }
            }
        }
    }
}

// The two length bytes set the limit. The check has to come before the first byte is stored, or a
// refused string would leave half a record behind.
TEST(SegmentEncodingTest, LongestStringFitsAndOneMoreByteRaisesBeforeWriting) {
    // Room for well over the limit, so the exception below can't come from the size of the array.
    Segment segment(NewByteArray(70000), false);
    std::string longest(Segment::MaxStringBytes, 'x');
    segment.Write(longest);
    // Three bytes of head: the count byte and the two length bytes, which are both FF at the
    // limit.
    EXPECT_EQ(segment.Position(), 3 + Segment::MaxStringBytes);
    EXPECT_EQ((*segment.Buffer())[1], 0xFF);
    EXPECT_EQ((*segment.Buffer())[2], 0xFF);
    segment.SetPosition(0);
    EXPECT_EQ(segment.ReadString(), longest);

    Segment fresh(NewByteArray(70000), false);
    EXPECT_THROW(fresh.Write(std::string(Segment::MaxStringBytes + 1, 'x')),
                 platform::ArgumentOutOfRangeException);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ((*fresh.Buffer())[0], 0) << "nothing written";
}

// The array itself is the boundary, and crossing it must raise an exception for each kind of
// access.
TEST(SegmentEncodingTest, EveryWriteAndReadStaysInsideTheArray) {
    // Each write needs more than the four bytes available. The string, for example, needs 3 for
    // its head and 4 for its text.
    const std::vector<std::pair<const char*, std::function<void(Segment&)>>> writes = {
        {"byte at the end",
         [](Segment& s) {
             // Position 4 is one past the last byte, so even a single byte doesn't fit.
             s.SetPosition(4);
             s.Write(uint8_t{1});
         }},
        {"u32 needs 5", [](Segment& s) { s.Write(0x01020304u); }},
        {"u64 needs 9", [](Segment& s) { s.Write(~uint64_t{0}); }},
        {"decimal needs 16", [](Segment& s) { s.Write(Decimal(1)); }},
        {"string head and text", [](Segment& s) { s.Write("abcd"); }},
        {"raw bytes", [](Segment& s) { s.Write(std::vector<uint8_t>(5), false); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // A new array for each case, so that a failed write can't influence the next one.
        Segment small(NewByteArray(4), false);
        EXPECT_THROW(write(small), platform::IndexOutOfRangeException);
    }

    const std::vector<std::pair<const char*, std::function<void(Segment&)>>> reads = {
        {"empty", [](Segment& s) { s.ReadByte(); }},
        {"count byte past the end", [](Segment& s) { s.ReadUInt32(); }},
        {"string length past the end", [](Segment& s) { s.ReadString(); }},
        {"decimal", [](Segment& s) { s.ReadDecimal(); }},
        {"raw", [](Segment& s) { s.Read(3); }},
        {"view", [](Segment& s) { s.ReadAS(3); }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        Segment truncated = Over("02 FF");  // a 16-bit value or a string length that is cut off
        // Compared as a string_view because == on two char pointers compares addresses. Position 2
        // is the end of the two bytes.
        truncated.SetPosition(std::string_view(name) == "empty" ? 2 : 0);
        EXPECT_THROW(read(truncated), platform::IndexOutOfRangeException);
    }

    // SetPosition accepts a negative value without complaint; the check comes when a byte is
    // accessed.
    Segment negative(NewByteArray(4), false);
    negative.SetPosition(-1);
    EXPECT_THROW(negative.Write(uint8_t{1}), platform::IndexOutOfRangeException);
    EXPECT_THROW(negative[4], platform::IndexOutOfRangeException);
    EXPECT_THROW(negative[-1], platform::IndexOutOfRangeException);
    // A negative size is reported as an overflow, not as a bad index.
    EXPECT_THROW(negative.Read(-1), platform::OverflowException);
}

// Ticks are checked on reading, at both sides of the upper limit.
TEST(SegmentEncodingTest, DateTimeOutsideTheValidRangeRaises) {
    // Minus one tick, with all 64 bits set, must not turn into a date.
    Segment minusOne = Over("08 FF FF FF FF FF FF FF FF");
    EXPECT_THROW(minusOne.ReadDateTime(), platform::ArgumentOutOfRangeException);

    Segment segment(NewByteArray(16), false);
    // One tick past the maximum. The cast comes before the addition so that the sum is made in
    // unsigned arithmetic.
    segment.Write(static_cast<uint64_t>(DateTime::MaxTicks) + 1);
    segment.SetPosition(0);
    EXPECT_THROW(segment.ReadDateTime(), platform::ArgumentOutOfRangeException);
    // Rewinds so that the next write replaces the refused value. The maximum itself is still
    // accepted.
    segment.SetPosition(0);
    segment.Write(static_cast<uint64_t>(DateTime::MaxTicks));
    segment.SetPosition(0);
    EXPECT_EQ(segment.ReadDateTime(), DateTime::MaxValue());
}

// Offset, Count and Position are indexes into the array, not distances from the offset. That is
// why offset 2 and count 10 print as size 8, while Length reports the whole array, 16.
TEST(SegmentEncodingTest, CursorExtentAndCopyingOut) {
    Segment segment(NewByteArray(16), 2, 10, false);
    EXPECT_EQ(segment.Offset(), 2);
    EXPECT_EQ(segment.Position(), 2);
    EXPECT_EQ(segment.Length(), 16);
    EXPECT_EQ(segment.ToString(), "byte[16] index:2 count:10 size:8");

    segment.SetPosition(5);
    segment.Flush(false);
    EXPECT_EQ(segment.Count(), 10) << "Position below Count leaves both";
    EXPECT_EQ(segment.Position(), 5);
    // The rewind goes to the offset, 2, and not to the start of the array.
    segment.Flush(true);
    EXPECT_EQ(segment.Position(), 2);

    // Past the count of 10, so Flush moves the count up to 12.
    segment.SetPosition(12);
    segment.Flush(false);
    EXPECT_EQ(segment.Count(), 12);
    // Shortening pulls the cursor back from 12 to 4, so it doesn't stay beyond the new end.
    segment.SetLength(4);
    EXPECT_EQ(segment.Count(), 4);
    EXPECT_EQ(segment.Position(), 4);
    segment.SetPositionLength(7);
    EXPECT_EQ(segment.Count(), 7);
    EXPECT_EQ(segment.Position(), 7);

    Segment plain(NewByteArray(8), 0, 0, false);
    plain.Write(300);
    // Copying out leaves the cursor at 3, so the bool written next is appended as the fourth byte.
    std::vector<uint8_t> copy = plain.ToArray(true, false);
    EXPECT_EQ(copy, Hex("02 2C 01"));
    EXPECT_EQ(plain.Position(), 3) << "not pool-owned: still usable";
    plain.Write(true);
    EXPECT_EQ(plain.ToArray(), Hex("02 2C 01 01"));

    Segment closed(NewByteArray(8), false);
    // Closing drops the array but not the count, hence 0 bytes with count 8. Later reads raise a
    // null reference, not an index error.
    closed.Close();
    EXPECT_EQ(closed.ToString(), "byte[0] index:0 count:8 size:8");
    EXPECT_THROW(closed.ReadByte(), platform::NullReferenceException);

    EXPECT_THROW(Segment(nullptr, false), platform::NullReferenceException);
}

// ReadAS hands out a window on the same array, so a write through the view changes the segment
// too.
TEST(SegmentEncodingTest, ViewsShareTheArray) {
    Segment segment = Over("01 02 03 04");
    // Moves to index 1, so the view has a start other than zero and mixed-up indexes would show.
    segment.ReadByte();
    ArraySegment view = segment.ReadAS(2);
    EXPECT_EQ(segment.Position(), 3);
    EXPECT_EQ(view.Position(), 1);
    EXPECT_EQ(view.Length(), 2);
    // Indexes count from the start of the view: view[0] is array byte 1, and view[3] would be byte
    // 4, past the end.
    EXPECT_EQ(view[0], 2);
    EXPECT_EQ(view[1], 3);
    EXPECT_EQ(view[2], 4) << "checked against the array only";
    EXPECT_THROW(view[3], platform::IndexOutOfRangeException);
    view[0] = 9;
    EXPECT_EQ(segment[1], 9);
    // Gives back the whole underlying array, not just the two bytes of the view.
    EXPECT_EQ(view.ToByteArray(), segment.Buffer());

    ArraySegment whole(segment.Buffer());
    EXPECT_EQ(whole.Length(), 4);
    EXPECT_EQ(segment.ToByteArray(), segment.Buffer()) << "the conversion does not copy";
}

TEST(SegmentEncodingTest, RawWritesWithRanges) {
    Segment segment(NewByteArray(8), false);
    std::vector<uint8_t> source = {1, 2, 3, 4};
    // Start 1 and length 2 select 02 03. This form writes no count in front.
    segment.Write(source, 1, 2);
    EXPECT_EQ(Written(segment), Hex("02 03"));
    // 3 + 2 exceeds the four source bytes. Nothing is written, as the next comparison shows.
    EXPECT_THROW(segment.Write(source, 3, 2), platform::ArgumentOutOfRangeException);
    // A vector of int8 does carry its count: 01 01 for one element, then FF.
    segment.Write(std::vector<int8_t>{-1});
    EXPECT_EQ(Written(segment), Hex("02 03 01 01 FF"));
    const char raw[] = {'x', 'y'};
    // The length is passed in, so the characters need no terminating zero and get no string head.
    segment.Write(raw, 2);
    EXPECT_EQ(Written(segment), Hex("02 03 01 01 FF 78 79"));
}

}  // namespace
}  // namespace Net::System
