// Object encoding of NetConvertBinary: worked examples, a record graph, failures and bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelTestTypes.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/Operation.h"

namespace {

using namespace ModelTest;
using Bytes = std::vector<uint8_t>;
using Net::Serialize::NetConvertBinary;
using Net::System::ByteArray;
using Net::System::NewByteArray;
using Net::System::Segment;
using platform::Boxed;

Bytes Encode(const Boxed& value, bool recordType = false, bool ignore = false) {
    Net::System::SegmentPtr segment = NetConvertBinary::SerializeObject(value, recordType, ignore);
    return segment->ToArray(true);
}

// Reads with the caller's switches from a copy of the bytes.
template <class T>
T Decode(const Bytes& bytes, bool recordType = false, bool ignore = false) {
    return NetConvertBinary::DeserializeObject<T>(NewByteArray(bytes), 0, static_cast<int32_t>(bytes.size()),
                                                  recordType, ignore);
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Collects the log's error lines while alive.
struct ErrorLines {
    ErrorLines() { Net::Event::NDebug::LogErrorHandle.Add(Handler()); }
    ~ErrorLines() { Net::Event::NDebug::LogErrorHandle.Remove(Handler()); }
    Net::Event::LogHandler Handler() {
        return Net::Event::LogHandler(this, [this](const std::string& line) { lines.push_back(line); });
    }
    std::vector<std::string> lines;
};

class ObjectEncodingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSerializer(); }
};

TEST_F(ObjectEncodingTest, WorkedExamples) {
    auto ab = std::make_shared<AB>();
    ab->b = 5;
    auto nine = std::make_shared<Nine>();
    nine->m8 = 1;
    auto vector = std::make_shared<WithVector>();
    auto list = std::make_shared<WithList>();
    auto enumerated = std::make_shared<WithEnum>();
    enumerated->e = Small::Five;
    struct Case {
        const char* what;
        Boxed value;
        Bytes bytes;
    };
    const Case cases[] = {
        {"int 0", Boxed::From(int32_t{0}), {0x01, 0x00}},
        {"empty string", Boxed::From(std::string()), {0x01, 0x00}},
        {"no members", Boxed::From(std::make_shared<Empty>()), {0x00}},
        {"a=0 b=5", Boxed::From(ab), {0x02, 0x01, 0x05}},
        {"nine members, last present", Boxed::From(nine), {0x00, 0x01, 0x01, 0x01}},
        {"zero vector member", Boxed::From(vector), {0x01, 0x00}},
        {"empty list member", Boxed::From(list), {0x01, 0x00}},
        {"byte enum 5", Boxed::From(enumerated), {0x01, 0x01, 0x05}},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.value), c.bytes) << c.what;
    EXPECT_EQ(Decode<std::string>({0x01, 0x00}), "");
    EXPECT_EQ(Decode<int32_t>({0x01, 0x00}), 0);
    EXPECT_EQ(Decode<std::shared_ptr<WithEnum>>({0x01, 0x01, 0x05})->e, Small::Five);
    EXPECT_NE(Decode<std::shared_ptr<Empty>>({0x00}), nullptr);
    // An absent member keeps the constructor's value.
    auto ab7 = Decode<std::shared_ptr<AB7>>({0x02, 0x01, 0x05});
    EXPECT_EQ(ab7->a, 7);
    EXPECT_EQ(ab7->b, 5);
}

TEST_F(ObjectEncodingTest, TextsAndFloatZeros) {
    // A null string and the empty string are one value here: always present, written as 00.
    EXPECT_EQ(Encode(Boxed::From(std::make_shared<Texts>())), (Bytes{0x01, 0x00}));
    auto negativeZero = std::make_shared<Floats>();
    negativeZero->f = -0.0f;
    EXPECT_EQ(Encode(Boxed::From(negativeZero)), (Bytes{0x00}));
    EXPECT_EQ(Decode<std::shared_ptr<Floats>>({0x00})->f, 3.5f);
    auto nan = std::make_shared<Floats>();
    nan->f = std::numeric_limits<float>::quiet_NaN();
    Bytes bytes = Encode(Boxed::From(nan));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_TRUE(std::isnan(Decode<std::shared_ptr<Floats>>(bytes)->f));
}

// A built-in simple value is its own one member: always present (zero included), and a cleared bit
// reads back as the type's default; a record or enumeration of the same code keeps its own members.
TEST_F(ObjectEncodingTest, BuiltInValuesAreTheirOwnMember) {
    EXPECT_EQ(Encode(Boxed::From(int32_t{0})), (Bytes{0x01, 0x00}));
    EXPECT_EQ(Encode(Boxed::From(int32_t{300})), (Bytes{0x01, 0x02, 0x2C, 0x01}));
    EXPECT_EQ(Encode(Boxed::From(std::string("ab"))), (Bytes{0x01, 0x02, 0x02, 0x00, 0x61, 0x62}));
    EXPECT_EQ(Encode(Boxed::From(2.0)), (Bytes{0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(Decode<int32_t>({0x01, 0x02, 0x2C, 0x01}), 300);
    EXPECT_EQ(Decode<int32_t>({0x00}), 0);
    EXPECT_EQ(Decode<int32_t>({0xFE, 0x01, 0x07}), 0) << "only the first bit counts";
    EXPECT_EQ(Decode<std::string>({0x00}), "");
    EXPECT_EQ(Decode<std::string>({0x01, 0x02, 0x01, 0x00, 0x7A}), "z");
    EXPECT_THROW(Decode<int32_t>({}), platform::IndexOutOfRangeException);
    // A value boxed as another type than the one it is written as is still written by what it holds.
    Segment segment(NewByteArray(16), false);
    NetConvertBinary::WriteObject(segment, platform::TypeOf<int64_t>(), Boxed::From(int32_t{5}), false,
                                  false);
    EXPECT_EQ(segment.Position(), 3);
    EXPECT_EQ((*segment.Buffer())[0], 0x01);
}

TEST_F(ObjectEncodingTest, ArrayOfRecordsWithNulls) {
    auto holder = std::make_shared<WithItems>();
    auto x = std::make_shared<Item>();
    x->id = 9;
    holder->items = {nullptr, x, nullptr};
    Bytes bytes = Encode(Boxed::From(holder));
    EXPECT_EQ(bytes, Concat({0x01, 0x01, 0x03, 0x02}, Encode(Boxed::From(x))));
    auto back = Decode<std::shared_ptr<WithItems>>(bytes);
    ASSERT_EQ(back->items.size(), 3u);
    EXPECT_EQ(back->items[0], nullptr);
    EXPECT_EQ(back->items[1]->id, 9);
    EXPECT_EQ(back->items[2], nullptr);
}

TEST_F(ObjectEncodingTest, DictionaryMember) {
    auto holder = std::make_shared<WithDict>();
    holder->map.Add(1, "x");
    Bytes bytes = Encode(Boxed::From(holder));
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x00, 'x'}));
    EXPECT_EQ(Decode<std::shared_ptr<WithDict>>(bytes)->map[1], "x");
    // Repeated keys are the map's duplicate-key error.
    Bytes twice{0x01, 0x01, 0x02, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00};
    EXPECT_THROW(Decode<std::shared_ptr<WithDict>>(twice), platform::Exception);
}

TEST_F(ObjectEncodingTest, RecordGraphRoundTripsByteExactly) {
    auto player = std::make_shared<Player>();
    player->nickname = "阿斯";
    player->coin = 1234567890123;
    player->leader = std::make_shared<Role>();
    player->leader->id = 3;
    player->leader->skills = {1, 2, 300};
    for (int i = 0; i < 3; ++i) {
        auto role = std::make_shared<Role>();
        role->id = 10 + i;
        role->name = "role" + std::to_string(i);
        player->roles.push_back(i == 1 ? nullptr : role);
    }
    for (int id : {7, 2, 5}) {
        auto equip = std::make_shared<Equip>();
        equip->id = id;
        equip->quality = id % 3;
        equip->affixes = {id, -id};
        player->equips.Add(id, equip);
        player->counts.Add(id, id * 100);
    }
    player->equips.Remove(2);  // the freed slot is reused: the walk order is the map's own
    auto again = std::make_shared<Equip>();
    again->id = 8;
    player->equips.Add(8, again);

    Bytes bytes = Encode(Boxed::From(player));
    auto back = Decode<std::shared_ptr<Player>>(bytes);
    EXPECT_EQ(Encode(Boxed::From(back)), bytes);
    EXPECT_EQ(back->nickname, "阿斯");
    EXPECT_EQ(back->coin, 1234567890123);
    EXPECT_EQ(back->leader->skills, (platform::List<int32_t>{1, 2, 300}));
    ASSERT_EQ(back->roles.size(), 3u);
    EXPECT_EQ(back->roles[1], nullptr);
    EXPECT_EQ(back->roles[2]->name, "role2");
    std::vector<int32_t> order;
    for (const auto& pair : back->equips) order.push_back(pair.Key);
    EXPECT_EQ(order, (std::vector<int32_t>{7, 8, 5}));
    EXPECT_EQ(back->equips[5]->affixes, (std::vector<int32_t>{5, -5}));
    EXPECT_EQ(back->counts[2], 200);
}

TEST_F(ObjectEncodingTest, UnregisteredNestedTypeFailsUnlessIgnored) {
    auto holder = std::make_shared<Holder>();
    holder->secret = std::make_shared<Secret>();
    holder->secret->code = 4;
    const std::string text =
        "你没有标记此类[Tests.Secret]为可序列化! "
        "请使用NetConvertBinary.AddNetworkType<T>()方法进行添加此类为可序列化类型!";
    ByteArray buffer = NewByteArray(64);
    Segment segment(buffer, 0, 0, false);
    try {
        NetConvertBinary::WriteObject(segment, holder ? platform::TypeOf<Holder>() : nullptr,
                                      Boxed::From(holder), false, false);
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), text);
    }
    // SerializeObject logs the error with the value's text form and gives no bytes: a cut record would
    // read back as another value.
    ErrorLines log;
    Bytes partial = Encode(Boxed::From(holder), false, false);
    EXPECT_EQ(partial, Bytes{});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("序列化:Tests.Holder出错 详细信息:"), std::string::npos);
    EXPECT_NE(log.lines[0].find(text), std::string::npos);
    // With ignore, any type is accepted both ways.
    Bytes bytes = Encode(Boxed::From(holder), false, true);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 0x01, 0x04}));
    EXPECT_EQ(Decode<std::shared_ptr<Holder>>(bytes, false, true)->secret->code, 4);
    EXPECT_THROW(Decode<std::shared_ptr<Holder>>(bytes, false, false), platform::Exception);
}

TEST_F(ObjectEncodingTest, RecordTypeCarriesTheRunTimeType) {
    auto kennel = std::make_shared<Kennel>();
    auto dog = std::make_shared<Dog>();
    dog->legs = 4;
    dog->bark = "woof";
    kennel->pet = dog;
    Bytes bytes = Encode(Boxed::From(kennel), true, false);
    auto back = Decode<std::shared_ptr<Kennel>>(bytes, true, false);
    auto backDog = std::dynamic_pointer_cast<Dog>(back->pet);
    ASSERT_NE(backDog, nullptr);
    EXPECT_EQ(backDog->bark, "woof");
    EXPECT_EQ(backDog->legs, 4);
    // Without it the declared type's members are written.
    EXPECT_EQ(
        std::dynamic_pointer_cast<Dog>(Decode<std::shared_ptr<Kennel>>(Encode(Boxed::From(kennel)))->pet),
        nullptr);
}

TEST_F(ObjectEncodingTest, EntryPoints) {
    // A null value writes nothing and Count follows the cursor.
    ByteArray buffer = NewByteArray(16);
    Segment segment(buffer, 0, 0, false);
    segment.SetPosition(3);
    NetConvertBinary::SerializeObject(segment, Boxed(), false, false);
    EXPECT_EQ(segment.Count(), 3);
    EXPECT_EQ(NetConvertBinary::Serialize(Boxed(), false, false), nullptr);
    // Serialize: type index, then the encoding; Deserialize reads both back.
    auto ab = std::make_shared<AB>();
    ab->a = 1;
    Net::System::SegmentPtr typed = NetConvertBinary::Serialize(Boxed::From(ab), false, false);
    typed->SetPosition(0);
    Boxed back = NetConvertBinary::Deserialize(*typed, false, false, false);
    EXPECT_EQ(back.Get<std::shared_ptr<AB>>()->a, 1);
    // At the end of the data: null, and the segment goes back to the pool.
    EXPECT_TRUE(NetConvertBinary::Deserialize(*typed, true, false, false).IsNull());
    EXPECT_TRUE(typed->IsDespose());
    // An unknown index gives null.
    Segment unknown(NewByteArray({0x02, 0x10, 0x27}), 0, 3, false);
    EXPECT_TRUE(NetConvertBinary::Deserialize(unknown, false, false, false).IsNull());
    // A value of another type is an invalid cast.
    Segment other(NewByteArray({0x01, 0x00}), 0, 2, false);
    EXPECT_THROW(
        NetConvertBinary::DeserializeObject<int64_t>(other, platform::TypeOf<int32_t>(), false, false, false),
        platform::InvalidCastException);
}

TEST_F(ObjectEncodingTest, HostileCountsAndDepthAreRefused) {
    // A record collection announcing 2^31 - 1 elements in a few bytes.
    Bytes hugeArray{0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x01};
    EXPECT_THROW(Decode<std::shared_ptr<WithItems>>(hugeArray), platform::InvalidDataException);
    Bytes negative{0x01, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_THROW(Decode<std::shared_ptr<WithItems>>(negative), platform::OverflowException);
    Bytes hugeMap{0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x01};
    EXPECT_THROW(Decode<std::shared_ptr<WithDict>>(hugeMap), platform::InvalidDataException);
    // Records inside a larger receive buffer: the counts are bounded by the record's end, so the zeros
    // after it cannot stand in for the elements (16000 operations of an operation list, 5 items).
    struct InBuffer {
        const char* what;
        Bytes record;
        const platform::TypeInfo* type;
    } inBuffer[] = {
        {"operation array", {0x02, 0x02, 0x80, 0x3E}, platform::TypeOf<Net::Share::OperationList>()},
        {"record array", {0x01, 0x01, 0x05}, platform::TypeOf<WithItems>()},
        {"dictionary", {0x01, 0x01, 0x05}, platform::TypeOf<WithDict>()},
    };
    for (const InBuffer& c : inBuffer) {
        SCOPED_TRACE(c.what);
        ByteArray buffer = NewByteArray(65536);
        std::copy(c.record.begin(), c.record.end(), buffer->begin());
        Segment record(buffer, 0, static_cast<int32_t>(c.record.size()), false);
        EXPECT_THROW(NetConvertBinary::DeserializeObject(record, c.type, false, false, false),
                     platform::InvalidDataException);
    }
    // An element of a value type is never left out by the writer: an element bitmap that leaves
    // operations out is damaged data, not three default operations from four bytes.
    Bytes absent{0x02, 0x01, 0x03, 0x00};
    EXPECT_THROW(Decode<Net::Share::OperationList>(absent), platform::InvalidDataException);
    // Truncated data is an out-of-range error, not a read past the array.
    EXPECT_THROW(Decode<std::shared_ptr<AB>>({0x03, 0x01}), platform::IndexOutOfRangeException);
    // A chain of nested records deeper than the cap: bitmap 02 ("next" present) repeated.
    Bytes deep(NetConvertBinary::MaxDepth + 2, 0x02);
    deep.push_back(0x00);
    EXPECT_THROW(Decode<std::shared_ptr<Node>>(deep), platform::InvalidDataException);
    Bytes shallow(10, 0x02);
    shallow.push_back(0x00);
    EXPECT_NE(Decode<std::shared_ptr<Node>>(shallow), nullptr);
    // A cycle on writing is refused too (and logged by SerializeObject).
    auto loop = std::make_shared<Node>();
    loop->next = loop;
    ByteArray buffer = NewByteArray(4096);
    Segment segment(buffer, 0, 0, false);
    EXPECT_THROW(
        NetConvertBinary::WriteObject(segment, platform::TypeOf<Node>(), Boxed::From(loop), false, false),
        platform::InvalidDataException);
    loop->next.reset();
}

// A value larger than a pool segment is written whole into a larger one by every entry point that
// owns its segment, never cut or emptied; into the caller's segment it fails with a log line and leaves
// nothing of itself behind.
TEST_F(ObjectEncodingTest, ValuesLargerThanAPoolSegmentAreWrittenWhole) {
    ErrorLines errors;
    // Items of about 104 bytes each: 630 end just below the pool's 65,536 bytes, 631 just past them.
    for (size_t count : {size_t{630}, size_t{631}, size_t{30'000}}) {
        auto big = std::make_shared<WithItems>();
        for (size_t i = 0; i < count; ++i) {
            big->items.push_back(std::make_shared<Item>());
            big->items.back()->id = static_cast<int32_t>(i);
            big->items.back()->name = std::string(96, 'n');
        }
        const Boxed value = Boxed::From(big);
        Net::System::SegmentPtr object = NetConvertBinary::SerializeObject(value, false, false);
        const Bytes bytes = object->ToArray(true);
        ASSERT_FALSE(bytes.empty()) << count;
        EXPECT_EQ(Decode<std::shared_ptr<WithItems>>(bytes)->items.size(), count);
        Net::System::SegmentPtr indexed = NetConvertBinary::Serialize(value, false, false);
        indexed->SetPosition(0);
        auto back =
            NetConvertBinary::Deserialize(*indexed, true, false, false).Get<std::shared_ptr<WithItems>>();
        ASSERT_NE(back, nullptr) << count;
        EXPECT_EQ(back->items.size(), count);
        EXPECT_EQ(back->items.back()->name, big->items.back()->name);
        Net::Share::RPCModel model(0, "Login", {value, Boxed::From(int32_t{7})});
        const ByteArray frame = NetConvertBinary::SerializeModel(model);
        const auto call = NetConvertBinary::DeserializeModel(frame, 0, static_cast<int32_t>(frame->size()));
        ASSERT_FALSE(call.error) << count;
        ASSERT_EQ(call.pars.size(), 2u);
        EXPECT_EQ(call.pars[0].Get<std::shared_ptr<WithItems>>()->items.size(), count);
        EXPECT_EQ(call.pars[1].Get<int32_t>(), 7);
        const ByteArray named = NetConvertBinary::Serialize("Login", model.pars);
        EXPECT_EQ(NetConvertBinary::Deserialize(named, 0, static_cast<int32_t>(named->size())).pars.size(),
                  2u);
    }
    EXPECT_TRUE(errors.lines.empty());
    auto texts = std::make_shared<Texts>();
    texts->s = std::string(5000, 'y');
    Segment small(NewByteArray(1000), 0, 0, false);
    small.SetPosition(10);
    NetConvertBinary::SerializeObject(small, Boxed::From(texts), false, false);
    EXPECT_EQ(small.Position(), 10);
    EXPECT_EQ(small.Count(), 10);
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(ObjectEncodingTest, OperationListUsesTheDefaultTable) {
    Net::Share::OperationList list(7, {Net::Share::Operation(3, "go"), Net::Share::Operation(4, 12)});
    Bytes bytes = Encode(Boxed::From(list), false, false);
    // frame 7, operations: count 2, element bitmap 03, then each operation.
    EXPECT_EQ((Bytes{bytes.begin(), bytes.begin() + 6}), (Bytes{0x03, 0x01, 0x07, 0x01, 0x02, 0x03}));
    auto back = Decode<Net::Share::OperationList>(bytes);
    EXPECT_EQ(back.frame, 7u);
    ASSERT_EQ(back.operations.size(), 2u);
    EXPECT_EQ(back.operations[0].name, "go");
    EXPECT_EQ(back.operations[1].identity, 12);
}

}  // namespace
