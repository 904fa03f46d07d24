/*
 * Pins the exact bytes that the binders write and the way they read them back, including damaged
 * input. Most tests write into a Scratch segment, compare its hex text, rewind to 0 and read
 * again; others hand fixed bytes to a reader through Over. The same building blocks recur
 * throughout: integers behind a length byte, counts in front of collections, and presence bits in
 * front of records. Type registration happens once, before the tests run, and is shared by them.
 */
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/collections/MyDictionary.h"
#include "framework/client/ShareTypes.h"
#include "framework/serialization/binding/BaseBind.h"
#include "framework/serialization/binding/BindingType.h"
#include "framework/serialization/binding/DictionaryBind.h"
#include "framework/serialization/binding/EngineIntMathBinds.h"
#include "framework/serialization/binding/EngineMathBinds.h"
#include "framework/serialization/binding/NetMathBinds.h"
#include "framework/serialization/binding/NetShareOperationBind.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace {

using Net::System::NewByteArray;
using Net::System::Segment;
using Net::System::testing::Hex;
using Net::System::testing::ToHex;
using Net::System::testing::Written;

// A plain segment over a zeroed array, written from 0.
struct Scratch {
    // The count starts at 0 and the array has 256 bytes, so the records written here are kept well
    // below that size. Reading back needs SetPosition(0) first, because writing leaves the
    // position at the end.
    Segment segment{NewByteArray(256), 0, 0, false};
    std::string Hex() const { return ToHex(Written(segment)); }
};

// A segment over exactly these bytes, read from 0.
std::unique_ptr<Segment> Over(std::string_view hex) {
    auto bytes = Hex(hex);
    // Taken before the move on the next line, which may leave the container empty. The count also
    // sets where the record ends, and the tests of damaged counts depend on that.
    auto count = static_cast<int32_t>(bytes.size());
    return std::make_unique<Segment>(NewByteArray(std::move(bytes)), 0, count, false);
}

class BindersTest : public ::testing::Test {
protected:
    // Googletest calls this once before the first test of the suite, so the registrations are not
    // repeated for each test.
    static void SetUpTestSuite() {
        Net::Share::RegisterShareTypes();
        Binding::BindingType::RegisterServedTypes();
    }
};

// ---- Generic binders ----------------------------------------------------------------------------------

TEST_F(BindersTest, BaseBindWritesTheValueEncoding) {
    struct Case {
        int32_t value;
        const char* bytes;
    };
    for (const Case& c : {Case{300, "02 2C 01"}, Case{0, "00"}, Case{-1, "04 FF FF FF FF"}}) {
        Scratch s;
        Binding::BaseBind<int32_t>().Write(c.value, s.segment);
        EXPECT_EQ(s.Hex(), c.bytes) << c.value;
        s.segment.SetPosition(0);
        EXPECT_EQ(Binding::BaseBind<int32_t>().Read(s.segment), c.value);
    }
    Scratch b;
    Binding::BaseBind<bool>().Write(true, b.segment);
    Binding::BaseBind<bool>().Write(false, b.segment);
    EXPECT_EQ(b.Hex(), "01 00");
    auto other = Over("02");
    EXPECT_FALSE(Binding::BaseBind<bool>().Read(*other));  // only 01 is true

    Scratch str;
    Binding::BaseBind<std::string>().Write("a", str.segment);
    Binding::BaseBind<std::string>().Write("", str.segment);
    // A string's length takes two bytes even when it is small: 02, then 01 00 for length 1, then
    // 61 for the letter. The empty string shrinks to a single 00.
    EXPECT_EQ(str.Hex(), "02 01 00 61 00");
}

// The boxed value chooses the encoding, not the binder's type parameter: an integer binder given a
// string writes the string form. An empty box throws before a byte is written, so the position
// stays 0.
TEST_F(BindersTest, BaseBindWriteValueDispatchesOnTheValuesOwnKind) {
    Scratch s;
    Binding::BaseBind<int32_t>().WriteValue(platform::Boxed(std::string("a")), s.segment);
    EXPECT_EQ(s.Hex(), "02 01 00 61");
    Scratch t;
    EXPECT_THROW(Binding::BaseBind<int32_t>().WriteValue(platform::Boxed(), t.segment), platform::Exception);
    EXPECT_EQ(t.segment.Position(), 0);
}

TEST_F(BindersTest, ArraysAndListsShareOneForm) {
    Scratch a;
    Binding::BaseArrayBind<int32_t>().Write({1, 300}, a.segment);
    // Count 2 as 01 02, then the elements in their ordinary form: 01 01 for 1 and 02 2C 01 for
    // 300.
    EXPECT_EQ(a.Hex(), "01 02 01 01 02 2C 01");
    Scratch l;
    Binding::BaseListBind<int32_t>().Write(platform::List<int32_t>{1, 300}, l.segment);
    EXPECT_EQ(l.Hex(), a.Hex());
    l.segment.SetPosition(0);
    EXPECT_EQ(Binding::BaseArrayBind<int32_t>().Read(l.segment), (std::vector<int32_t>{1, 300}));

    Scratch bools;
    Binding::BaseArrayBind<bool>().Write({true, false, true}, bools.segment);
    // Booleans carry no length byte of their own, so three of them take three bytes after the
    // count 01 03.
    EXPECT_EQ(bools.Hex(), "01 03 01 00 01");

    auto empty = Over("00");
    EXPECT_TRUE(Binding::BaseListBind<int32_t>().Read(*empty).empty());
    EXPECT_EQ(empty->Position(), 1);
}

// A reader must weigh the count against the bytes left in the record, using the smallest size an
// element can have: one byte for an integer or a vector, two for an operation.
TEST_F(BindersTest, ArrayCountIsBoundedByTheBytesLeft) {
    // Claims 1000 elements with three bytes left: refused before anything is allocated.
    auto damaged = Over("02 E8 03 01 01 01");
    EXPECT_THROW(Binding::BaseArrayBind<int32_t>().Read(*damaged), platform::IndexOutOfRangeException);
    auto records = Over("02 E8 03 00 00");
    EXPECT_THROW(Binding::NetVector3ArrayBind().Read(*records), platform::IndexOutOfRangeException);
    auto operations = Over("01 02 00 00 00");  // two operations need four bytes at least
    EXPECT_THROW(Binding::NetShareOperationGenericBind().Read(*operations),
                 platform::IndexOutOfRangeException);
    // The count decodes to -1, which is reported as an overflow and not as a range error.
    auto negative = Over("04 FF FF FF FF");
    EXPECT_THROW(Binding::NetVector2ArrayBind().Read(*negative), platform::OverflowException);

    // Inside a larger receive buffer the record's end bounds the count: 16000 operations announced by
    // a 3-byte record must not be read (nor reserved) from the zeros that follow it.
    Segment inBuffer(NewByteArray(65536), 0, 3, false);
    // 02 80 3E is the count 0x3E80 = 16000, and it uses up all three bytes of the record, so not
    // even one element can follow.
    inBuffer[0] = 0x02;
    inBuffer[1] = 0x80;
    inBuffer[2] = 0x3E;
    EXPECT_THROW(Binding::NetShareOperationArrayBind().Read(inBuffer), platform::IndexOutOfRangeException);
    inBuffer.SetPosition(0);
    EXPECT_THROW(Binding::BaseListBind<float>().Read(inBuffer), platform::IndexOutOfRangeException);
}

// Reading a single DBNull yields null and consumes nothing, whatever bytes are there. The array
// reader throws before it takes the count, which the unchanged position confirms.
TEST_F(BindersTest, DBNullReadsNothingButItsArrayCannotBeRead) {
    auto bytes = Over("01 05");
    EXPECT_TRUE(Binding::BaseBind<platform::DBNull>().ReadValue(*bytes).IsNull());
    EXPECT_EQ(bytes->Position(), 0);
    try {
        Binding::BaseArrayBind<platform::DBNull>().Read(*bytes);
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), "错误!");
    }
    EXPECT_EQ(bytes->Position(), 0);
}

TEST_F(BindersTest, DictionaryBinders) {
    // The dictionary binders get the binder for the values as an argument on each Write and Read,
    // so this one object serves the whole test.
    Binding::BaseBind<std::string> text;
    Scratch s;
    std::map<int32_t, std::string> one{{1, "a"}};
    Binding::DictionaryBind<int32_t, std::string, std::map<int32_t, std::string>>().Write(one, s.segment,
                                                                                          text);
    // Count 1 as 01 01, key 1 as 01 01, then the text "a" as 02 01 00 61.
    EXPECT_EQ(s.Hex(), "01 01 01 01 02 01 00 61");
    s.segment.SetPosition(0);
    auto back = Binding::DictionaryBind<int32_t, std::string>().Read(s.segment, text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.at(1), "a");

    Net::System::MyDictionary<int32_t, std::string> map;
    map.Add(2, "b");
    map.Add(1, "a");
    Scratch m;
    Binding::MyDictionaryBind<int32_t, std::string>().Write(map, m.segment, text);
    // Key 2 was added first and is written first, so the bytes follow the order of adding and not
    // the order of the keys.
    EXPECT_EQ(m.Hex(), "01 02 01 02 02 01 00 62 01 01 02 01 00 61");  // entry order
    m.segment.SetPosition(0);
    auto again = Binding::MyDictionaryBind<int32_t, std::string>().Read(m.segment, text);
    EXPECT_EQ(again.Count(), 2);

    Scratch e;
    Binding::MyDictionaryBind<int32_t, std::string>().Write({}, e.segment, text);
    EXPECT_EQ(e.Hex(), "00");

    // A count of 2^31 or more reads as no entries and leaves the rest unread.
    auto huge = Over("04 00 00 00 80 01 01");
    using IntText = Binding::DictionaryBind<int32_t, std::string>;
    using MyIntText = Binding::MyDictionaryBind<int32_t, std::string>;
    // The count is 0x80000000, lowest byte first. The position 5 is just past the length byte and
    // its four bytes, with the two remaining bytes untouched.
    EXPECT_EQ(IntText().Read(*huge, text).size(), 0u);
    EXPECT_EQ(huge->Position(), 5);
    // A count the bytes cannot hold.
    auto damaged = Over("02 10 27 01 01 00");
    // 02 10 27 is 0x2710 = 10000 entries, with three bytes left to hold them.
    EXPECT_THROW(MyIntText().Read(*damaged, text), platform::IndexOutOfRangeException);
    // ... nor the rest of its record, whatever follows it in the receive buffer.
    Segment inBuffer(NewByteArray(4096), 0, 2, false);
    // Five entries announced by a record that ends right after the count. The zeros behind it
    // could pass for entries if the size of the array were the limit.
    inBuffer[0] = 0x01;
    inBuffer[1] = 0x05;
    EXPECT_THROW(IntText().Read(inBuffer, text), platform::IndexOutOfRangeException);
    // Two entries with the same key.
    auto twice = Over("01 02 01 01 00 01 01 00");
    // Each entry is 01 01 00, key 1 with an empty text. A repeated key is an error in both readers
    // and does not overwrite the first entry.
    EXPECT_THROW(IntText().Read(*twice, text), platform::ArgumentException);
    auto twiceMy = Over("01 02 01 01 00 01 01 00");
    EXPECT_THROW(MyIntText().Read(*twiceMy, text), platform::Exception);
}

// ---- Value-type binders ----------------------------------------------------------------------------------

TEST_F(BindersTest, Vector3RecordAndItsFloatRules) {
    Scratch zero;
    Binding::NetVector3Bind().Write(Net::Vector3(), zero.segment);
    EXPECT_EQ(zero.Hex(), "00");

    Scratch s;
    Binding::NetVector3Bind().Write(Net::Vector3(1, 0, -2), s.segment);
    // The first byte has one bit per field, x lowest: 1 and -2 set bits 0 and 2, giving 05. Each
    // float present follows as 04 and its four bytes, and y takes no space at all.
    EXPECT_EQ(s.Hex(), "05 04 00 00 80 3F 04 00 00 00 C0");
    s.segment.SetPosition(0);
    Net::Vector3 back = Binding::NetVector3Bind().Read(s.segment);
    EXPECT_EQ(back.x, 1.0f);
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_EQ(back.z, -2.0f);

    Scratch nz;
    // A field is carried when it differs from 0. Negative zero compares equal to 0 and is dropped,
    // so it returns as plain zero; NaN compares unequal to everything and is therefore written.
    Binding::NetVector3Bind().Write(Net::Vector3(-0.0f, std::numeric_limits<float>::quiet_NaN(), 0),
                                    nz.segment);
    nz.segment.SetPosition(0);
    Net::Vector3 odd = Binding::NetVector3Bind().Read(nz.segment);
    EXPECT_FALSE(std::signbit(odd.x));  // -0.0 is not carried
    EXPECT_TRUE(std::isnan(odd.y));

    // Bits beyond the fields are ignored.
    auto extra = Over("81 04 00 00 80 3F");
    EXPECT_EQ(Binding::NetVector3Bind().Read(*extra).x, 1.0f);
}

TEST_F(BindersTest, ColoursLoseTheirHexAndEngineDefaultsAreNotRecordDefaults) {
    Net::Color colour(1, 0, 0, 1);
    // The text is not part of the record: only the components travel, and it is empty after
    // reading.
    colour.hex = "FF0000FF";
    Scratch s;
    Binding::NetColorBind().Write(colour, s.segment);
    s.segment.SetPosition(0);
    Net::Color back = Binding::NetColorBind().Read(s.segment);
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_TRUE(back.hex.empty());

    Scratch c32;
    Binding::NetColor32Bind().Write(Net::Color32(1, 0, 255, 0), c32.segment);
    // Components 0 and 2 are present, hence 05, and each is a bare byte without a length in front.
    EXPECT_EQ(c32.Hex(), "05 01 FF");

    // An absent component is 0, whatever the engine's own default (white, identity rotation).
    auto none = Over("00 00");
    platform::Color white = Binding::EngineColorBind().Read(*none);
    EXPECT_EQ(white.r, 0.0f);
    EXPECT_EQ(white.a, 0.0f);
    platform::Quaternion q = Binding::EngineQuaternionBind().Read(*none);
    EXPECT_EQ(q.w, 0.0f);

    Scratch rect;
    Binding::EngineRectBind().Write(platform::Rect{0, 2, 0, 1}, rect.segment);
    // y and the last field are set, bits 1 and 3, which gives 0A; the floats 2 and 1 follow in
    // field order.
    EXPECT_EQ(rect.Hex(), "0A 04 00 00 00 40 04 00 00 80 3F");
}

// The integer records of the engine: non-zero fields as signed integers behind one presence byte; the
// rectangle offset is held by reference, so a null one fails and reading always makes a new one.
TEST_F(BindersTest, EngineIntegerRecords) {
    Scratch out;
    Binding::EngineVector2IntBind().Write({3, -1}, out.segment);
    Binding::EngineVector3IntBind().Write({0, 0, 7}, out.segment);
    Binding::EngineRectIntBind().Write({1, 2, 300, 0}, out.segment);
    Binding::EngineRectOffsetBind().Write(
        std::make_shared<platform::RectOffset>(platform::RectOffset{0, 5, 0, -2}), out.segment);
    Binding::EngineVector2IntBind().Write({}, out.segment);
    // One row per record above. In the third, 07 marks the first three fields, then come 1, 2 and
    // 300 as 02 2C 01; the zero in the fourth field leaves bit 3 clear.
    EXPECT_EQ(out.Hex(),
              "03 01 03 04 FF FF FF FF "
              "04 01 07 "
              "07 01 01 01 02 02 2C 01 "
              "0A 01 05 04 FE FF FF FF "
              "00");

    // The bytes carry no type marks, so the reads must use the same binders in the same order as
    // the writes.
    auto in = Over(out.Hex());
    EXPECT_EQ(Binding::EngineVector2IntBind().Read(*in), (platform::Vector2Int{3, -1}));
    EXPECT_EQ(Binding::EngineVector3IntBind().ReadValue(*in).Get<platform::Vector3Int>(),
              (platform::Vector3Int{0, 0, 7}));
    EXPECT_EQ(Binding::EngineRectIntBind().Read(*in), (platform::RectInt{1, 2, 300, 0}));
    std::shared_ptr<platform::RectOffset> offset = Binding::EngineRectOffsetBind().Read(*in);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(*offset, (platform::RectOffset{0, 5, 0, -2}));
    EXPECT_EQ(Binding::EngineVector2IntBind().Read(*in), platform::Vector2Int{});

    auto none = Over("F0");  // bits beyond the fields are ignored
    offset = Binding::EngineRectOffsetBind().Read(*none);
    ASSERT_NE(offset, nullptr) << "an absent offset still reads as a new one";
    EXPECT_EQ(*offset, platform::RectOffset{});

    Scratch null;
    EXPECT_THROW(Binding::EngineRectOffsetBind().WriteValue(platform::Boxed(), null.segment),
                 platform::NullReferenceException);
    // The failure comes after space for the presence byte was taken, so a failed write can leave
    // the position moved.
    EXPECT_EQ(null.segment.Position(), 1) << "the presence byte was reserved";
    EXPECT_THROW(Binding::EngineVector2IntBind().WriteValue(platform::Boxed(), null.segment),
                 platform::NullReferenceException);

    Scratch array;
    Binding::EngineVector2IntArrayBind().Write({{1, 0}, {0, 2}}, array.segment);
    Scratch list;
    Binding::EngineVector2IntGenericBind().Write(platform::List<platform::Vector2Int>{{1, 0}, {0, 2}},
                                                 list.segment);
    // Count 2, then {1, 0} as 01 01 01 and {0, 2} as 02 01 02: presence byte, length, value.
    EXPECT_EQ(array.Hex(), "01 02 01 01 01 02 01 02");
    EXPECT_EQ(list.Hex(), array.Hex());
    auto offsets = Over("01 02 01 01 01 00");
    auto read = Binding::EngineRectOffsetGenericBind()
                    .ReadValue(*offsets)
                    .Get<platform::List<std::shared_ptr<platform::RectOffset>>>();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->left, 1);
    // These are pointers, so the check is that each element got an object of its own.
    EXPECT_NE(read[0], read[1]);
}

TEST_F(BindersTest, OperationWorkedExample) {
    Net::Share::Operation op(109);
    op.rotation = Net::Quaternion(0, 0, 0, 1);
    op.identity = 10001;
    op.index = 3;
    Scratch s;
    Binding::NetShareOperationBind().Write(op, s.segment);
    // Two presence bytes, the low one first: A1 02 sets bits 0, 5, 7 and 9 for cmd, rotation,
    // identity and index. Then come cmd as the bare byte 6D (109), the rotation record with only
    // w, identity 0x2711 as 02 11 27, and index as 01 03.
    EXPECT_EQ(s.Hex(), "A1 02 6D 08 04 00 00 80 3F 02 11 27 01 03");
    s.segment.SetPosition(0);
    Net::Share::Operation back = Binding::NetShareOperationBind().Read(s.segment);
    EXPECT_EQ(back.cmd, 109);
    EXPECT_EQ(back.rotation.w, 1.0f);
    EXPECT_EQ(back.identity, 10001);
    EXPECT_EQ(back.index, 3);
    // 2 presence bytes + 1 for cmd + 6 for the rotation + 3 for identity + 2 for index = 14, so
    // the reader stops exactly at the record's end.
    EXPECT_EQ(s.segment.Position(), 14);

    Scratch list;
    Binding::NetShareOperationListBind().Write(Net::Share::OperationList(7, {op}), list.segment);
    // 03 marks both fields as present, 01 07 is the frame, 01 01 the count of operations, and the
    // rest is the same record as above.
    EXPECT_EQ(list.Hex(), "03 01 07 01 01 A1 02 6D 08 04 00 00 80 3F 02 11 27 01 03");
    list.segment.SetPosition(0);
    Net::Share::OperationList readList = Binding::NetShareOperationListBind().Read(list.segment);
    EXPECT_EQ(readList.frame, 7u);
    ASSERT_EQ(readList.operations.size(), 1u);
    EXPECT_EQ(readList.operations[0].identity, 10001);
}

TEST_F(BindersTest, OperationFieldRules) {
    Scratch def;
    Binding::NetShareOperationBind().Write(Net::Share::Operation(), def.segment);
    // Nothing differs from its default, so only the two presence bytes remain; the list record
    // below has just one.
    EXPECT_EQ(def.Hex(), "00 00");
    Scratch defList;
    Binding::NetShareOperationListBind().Write(Net::Share::OperationList(), defList.segment);
    EXPECT_EQ(defList.Hex(), "00");

    // The vector threshold: squared length 0.01 is not carried, 0.04 is.
    Net::Share::Operation near;
    near.position = Net::Vector3(0.1f, 0, 0);
    Scratch a;
    Binding::NetShareOperationBind().Write(near, a.segment);
    EXPECT_EQ(a.Hex(), "00 00");
    near.position = Net::Vector3(0.2f, 0, 0);
    Scratch b;
    Binding::NetShareOperationBind().Write(near, b.segment);
    // Bit 4 marks the position, whose own record has only x: 0.2 as the float bytes CD CC 4C 3E.
    // Movements below the threshold read back as zero, not as their small value.
    EXPECT_EQ(b.Hex(), "10 00 01 04 CD CC 4C 3E");

    Net::Share::Operation negative;
    negative.uid = -1;
    Scratch u;
    Binding::NetShareOperationBind().Write(negative, u.segment);
    // Bit 8 is the lowest bit of the second presence byte. A negative uid counts as set and is
    // written in full.
    EXPECT_EQ(u.Hex(), "00 01 04 FF FF FF FF");

    // An empty buffer is written as absent; a present-but-empty one from a peer reads back empty.
    Net::Share::Operation withBuffer;
    withBuffer.buffer = {};
    withBuffer.name = "";
    Scratch e;
    Binding::NetShareOperationBind().Write(withBuffer, e.segment);
    EXPECT_EQ(e.Hex(), "00 00");
    // Bit 13 announces a buffer and the last 00 is its count. The position 3 shows that the count
    // was consumed even though no data follows.
    auto present = Over("00 20 00");
    EXPECT_TRUE(Binding::NetShareOperationBind().Read(*present).buffer.empty());
    EXPECT_EQ(present->Position(), 3);
    withBuffer.buffer = {9, 8};
    withBuffer.name2 = "z";
    Scratch f;
    Binding::NetShareOperationBind().Write(withBuffer, f.segment);
    // A0 in the second byte sets bits 13 and 15, for buffer and name2. The buffer is the count 01
    // 02 and the raw bytes 09 08, and then "z" follows in the string form.
    EXPECT_EQ(f.Hex(), "00 A0 01 02 09 08 02 01 00 7A");

    auto emptyOps = Over("02 00");
    EXPECT_TRUE(Binding::NetShareOperationListBind().Read(*emptyOps).operations.empty());
    EXPECT_EQ(emptyOps->Position(), 2);
}

TEST_F(BindersTest, RecordArraysAndListsGiveTheSameBytes) {
    std::vector<Net::Vector2> values{{1, 0}, {}};
    Scratch a;
    Binding::NetVector2ArrayBind().Write(values, a.segment);
    Scratch l;
    Binding::NetVector2GenericBind().Write(platform::List<Net::Vector2>(values), l.segment);
    // The second vector is all zero, yet it still takes its presence byte, so the number of
    // elements survives.
    EXPECT_EQ(a.Hex(), "01 02 01 04 00 00 80 3F 00");
    EXPECT_EQ(l.Hex(), a.Hex());
    l.segment.SetPosition(0);
    EXPECT_EQ(Binding::NetVector2GenericBind().Read(l.segment).size(), 2u);

    Scratch wrong;
    // Unlike BaseBind, a record binder accepts only its own type in WriteValue and does not switch
    // to the encoding of the boxed value.
    EXPECT_THROW(Binding::NetVector2Bind().WriteValue(platform::Boxed(int32_t{1}), wrong.segment),
                 platform::InvalidCastException);
    EXPECT_THROW(Binding::NetVector2Bind().WriteValue(platform::Boxed(), wrong.segment), platform::Exception);
}

TEST_F(BindersTest, TableRowsAreInTheirFixedOrder) {
    Binding::BindingType table;
    // An ASSERT, because the indexes below reach up to 45 and must not be used on a shorter table.
    // Adding, removing or moving a row means updating the count or the positions here.
    ASSERT_EQ(table.BindTypes().size(), 48u);
    EXPECT_EQ(table.SortingOrder(), 0);
    EXPECT_EQ(table.BindTypes()[0].type->FullName(), "Net.Vector2");
    EXPECT_EQ(table.BindTypes()[4].type->FullName(), "Net.Vector3[]");
    EXPECT_EQ(table.BindTypes()[42].type->FullName(), "Net.Share.Operation");
    EXPECT_EQ(table.BindTypes()[45].type->FullName(), "Net.Share.OperationList");
}

}  // namespace
