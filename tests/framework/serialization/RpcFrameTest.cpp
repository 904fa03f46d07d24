/*
 * Pins the bytes of call frames and what the readers return for damaged ones, across NetConvert,
 * NetConvertBinary and NetConvertFast2. A typical test builds a model with Call, serializes it,
 * compares the bytes as hex text and feeds them back through the matching reader. NetConvert
 * writes each parameter's type as a name and NetConvertBinary as a small index, behind the same
 * head. Failures are checked both in the returned FuncData and in the lines held by the fixture's
 * log, so loops that inspect the first line clear the log before each round.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTestTypes.h"
#include "SegmentTestSupport.h"
#include "framework/base/math/Vector3.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/engine/EngineMath.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/List.h"

namespace Net::Serialize {
namespace {

using FrameTest::Reward;
using FrameTest::Slot;
using platform::Boxed;
using Share::FuncData;
using Share::RPCModel;
using System::ByteArray;
using System::testing::Hex;
using System::testing::ToHex;

// A null array becomes an empty vector, so a writer that returned null shows up as a hex mismatch
// instead of a null dereference.
std::vector<uint8_t> Bytes(const ByteArray& array) {
    return array ? *array : std::vector<uint8_t>{};
}

// The string form of the value encoding: 02, 16-bit length, UTF-8 bytes.
std::string StringForm(const std::string& text) {
    // The length goes low byte first, so "Ping" becomes 02 04 00 50 69 6E 67. Only 16 bits of it
    // are kept, which means the text must stay within 65535 bytes.
    std::vector<uint8_t> bytes{0x02, static_cast<uint8_t>(text.size()),
                               static_cast<uint8_t>(text.size() >> 8)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return ToHex(bytes);
}

// An empty func or a hash of 0 counts as absent: the writers clear the matching flag and write
// nothing for that part. Call(0, {}, "Ping") therefore yields a head without a number, and
// Call(286, ...) one without a name.
RPCModel Call(uint16_t hash, std::vector<Boxed> pars, std::string func = {}) {
    RPCModel model;
    model.func = std::move(func);
    model.methodHash = hash;
    model.pars = std::move(pars);
    return model;
}

class RpcFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest runs SetUp before each test, so both calls are repeated within one process and
        // have to tolerate that.
        FrameTest::RegisterTypes();
        NetConvertBinary::Init();
    }
    // As a fixture member it is constructed before SetUp runs and destroyed when the test ends, so
    // it covers the whole test body.
    FrameTest::ErrorLog log;
};

// The lowest bit of the flags byte announces the name, the next one the number. In the combined
// frame 03 sets both, 02 01 00 61 is "a", and 02 1E 01 is 286 (0x011E): a byte count of two, then
// the value with its low byte first.
TEST_F(RpcFrameTest, HeadForms) {
    // Name only: the flags byte 01 and the name, nothing more.
    EXPECT_EQ(ToHex(Bytes(NetConvert::Serialize(Call(0, {}, "Ping")))), "01 " + StringForm("Ping"));
    EXPECT_EQ(ToHex(Bytes(NetConvertBinary::SerializeModel(Call(0, {}, "Ping")))),
              "01 " + StringForm("Ping"));
    // Both: name, then number.
    EXPECT_EQ(ToHex(Bytes(NetConvert::Serialize(Call(286, {}, "a")))), "03 02 01 00 61 02 1E 01");

    // Both flags clear and nothing after them.
    for (const FuncData& data : {NetConvert::Deserialize(System::NewByteArray({0x00})),
                                 NetConvertBinary::DeserializeModel(System::NewByteArray({0x00}), 0, 1)}) {
        // A lone zero byte is a complete frame. The absent parts come back as the empty name and
        // hash 0, the same values Call uses for "not given", and neither reader may treat this as
        // an error.
        EXPECT_TRUE(data.name.empty());
        EXPECT_EQ(data.hash, 0);
        EXPECT_TRUE(data.pars.empty());
        EXPECT_FALSE(data.error);
    }
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

// Fixes the bytes of one call in both forms, then requires both readers to return the same result
// from them.
TEST_F(RpcFrameTest, LoginReplyBytesInBothForms) {
    // The default-constructed Boxed is the null parameter.
    RPCModel model = Call(286, {Boxed(int32_t{5}), Boxed()});

    // Read as flags 02, number 02 1E 01, the type name, the value bytes 01 01 05 and then the name
    // that stands for null. No value bytes follow that last name.
    const std::string typeName =
        "02 02 1E 01 " + StringForm("System.Int32") + " 01 01 05 " + StringForm("System.DBNull");
    ByteArray named = NetConvert::Serialize(model);
    EXPECT_EQ(ToHex(Bytes(named)), typeName);
    // Same head and same value bytes, but each type name shrinks to an index written like an
    // integer: 01 01 is index 1 for the int, 01 0F is index 15 for null, again without a value.
    ByteArray indexed = NetConvertBinary::SerializeModel(model);
    EXPECT_EQ(ToHex(Bytes(indexed)), "02 02 1E 01 01 01 01 01 05 01 0F");

    // A boxed DBNull value travels as the null parameter, so the reader stays aligned.
    RPCModel withDBNull = Call(286, {Boxed(int32_t{5}), Boxed(platform::DBNull{})});
    EXPECT_EQ(ToHex(Bytes(NetConvert::Serialize(withDBNull))), typeName);
    EXPECT_EQ(ToHex(Bytes(NetConvertBinary::SerializeModel(withDBNull))), "02 02 1E 01 01 01 01 01 05 01 0F");

    for (const FuncData& data :
         {NetConvert::Deserialize(named),
          NetConvertBinary::DeserializeModel(indexed, 0, static_cast<int32_t>(indexed->size()))}) {
        EXPECT_FALSE(data.error);
        EXPECT_EQ(data.hash, 286);
        // ASSERT leaves the test here on a wrong size, which keeps the indexing below in range.
        ASSERT_EQ(data.pars.size(), 2u);
        EXPECT_EQ(data.pars[0].Get<int32_t>(), 5);
        // Null arrives as a null Boxed, not as a boxed DBNull, although the wire uses the DBNull
        // type for it.
        EXPECT_TRUE(data.pars[1].IsNull());
    }

    // The flag prefix goes in front, untouched.
    EXPECT_EQ(ToHex(Bytes(NetConvert::Serialize(model, System::NewByteArray({0xAA, 0xBB})))),
              "AA BB " + typeName);
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

// Each value travels alone in a frame with number 1, so the head is always 02 01 01 and the type
// name begins at the fourth byte. Names cover arrays, generic lists, a nested type joined with
// "+", and two Vector3 types that differ only by namespace.
TEST_F(RpcFrameTest, TypeNamesFollowThePrintedFullNames) {
    auto reward = std::make_shared<Reward>();
    reward->id = 7;
    reward->name = "金币";
    reward->counts = platform::List<int32_t>{1, 2};
    auto slot = std::make_shared<Slot>();
    slot->n = 3;
    struct Case {
        Boxed value;
        std::string name;
    } cases[] = {
        {Boxed(int32_t{5}), "System.Int32"},
        {Boxed(std::string("hi")), "System.String"},
        {Boxed(std::vector<int32_t>{1, 2}), "System.Int32[]"},
        {Boxed(platform::List<int32_t>{3}), "System.Collections.Generic.List`1[System.Int32]"},
        {Boxed(platform::List<std::vector<uint8_t>>{{1}}),
         "System.Collections.Generic.List`1[System.Byte[]]"},
        {Boxed(reward), "FrameTest.Reward"},
        {Boxed(std::vector<std::shared_ptr<Reward>>{reward}), "FrameTest.Reward[]"},
        {Boxed(slot), "FrameTest.Bag+Slot"},
        {Boxed(Net::Vector3{1, 2, 3}), "Net.Vector3"},
        {Boxed(platform::Vector3{1, 2, 3}), "Engine.Vector3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteArray frame = NetConvert::Serialize(Call(1, {c.value}));
        std::string hex = ToHex(Bytes(frame));
        // rfind with start 0 can match only at the front, so this is a "starts with" test. It pins
        // the head and the type name and leaves the value bytes open.
        ASSERT_EQ(hex.rfind("02 01 01 " + StringForm(c.name), 0), 0u) << hex;
        FuncData data = NetConvert::Deserialize(frame);
        ASSERT_FALSE(data.error) << log.All();
        ASSERT_EQ(data.pars.size(), 1u);
        // The value must come back as the very type that was sent; a reader that mixed up the two
        // Vector3 types would fail here.
        EXPECT_EQ(data.pars[0].Type(), c.value.Type());
        EXPECT_EQ(data.pars[0].Type()->FullName(), c.name);
    }
    // The loop compares types only, so this pass checks that the fields of an object survive too.
    // at(0) throws if the parameter is missing, where [] would be undefined.
    FuncData data = NetConvert::Deserialize(NetConvert::Serialize(Call(1, {Boxed(reward)})));
    auto back = data.pars.at(0).Get<std::shared_ptr<Reward>>();
    EXPECT_EQ(back->id, 7);
    EXPECT_EQ(back->name, "金币");
    EXPECT_EQ(back->counts, (platform::List<int32_t>{1, 2}));
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

// The frame head and the int parameter 5, then the name given.
ByteArray FrameWithSecondName(const std::string& name) {
    // Nothing follows the second name, so a reader has to stop at the name itself and never gets
    // as far as a value.
    return System::NewByteArray(
        Hex("02 02 1E 01 " + StringForm("System.Int32") + " 01 01 05 " + StringForm(name)));
}

TEST_F(RpcFrameTest, PeerTypeNamesResolveOnlyToRegisteredTypes) {
    // FrameTest.Reward[] resolves in the test above, but an array of that array is a separate name
    // and must not be derived from it.
    const std::string names[] = {
        "Nope.Missing",
        "System.IO.File",
        // Its pieces are registered, the instance is not: the registry must not make one for a peer.
        "System.Collections.Generic.List`1[FrameTest.Loose]",
        "FrameTest.Reward[][]",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Without this, the first line inspected below could stem from an earlier name.
        log.Clear();
        FrameTest::ErrorLog& lines = log;
        FuncData data = NetConvert::Deserialize(FrameWithSecondName(name));
        EXPECT_TRUE(data.error);
        EXPECT_EQ(data.hash, 286);
        ASSERT_EQ(data.pars.size(), 1u) << "the parameter before the unknown name is kept";
        EXPECT_EQ(data.pars[0].Get<int32_t>(), 5);
        ASSERT_FALSE(lines.Get().empty());
        EXPECT_NE(lines.Get()[0].find("找不到类型:"), std::string::npos) << lines.All();
    }
    // Looked up after the frames were read, which shows that the failed reads left no new type
    // behind in the registry.
    EXPECT_EQ(
        platform::TypeRegistry::Instance().FindByName("System.Collections.Generic.List`1[FrameTest.Loose]"),
        nullptr);
}

// Unlike an unknown type name, an unknown index is no error: the reader stops quietly and keeps
// what it has. The bytes 01 C8 are index 200, and the parameter 01 01 07 behind them is dropped,
// since the value of an unknown type cannot be skipped reliably.
TEST_F(RpcFrameTest, UnknownTypeIndexEndsTheParametersWithoutError) {
    // The test means something only while index 200 is free, so a type registered there stops it
    // at once.
    ASSERT_EQ(NetConvertBinary::IndexToType(200), nullptr);
    ByteArray frame = System::NewByteArray(Hex("02 02 1E 01 01 01 01 01 05 01 C8 01 01 07"));
    FuncData data = NetConvertBinary::DeserializeModel(frame, 0, static_cast<int32_t>(frame->size()));
    EXPECT_FALSE(data.error);
    ASSERT_EQ(data.pars.size(), 1u);
    EXPECT_EQ(data.pars[0].Get<int32_t>(), 5);
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

TEST_F(RpcFrameTest, ReadersStayInsideTheirRecord) {
    // A record in the middle of a receive buffer: bytes before and after it belong to other records.
    std::vector<uint8_t> record = Bytes(NetConvert::Serialize(Call(286, {Boxed(int32_t{5}), Boxed()})));
    // The record starts at offset 2 and one foreign byte follows it. A reader that took the
    // array's end for the record's end would go on to parse 07 as the start of a third parameter.
    std::vector<uint8_t> buffer{0xEE, 0xEE};
    buffer.insert(buffer.end(), record.begin(), record.end());
    buffer.push_back(0x07);
    ByteArray shared = System::NewByteArray(buffer);
    FuncData data = NetConvert::Deserialize(shared, 2, static_cast<int32_t>(record.size()));
    EXPECT_FALSE(data.error);
    EXPECT_EQ(data.pars.size(), 2u);

    // A parameter whose value runs on past the record's end reads as a broken frame.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Selects the reader in the loop below and also indexes expectedLines, so the rows of both
        // tables must stay in the same order.
        int32_t cut;
    } cases[] = {
        {"type name", Bytes(NetConvert::Serialize(Call(286, {Boxed(int32_t{5})}))), 0},
        {"type index", Bytes(NetConvertBinary::SerializeModel(Call(286, {Boxed(int32_t{5})}))), 1},
        {"binder index", NetConvertFast2::SerializeModel(Call(286, {Boxed(int32_t{5})})), 2},
    };
    const char* expectedLines[] = {
        "反序列化:", "解析[]出错 详细信息:", "解析func:[]hash:[286]出错 详细信息:"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        FrameTest::ErrorLog& lines = log;
        // The array keeps the full frame, and only count is shortened. The missing byte is
        // therefore still in memory, and a reader checking against the array instead of the record
        // would wrongly succeed.
        ByteArray bytes = System::NewByteArray(c.bytes);
        const auto count = static_cast<int32_t>(c.bytes.size()) - 1;  // the last value byte lies outside
        // Used by the third reader alone, which takes its range from a segment instead of an
        // offset and a count.
        System::Segment record(bytes, 0, count, false);
        FuncData cut = c.cut == 0   ? NetConvert::Deserialize(bytes, 0, count)
                       : c.cut == 1 ? NetConvertBinary::DeserializeModel(bytes, 0, count)
                                    : NetConvertFast2::DeserializeModel(record, false);
        EXPECT_TRUE(cut.error);
        EXPECT_EQ(cut.hash, 286) << "the head read before the failure is kept";
        // The parameter that broke off must not appear in a half-read state.
        EXPECT_TRUE(cut.pars.empty());
        ASSERT_EQ(lines.Get().size(), 1u);
        EXPECT_NE(lines.Get()[0].find(expectedLines[c.cut]), std::string::npos) << lines.All();
    }

    // A range outside the buffer and a null buffer are errors, not reads.
    EXPECT_TRUE(NetConvert::Deserialize(shared, 2, 1000).error);
    // The failure is reported through the error flag, so callers need no exception handling for a
    // null buffer.
    EXPECT_TRUE(NetConvert::Deserialize(nullptr).error);
    EXPECT_TRUE(NetConvertBinary::DeserializeModel(shared, -1, 3).error);
}

// One bad parameter voids the whole call. A frame holding only the good ones would shift the later
// parameters at the receiver.
TEST_F(RpcFrameTest, ParameterThatFailsToEncodeGivesNoFrame) {
    // 70000 bytes do not fit the 16-bit string length (nor the pool segment).
    auto reward = std::make_shared<Reward>();
    reward->name = std::string(70000, 'a');
    // The bad value sits between two good ones, so neither a truncated frame (5) nor one with a
    // gap (5, 6) may come out.
    RPCModel model = Call(286, {Boxed(int32_t{5}), Boxed(reward), Boxed(int32_t{6})});

    ByteArray named = NetConvert::Serialize(model);
    // Failure is a non-null array of length zero; callers have to test for emptiness, not for
    // null.
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->empty());
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_NE(log.Get()[0].find("序列化:FrameTest.Reward出错 详细信息:"), std::string::npos) << log.All();

    // The type-index form refuses an unregistered type and a broken value alike.
    for (const Boxed& bad : {Boxed(reward), Boxed(std::make_shared<FrameTest::Loose>())}) {
        log.Clear();
        FrameTest::ErrorLog& lines = log;
        // The log line lists the parameters before the failure as well: the int appears as its
        // value 5, the object as its full type name.
        ByteArray indexed = NetConvertBinary::SerializeModel(Call(286, {Boxed(int32_t{5}), bad}, "Login"));
        ASSERT_TRUE(indexed);
        EXPECT_TRUE(indexed->empty());
        ASSERT_EQ(lines.Get().size(), 1u);
        EXPECT_NE(lines.Get()[0].find("序列化:函数:Login 参数:[5][" + bad.Type()->FullName() +
                                      "]方法出错 详细信息:"),
                  std::string::npos)
            << lines.All();
    }
    // The null parameter is named "[null]" in that line.
    log.Clear();
    FrameTest::ErrorLog& lines = log;
    NetConvertBinary::SerializeModel(Call(0, {Boxed(), Boxed(std::make_shared<FrameTest::Loose>())}, "f"));
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_NE(lines.Get()[0].find("参数:[null][FrameTest.Loose]方法出错"), std::string::npos) << lines.All();
}

// This form starts straight with the name and has neither a flags byte nor a number.
TEST_F(RpcFrameTest, NamedCallFrame) {
    ByteArray frame = NetConvertBinary::Serialize("a", {Boxed(int32_t{5}), Boxed(), Boxed(std::string("x"))});
    std::string hex = ToHex(Bytes(frame));
    // The name without flags, then index 1 and 5; the null parameter is left out; then index 10.
    EXPECT_EQ(hex.rfind("02 01 00 61 01 01 01 01 05 01 0A", 0), 0u) << hex;
    FuncData data = NetConvertBinary::Deserialize(frame, 0, static_cast<int32_t>(frame->size()));
    EXPECT_FALSE(data.error);
    EXPECT_EQ(data.name, "a");
    EXPECT_EQ(data.hash, 0);
    // Three parameters were sent and two arrive. Since null leaves no trace in this form, later
    // parameters move up: "x" was third and is now at index 1.
    ASSERT_EQ(data.pars.size(), 2u);
    EXPECT_EQ(data.pars[0].Get<int32_t>(), 5);
    EXPECT_EQ(data.pars[1].Get<std::string>(), "x");

    // An unknown index ends the parameters; a broken value is an error that keeps the name.
    ByteArray unknown = System::NewByteArray(Hex("02 01 00 61 01 01 01 01 05 01 C8"));
    FuncData ended = NetConvertBinary::Deserialize(unknown, 0, static_cast<int32_t>(unknown->size()));
    EXPECT_FALSE(ended.error);
    EXPECT_EQ(ended.pars.size(), 1u);
    // After the name and index 1, the value announces four bytes (04) but only 05 is left.
    ByteArray broken = System::NewByteArray(Hex("02 01 00 61 01 01 01 04 05"));
    FuncData failed = NetConvertBinary::Deserialize(broken, 0, static_cast<int32_t>(broken->size()));
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.name, "a");
    EXPECT_TRUE(failed.pars.empty());
    EXPECT_NE(log.All().find("解析[a]出错 详细信息:"), std::string::npos) << log.All();
}

}  // namespace
}  // namespace Net::Serialize
