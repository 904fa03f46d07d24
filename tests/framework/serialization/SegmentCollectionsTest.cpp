/*
 * Tests how Segment and Segment2 write and read arrays, lists and other collections: a count
 * first, then the elements. Each kind can be reached by typed calls or through dispatchers that
 * pick the element type at run time from a Boxed value or a TypeInfo, and the tests require both
 * routes to agree byte for byte. Other tests cover refused types, enumerations of several widths,
 * and counts larger than the record can hold. Run-time calls look types up in the registry, so the
 * fixture registers the test types before each test body runs.
 */
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/serialization/Segment.h"
#include "framework/serialization/Segment2.h"
#include "framework/serialization/binding/BaseBind.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace SerializationTests {

// The value 300 needs two bytes on the wire, where One needs a single byte.
enum class Colour : int32_t { One = 1, Big = 300 };
enum class Small : uint8_t { Five = 5 };
// Tiny and Wide are not registered below, so they serve the typed calls only. Tiny covers sign
// extension, and Wide a value above the signed 16-bit range.
enum class Tiny : int8_t { Minus = -5 };
enum class Wide : uint16_t { Big = 40000 };

// Stands for any class that is no primitive kind; the dispatchers have to refuse collections of
// it.
struct TestRecord {
    int32_t id = 0;
};

// Registered once per test process, after the built-in types.
void RegisterTypes() {
    static std::once_flag once;
    // SetUp calls this function for each test, but the registry outlives them all, so the work is
    // guarded to run once.
    std::call_once(once, [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("SerializationTests");
        platform::RegisterEnum<Colour>(module, "SerializationTests.Colour", {{"One", 1}, {"Big", 300}});
        platform::RegisterEnum<Small>(module, "SerializationTests.Small", {{"Five", 5}});
        platform::RegisterList<platform::List<Colour>>();
        platform::RegisterList<platform::List<Small>>();
        platform::TypeBuilder<TestRecord>::Class(module, "SerializationTests.TestRecord")
            .Field(PLATFORM_MEMBER(TestRecord, id))
            .Done();
        platform::RegisterArray<std::vector<std::shared_ptr<TestRecord>>>();
        platform::RegisterList<platform::List<std::shared_ptr<TestRecord>>>();
        // Registered here so that TimeSpan collections can be boxed and passed through the
        // run-time dispatchers like the other kinds.
        platform::RegisterArray<std::vector<platform::TimeSpan>>();
        platform::RegisterList<platform::List<platform::TimeSpan>>();
    });
}

}  // namespace SerializationTests

namespace Net::System {
namespace {

using platform::Boxed;
using platform::List;
using platform::TimeSpan;
using platform::TypeOf;
using SerializationTests::Colour;
using SerializationTests::Small;
using SerializationTests::TestRecord;
using SerializationTests::Tiny;
using SerializationTests::Wide;
using testing::Hex;
using testing::Over;
using testing::ToHex;
using testing::Written;

class SegmentCollectionsTest : public ::testing::Test {
protected:
    void SetUp() override { SerializationTests::RegisterTypes(); }

    // Built anew for each test, so the position starts at 0, which the byte comparisons and the
    // "nothing written" check rely on.
    Segment writer_{NewByteArray(256), false};
};

TEST_F(SegmentCollectionsTest, WorkedCollectionBytes) {
    // An empty collection is just the count 0, and a zero integer is a single length byte 00 with
    // no value bytes.
    writer_.Write(List<int32_t>{});
    EXPECT_EQ(ToHex(Written(writer_)), "00");
    Segment empty = Over("00");
    List<int32_t> read = empty.ReadInt32List();
    EXPECT_TRUE(read.empty());

    Segment colours(NewByteArray(64), false);
    // 01 02 is the count 2, 01 01 is One, and 02 2C 01 is 300 with its low byte first. Each
    // integer carries its own length byte.
    colours.WriteList(Boxed::From(List<Colour>{Colour::One, Colour::Big}));
    EXPECT_EQ(ToHex(Written(colours)), "01 02 01 01 02 2C 01");
    Segment typed(NewByteArray(64), false);
    typed.Write(List<Colour>{Colour::One, Colour::Big});
    EXPECT_EQ(Written(typed), Written(colours)) << "typed and run-time writers agree";
    Segment colourReader = Over("01 02 01 01 02 2C 01");
    // ReadList takes the element type and returns a list of it, whereas ReadGeneric expects the
    // type of the whole collection.
    Boxed list = colourReader.ReadList(TypeOf<Colour>());
    EXPECT_EQ(list.Get<List<Colour>>(), (List<Colour>{Colour::One, Colour::Big}));

    Segment bools(NewByteArray(64), false);
    // Only the count has a length byte; each bool is one raw byte.
    bools.WriteArray(Boxed::From(std::vector<bool>{true, false, true}));
    EXPECT_EQ(ToHex(Written(bools)), "01 03 01 00 01");

    Segment strings(NewByteArray(64), false);
    // After the count, "a" is 02 01 00 61 with a full 16-bit length, while the empty string
    // shrinks to a single 00.
    strings.WriteArray(Boxed::From(std::vector<std::string>{"a", ""}));
    EXPECT_EQ(ToHex(Written(strings)), "01 02 02 01 00 61 00");
    Segment stringReader = Over("01 02 02 01 00 61 00");
    EXPECT_EQ(stringReader.ReadStringArray(), (std::vector<std::string>{"a", ""}));
}

// Every kind through each dispatcher: run-time written, then read back by the typed and run-time readers.
template <class E>
void RoundTripKind(const std::vector<E>& values) {
    // Names the element type in failure messages, since sixteen instantiations share these lines.
    SCOPED_TRACE(TypeOf<E>()->FullName());
    Segment array(NewByteArray(512), false);
    array.WriteArray(Boxed::From(values));
    Segment list(NewByteArray(512), false);
    list.WriteList(Boxed::From(List<E>(values)));
    Segment generic(NewByteArray(512), false);
    generic.WriteGeneric(Boxed::From(List<E>(values)));
    // With all three outputs equal, reading back one of them is enough for the rest of the
    // function.
    EXPECT_EQ(Written(array), Written(list));
    EXPECT_EQ(Written(array), Written(generic));

    // Each reader starts over on the same bytes, so the position has to be rewound every time.
    array.SetPosition(0);
    EXPECT_EQ(array.ReadArrayOf<E>(), values);
    // TimeSpan skips this block because reading an array by its type is refused, as a later test
    // shows. ReadArrayOf and ReadGeneric do support it and stay outside.
    if constexpr (!std::is_same_v<E, TimeSpan>) {
        array.SetPosition(0);
        EXPECT_EQ(array.ReadArray(TypeOf<E>()).template Get<std::vector<E>>(), values);
        array.SetPosition(0);
        EXPECT_EQ(array.ReadList(TypeOf<E>()).template Get<List<E>>(), List<E>(values));
        array.SetPosition(0);
        EXPECT_EQ(array.ReadArray<E>(), values);
    }
    array.SetPosition(0);
    const platform::TypeInfo* listType = TypeOf<List<E>>();
    EXPECT_EQ(array.ReadGeneric(listType).template Get<List<E>>(), List<E>(values));
    // Checks that the last reader stopped exactly at the end of the collection.
    EXPECT_EQ(array.Position(), static_cast<int32_t>(Written(list).size()));
}

// The values favour zero, negatives and range ends because the encoded length depends on the
// value.
TEST_F(SegmentCollectionsTest, EveryKindRoundTripsThroughTheDispatchers) {
    RoundTripKind<uint8_t>({0, 7, 255});
    RoundTripKind<int8_t>({-128, 0, 127});
    RoundTripKind<bool>({true, false});
    RoundTripKind<int16_t>({-1, 0, 300});
    RoundTripKind<uint16_t>({0, 65535});
    RoundTripKind<char16_t>({u'a', u'\u4E2D'});
    // In the 32-bit form -1 takes four value bytes and 0 takes none, so this list crosses both
    // extremes.
    RoundTripKind<int32_t>({-1, 0, 1 << 30});
    RoundTripKind<uint32_t>({0, 0xFFFFFFFFu});
    RoundTripKind<float>({-0.0f, 1.5f});
    RoundTripKind<int64_t>({INT64_MIN, 0, 42});
    RoundTripKind<uint64_t>({~uint64_t{0}, 1});
    RoundTripKind<double>({3.25, -1e300});
    RoundTripKind<platform::DateTime>({platform::DateTime(2000, 2, 29), platform::DateTime()});
    RoundTripKind<platform::Decimal>({platform::Decimal(-7), platform::Decimal(15, 0, 0, false, 1)});
    RoundTripKind<std::string>({"", "中文", "x"});
    RoundTripKind<TimeSpan>({TimeSpan(-1), TimeSpan(0, 0, 1)});
}

// A refusal must come before the count is written; otherwise a caller that catches the exception
// would go on with a misaligned stream.
TEST_F(SegmentCollectionsTest, UnsupportedValuesRaiseBeforeWriting) {
    auto records = List<std::shared_ptr<TestRecord>>{std::make_shared<TestRecord>()};
    Boxed boxedRecords = Boxed::From(records);
    const std::string expected = "错误!基类不能序列化这个类:" + boxedRecords.ToString();

    // Uses try and catch instead of EXPECT_THROW so that the message can be compared as well.
    try {
        writer_.WriteGeneric(boxedRecords);  // used to write nothing and misalign the stream
        FAIL() << "WriteGeneric of records must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    try {
        writer_.WriteList(boxedRecords);
        FAIL() << "WriteList of records must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    // Refused even though it is empty: the element type decides, not the elements.
    Boxed recordArray = Boxed::From(std::vector<std::shared_ptr<TestRecord>>{});
    EXPECT_THROW(writer_.WriteArray(recordArray), platform::Exception);
    EXPECT_THROW(writer_.WriteArray(Boxed()), platform::Exception);
    EXPECT_THROW(writer_.WriteGeneric(Boxed()), platform::Exception);
    // Null is rejected by all of these writers, but WriteList raises its own exception type for
    // it.
    EXPECT_THROW(writer_.WriteList(Boxed()), platform::NullReferenceException);
    EXPECT_THROW(writer_.WriteList(Boxed::From(std::vector<int32_t>{1})), platform::IndexOutOfRangeException)
        << "an array has no type argument";
    // A single TimeSpan is refused, although arrays and lists of it can be written.
    EXPECT_THROW(writer_.WriteValue(TimeSpan(5)), platform::Exception);
    EXPECT_THROW(writer_.WriteValue(Boxed()), platform::Exception);
    EXPECT_THROW(writer_.WriteValue(Boxed::From(std::make_shared<TestRecord>())), platform::Exception);
    EXPECT_EQ(writer_.Position(), 0) << "nothing written by any failed call";
}

TEST_F(SegmentCollectionsTest, ValuesByRunTimeType) {
    writer_.WriteValue(Boxed::From(int32_t{-1}));
    writer_.WriteValue(Boxed::From(std::string("ab")));
    writer_.WriteValue(Boxed::From(Small::Five));
    writer_.WriteValue(Colour::Big);
    writer_.WriteValue(true);
    // Split by value: 04 FF FF FF FF is -1, 02 02 00 61 62 is "ab", 01 05 is Five, 02 2C 01 is
    // Big, and the final 01 is the bool.
    EXPECT_EQ(ToHex(Written(writer_)), "04 FF FF FF FF 02 02 00 61 62 01 05 02 2C 01 01");

    writer_.SetPosition(0);
    EXPECT_EQ(writer_.ReadValue(TypeOf<int32_t>()).Get<int32_t>(), -1);
    EXPECT_EQ(writer_.ReadValue<std::string>(), "ab");
    int32_t before = writer_.Position();
    // Small has an 8-bit base but is written in the 32-bit form, so the read must consume the
    // length byte and the value byte.
    Boxed small = writer_.ReadValue(TypeOf<Small>());
    EXPECT_EQ(small.Get<Small>(), Small::Five);
    EXPECT_EQ(writer_.Position(), before + 2) << "the 32-bit form is read whole";
    EXPECT_EQ(writer_.ReadValue<Colour>(), Colour::Big);
    before = writer_.Position();
    // The run-time reader answers null and the typed one a default value. Neither consumes
    // anything, so the bool behind them is still read correctly.
    EXPECT_TRUE(writer_.ReadValue(TypeOf<TimeSpan>()).IsNull());
    EXPECT_EQ(writer_.ReadValue<TimeSpan>(), TimeSpan());
    EXPECT_EQ(writer_.Position(), before) << "a type without a kind reads nothing";
    EXPECT_TRUE(writer_.ReadValue(TypeOf<bool>()).Get<bool>());
}

TEST_F(SegmentCollectionsTest, ReadersByRunTimeTypeRejectWhatTheyCannotBuild) {
    // The bytes are a valid array of one zero time span, so a failure can only come from the type.
    Segment timeSpans = Over("01 01 00");
    try {
        timeSpans.ReadArray(TypeOf<TimeSpan>());
        FAIL() << "time-span arrays are not read by type";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), "错误!基类不能序列化这个类:System.TimeSpan");
    }
    EXPECT_THROW(timeSpans.ReadArray<TimeSpan>(), platform::Exception);
    EXPECT_EQ(timeSpans.Position(), 0) << "rejected before reading";
    // Works on the same segment without rewinding, because the refused calls had not moved the
    // position.
    EXPECT_EQ(timeSpans.ReadTimeSpanArray(), std::vector<TimeSpan>{TimeSpan(0)});

    Segment records = Over("01 05 00 00");
    try {
        records.ReadGeneric(TypeOf<List<std::shared_ptr<TestRecord>>>());
        FAIL() << "records are not a primitive kind";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), "不是基础类型! 请联系作者解决!");
    }
    // In contrast to ReadArray, ReadGeneric reads the count before it looks at the element kind.
    // After this failure the segment is no longer at the start of the collection.
    EXPECT_EQ(records.Position(), 2) << "the count is consumed first";

    Segment notCollection = Over("00");
    EXPECT_THROW(notCollection.ReadGeneric(TypeOf<int32_t>()), platform::InvalidCastException);

    // The bytes are well formed, and the typed ReadList<Small> accepts this layout. Only the
    // run-time reader is restricted.
    Segment smallList = Over("01 01 05");
    EXPECT_THROW(smallList.ReadList(TypeOf<Small>()), platform::InvalidCastException)
        << "only enumerations over a signed 32-bit integer";
}

TEST_F(SegmentCollectionsTest, HugeAndNegativeCountsFailCleanly) {
    // Count 2^31 (arrives as a negative signed count): lists and collections come back empty and read
    // nothing more, arrays cannot be made.
    Segment top = Over("04 00 00 00 80");
    EXPECT_TRUE(top.ReadInt32Generic<std::vector<int32_t>>().empty());
    // All five bytes of the count are consumed, and nothing after them.
    EXPECT_EQ(top.Position(), 5);
    top.SetPosition(0);
    EXPECT_TRUE(top.ReadStringList().empty());
    top.SetPosition(0);
    EXPECT_TRUE(top.ReadGeneric(TypeOf<List<int32_t>>()).Get<List<int32_t>>().empty());
    top.SetPosition(0);
    // A list with a negative count can come back empty, but an array needs a real size, so the
    // reader raises an exception.
    EXPECT_THROW(top.ReadInt32Array(), platform::OverflowException);

    // Counts larger than the bytes left: refused before anything is allocated for them.
    const char* huge = "04 FF FF FF 7F 01 01";
    // Covers typed and run-time readers alike, since the bound has to hold on each route. The
    // count here is 2147483647 with two bytes left.
    const std::vector<std::pair<const char*, std::function<void(Segment&)>>> readers = {
        {"bytes", [](Segment& s) { s.ReadByteArray(); }},
        {"ints", [](Segment& s) { s.ReadInt32Array(); }},
        {"strings", [](Segment& s) { s.ReadStringArray(); }},
        {"int list", [](Segment& s) { s.ReadInt64List(); }},
        {"generic set", [](Segment& s) { s.ReadUInt16Generic<std::set<uint16_t>>(); }},
        {"run-time array", [](Segment& s) { s.ReadArray(TypeOf<double>()); }},
        {"run-time collection", [](Segment& s) { s.ReadGeneric(TypeOf<List<std::string>>()); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        // A new segment for each reader, because a failed read may already have consumed the
        // count.
        Segment segment = Over(huge);
        EXPECT_THROW(read(segment), platform::IndexOutOfRangeException);
    }
    // The bytes left would do for two elements of one byte each. The check has to use the real
    // element size, 16 bytes per decimal.
    Segment decimals = Over("01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_THROW(decimals.ReadDecimalArray(), platform::IndexOutOfRangeException)
        << "two decimals need 32 bytes";

    Segment2 packed = Over<Segment2>("01 FF 7F 00");  // count 255 packed, then two bytes
    // Even a packed zero costs three bits here, so 255 elements cannot fit into the bits and bytes
    // that remain.
    EXPECT_THROW(packed.ReadInt32Array(), platform::IndexOutOfRangeException);
}

// Every typed reader of an enumeration collection reads each element in the 32-bit form the writers
// use, whatever the underlying width (an 8-bit enumeration used to read its elements as raw bytes).
template <class E>
void ExpectEnumsReadBack(const std::vector<E>& values, const std::string& hex) {
    SCOPED_TRACE(hex);
    Segment out(NewByteArray(64), 0, 0, false);
    out.Write(values);
    // The text is compared as it stands, so callers must pass hex exactly as ToHex prints it:
    // upper case, single spaces.
    EXPECT_EQ(ToHex(Written(out)), hex);
    const auto size = static_cast<int32_t>(Hex(hex).size());
    // The five typed routes to an enumeration collection. The lambdas convert their results to a
    // vector so that one comparison serves them all.
    const std::vector<std::pair<const char*, std::function<std::vector<E>(Segment&)>>> readers = {
        {"ReadArray", [](Segment& s) { return s.ReadArray<E>(); }},
        {"ReadList", [](Segment& s) { return std::vector<E>(s.ReadList<E>()); }},
        {"array binder", [](Segment& s) { return Binding::BaseArrayBind<E>().Read(s); }},
        {"list binder", [](Segment& s) { return std::vector<E>(Binding::BaseListBind<E>().Read(s)); }},
        {"generic", [](Segment& s) { return s.template ReadGenericOf<E, std::vector<E>>(); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        Segment in = Over(hex);
        EXPECT_EQ(read(in), values);
        // Needed beside the value check: a reader could return the right values and still stop
        // short, which would damage whatever follows.
        EXPECT_EQ(in.Position(), size) << "every element read whole";
    }
}

TEST_F(SegmentCollectionsTest, EnumerationsOfEveryWidthReadBackAsWritten) {
    // 200 has no named enumerator, yet passes through. As an unsigned value it stays one byte, C8.
    ExpectEnumsReadBack<Small>({Small{5}, Small{200}}, "01 02 01 05 01 C8");
    // A negative value is sign-extended to 32 bits, so -5 becomes FB FF FF FF and takes four
    // bytes.
    ExpectEnumsReadBack<Tiny>({Tiny::Minus}, "01 01 04 FB FF FF FF");
    // 40000 is 0x9C40 and stays at two bytes because the base is unsigned; sign extension would
    // turn it into four.
    ExpectEnumsReadBack<Wide>({Wide::Big, Wide{0}}, "01 02 02 40 9C 00");
    ExpectEnumsReadBack<Colour>({Colour::Big}, "01 01 02 2C 01");
}

// A record inside a larger receive buffer: a count is bounded by the record's end, not the array's,
// so the zeros after the record cannot stand in for the elements it announces.
TEST_F(SegmentCollectionsTest, CountsAreBoundedByTheRecordNotTheBuffer) {
    const std::vector<std::pair<const char*, std::function<void(Segment&)>>> readers = {
        {"bytes", [](Segment& s) { s.ReadByteArray(); }},
        {"ints", [](Segment& s) { s.ReadInt32Array(); }},
        {"strings", [](Segment& s) { s.ReadStringList(); }},
        {"enumerations", [](Segment& s) { s.ReadArray<Small>(); }},
        {"generic set", [](Segment& s) { s.ReadUInt16Generic<std::set<uint16_t>>(); }},
        {"run-time array", [](Segment& s) { s.ReadArray(TypeOf<double>()); }},
        {"run-time collection", [](Segment& s) { s.ReadGeneric(TypeOf<List<std::string>>()); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        // The array has 4096 zero bytes, but the record covers only three. Since 00 is a valid
        // zero integer or empty string, five elements could be parsed if the array's end were the
        // limit.
        Segment record(NewByteArray(4096), 0, 3, false);
        record[0] = 0x01;  // count 5, one byte left in the record
        record[1] = 0x05;
        EXPECT_THROW(read(record), platform::IndexOutOfRangeException);
    }

    // Packed zeros take no bytes of their own, only record bytes: a 4-byte record announcing a million
    // elements is refused instead of running a million insertions over the zeros that follow it.
    Segment2 packed(NewByteArray(1 << 20), 0, 4, false);
    // The value bytes are 40 42 0F, low byte first: 0x0F4240 = 1000000. A 16-bit count takes two
    // bits, so a million zeros need about 250000 record bytes, which the array could supply but
    // the record cannot.
    packed[0] = 0x03;  // a 3-byte count: 1000000
    packed[1] = 0x40;
    packed[2] = 0x42;
    packed[3] = 0x0F;
    EXPECT_THROW(packed.ReadUInt16Generic<std::set<uint16_t>>(), platform::IndexOutOfRangeException);

    // A count the record holds still reads, also when the extent is unsettled (read before Flush).
    Segment fits(NewByteArray(4096), 0, 4, false);
    fits[0] = 0x01;
    fits[1] = 0x02;
    // Two count bytes and two zeros of one byte each fill the four-byte record exactly, so the
    // bound must allow reading up to its very end.
    EXPECT_EQ(fits.ReadInt32Array(), (std::vector<int32_t>{0, 0}));
    // Constructed with a count of 0, which cannot serve as the limit while the segment is still
    // being written.
    Segment unsettled(NewByteArray(64), 0, 0, false);
    unsettled.Write(std::vector<int32_t>{7, 8});
    unsettled.SetPosition(0);
    EXPECT_EQ(unsettled.ReadInt32Array(), (std::vector<int32_t>{7, 8}));
}

TEST_F(SegmentCollectionsTest, TypedGenericReadersFillAnyCollection) {
    // std::set iterates in sorted order, so the elements go out as 1, 2, 3.
    writer_.Write(std::set<int32_t>{3, 1, 2});
    writer_.Write(std::vector<std::string>{"x", "y"});
    writer_.SetPosition(0);
    // The container type is not part of the stream: the reader chooses it, and below a vector is
    // read back as a List.
    EXPECT_EQ(writer_.ReadInt32Generic<std::set<int32_t>>(), (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(writer_.ReadStringGeneric<List<std::string>>(), (List<std::string>{"x", "y"}));
}

// Runs the same collection calls on Segment2, where counts and elements share record bytes across
// collection borders.
TEST_F(SegmentCollectionsTest, CollectionsRunOnThePackedVariant) {
    Segment2 packed(NewByteArray(256), false);
    // 0 takes only bits in a record byte, while 70000 needs three value bytes.
    packed.Write(List<int32_t>{1, 0, 70000});
    packed.Write(std::vector<std::string>{"ab", ""});
    packed.WriteList(Boxed::From(List<Colour>{Colour::Big}));
    // Flush(true) rewinds the record position along with the read position; the packed readers
    // need both at the start.
    packed.Flush(true);
    EXPECT_EQ(packed.ReadInt32List(), (List<int32_t>{1, 0, 70000}));
    EXPECT_EQ(packed.ReadStringArray(), (std::vector<std::string>{"ab", ""}));
    EXPECT_EQ(packed.ReadList(TypeOf<Colour>()).Get<List<Colour>>(), List<Colour>{Colour::Big});
}

}  // namespace
}  // namespace Net::System
