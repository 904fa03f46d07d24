/*
 * Checks how NetConvertFast maps registered types to one-byte codes and how RPC frames carry their
 * parameters by those codes. The code table is static and shared by the whole process, so the
 * fixture rebuilds it around each test and a test may fill it or leave it half changed. Tests
 * register types, look codes up in both directions, then send models through Serialize and
 * Deserialize. Failures surface in two ways, as exceptions or as lines in the captured error log,
 * and the tests pin down which one applies.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTestTypes.h"
#include "SegmentTestSupport.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {
namespace {

using platform::Boxed;
using platform::TypeInfo;
using Share::FuncData;
using Share::RPCModel;
using System::ByteArray;
using System::testing::Hex;
using System::testing::ToHex;

RPCModel Call(uint16_t hash, std::vector<Boxed> pars) {
    RPCModel model;
    model.methodHash = hash;
    model.pars = std::move(pars);
    return model;
}

const TypeInfo* Named(const char* name) {
    return platform::TypeRegistry::Instance().FindByName(name);
}

class NetConvertFastTest : public ::testing::Test {
protected:
    // The log is cleared last, so lines written during set-up cannot upset tests that count or
    // search the log.
    void SetUp() override {
        FrameTest::RegisterTypes();
        NetConvertBinary::Init();
        NetConvertFast::Init();
        log.Clear();
    }
    // Without this reset, types registered by the last test would keep their codes for whatever
    // runs next in the process.
    void TearDown() override { NetConvertFast::Init(); }
    FrameTest::ErrorLog log;
};

TEST_F(NetConvertFastTest, DefaultCodesEqualTheTypeIndices) {
    ASSERT_EQ(NetConvertFast::TypeCount(), 79u);
    // The argument type picks the overload: a TypeInfo pointer yields a code, a uint16_t yields a
    // type. Both directions must agree for codes 0 to 78.
    for (uint16_t i = 0; i < NetConvertBinary::DefaultTypeCount; ++i) {
        EXPECT_EQ(NetConvertFast::GetTypeHash(NetConvertBinary::IndexToType(i)), i);
        EXPECT_EQ(NetConvertFast::GetTypeHash(i), NetConvertBinary::IndexToType(i));
    }
    EXPECT_EQ(NetConvertFast::GetTypeHash(platform::RequireTypeOf<int32_t>()), 1);
    EXPECT_EQ(NetConvertFast::GetTypeHash(platform::RequireTypeOf<std::string>()), 10);
    EXPECT_EQ(NetConvertFast::GetTypeHash(platform::RequireTypeOf<platform::DBNull>()), 15);
    EXPECT_EQ(NetConvertFast::GetTypeHash(Named("Net.Share.Operation")), 76);
    EXPECT_EQ(NetConvertFast::GetTypeHash(Named("Net.Share.OperationList")), 78);

    // Code 79 is free after Init.
    EXPECT_EQ(NetConvertFast::GetTypeHash(uint16_t{79}), nullptr);
    // A failed lookup by code logs and returns null, while a failed lookup by type throws. Exactly
    // one line also shows that the successful lookups above logged nothing.
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_NE(
        log.Get()[0].find("找不到哈希代码类型:79, 类型太复杂时需要使用 NetConvertOld.AddSerializeType(type) "
                          "添加类型后再进行系列化!"),
        std::string::npos)
        << log.All();
}

TEST_F(NetConvertFastTest, CodesRunToTwoHundredFiftyFiveThenRegistrationFails) {
    // The defaults hold codes 0 to 78, so filler n gets 79 + n: filler 0 gets 79 and filler 176
    // gets 255, which fills all 256 codes.
    for (int n = 0; n < 177; ++n) NetConvertFast::AddSerializeType(FrameTest::FillerType(n));
    EXPECT_EQ(NetConvertFast::GetTypeHash(FrameTest::FillerType(0)), 79);
    EXPECT_EQ(NetConvertFast::GetTypeHash(FrameTest::FillerType(176)), 255);
    ASSERT_EQ(NetConvertFast::TypeCount(), 256u);

    // The 257th wraps to code 0, which the table already holds.
    const TypeInfo* extra = FrameTest::FillerType(177);
    EXPECT_THROW(NetConvertFast::AddSerializeType(extra), platform::ArgumentException);
    EXPECT_EQ(NetConvertFast::TypeCount(), 256u);
    EXPECT_EQ(NetConvertFast::GetTypeHash(uint16_t{0}), platform::RequireTypeOf<int16_t>());
    // The refused type must be missing from the type-to-code direction too; a half-made entry
    // would return a code here instead of throwing.
    try {
        NetConvertFast::GetTypeHash(extra);
        FAIL() << "an unregistered type has no code";
    } catch (const platform::IOException& error) {
        EXPECT_EQ(std::string(error.Message()),
                  "参数类型:[FrameTest.Filler177]没有被注册! "
                  "请使用NetConvertFast.AddSerializeType<FrameTest.Filler177>()添加序列化类型! 双端都要添加");
    }

    // Init returns to the defaults and the same codes again.
    NetConvertFast::Init();
    EXPECT_EQ(NetConvertFast::TypeCount(), 79u);
    NetConvertFast::AddSerializeType(FrameTest::FillerType(5));
    // Codes follow registration order, not the type: filler 5 had code 84 in the full table and
    // gets 79 as the first addition now. Both ends therefore have to register in the same order.
    EXPECT_EQ(NetConvertFast::GetTypeHash(FrameTest::FillerType(5)), 79);
}

TEST_F(NetConvertFastTest, SecondRegistrationIsRefused) {
    try {
        NetConvertFast::AddSerializeType<int32_t>();
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(std::string(error.Message()), "已经添加System.Int32键，不需要添加了!");
    }
    // A refused registration uses up no code.
    EXPECT_EQ(NetConvertFast::TypeCount(), 79u);
    // The default list twice: the first default type stops it.
    EXPECT_THROW(NetConvertFast::AddNetworkBaseType(), platform::Exception);
    EXPECT_EQ(NetConvertFast::TypeCount(), 79u);
}

TEST_F(NetConvertFastTest, ModuleRegistrationFollowsTheModuleOrder) {
    const platform::ModuleInfo* module =
        platform::TypeRegistry::Instance().FindModule(FrameTest::kModuleName);
    ASSERT_NE(module, nullptr);
    // ModB takes code 79 by hand, so the module registration below collides partway through its
    // list.
    NetConvertFast::AddSerializeType(Named("FrameMod.A.ModB"));
    try {
        NetConvertFast::AddAssembly(module);
        FAIL() << "ModB is registered already";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(std::string(error.Message()), "已经添加FrameMod.A.ModB键，不需要添加了!");
    }
    // ModA before it stays; the abstract class and the interface are skipped; ModC after it is not reached.
    EXPECT_EQ(NetConvertFast::GetTypeHash(Named("FrameMod.A.ModA")), 80);
    // 79 defaults, ModB and ModA make 81: a failed module registration is not rolled back.
    EXPECT_EQ(NetConvertFast::TypeCount(), 81u);
    EXPECT_THROW(NetConvertFast::GetTypeHash(Named("FrameMod.A.ModAbstract")), platform::IOException);
    EXPECT_THROW(NetConvertFast::GetTypeHash(Named("FrameMod.A.ModInterface")), platform::IOException);
    EXPECT_THROW(NetConvertFast::GetTypeHash(Named("FrameMod.B.ModC")), platform::IOException);

    // Drops the partial registration; otherwise ModC would get code 81 instead of 79.
    NetConvertFast::Init();
    NetConvertFast::AddNameSpaceTypes(module, "FrameMod.B");
    EXPECT_EQ(NetConvertFast::GetTypeHash(Named("FrameMod.B.ModC")), 79);
    EXPECT_EQ(NetConvertFast::TypeCount(), 80u);
    NetConvertFast::AddNameSpaceTypes(module, "FrameMod");  // exact namespace only: nothing
    EXPECT_EQ(NetConvertFast::TypeCount(), 80u);
}

TEST_F(NetConvertFastTest, TypeCodeFrame) {
    ByteArray frame = NetConvertFast::Serialize(Call(286, {Boxed(int32_t{5}), Boxed()}));
    // 02 1E 01 is the hash 286 (0x011E): a length, then the low byte first. 01 01 is code 1 for
    // int32_t, and 01 01 05 its value: member bitmap, length, 5. The null parameter is only 01 0F,
    // the DBNull code 15, with no value after it.
    EXPECT_EQ(ToHex(*frame), "02 02 1E 01 01 01 01 01 05 01 0F");
    FuncData data = NetConvertFast::Deserialize(frame, 0, static_cast<int32_t>(frame->size()));
    EXPECT_FALSE(data.error);
    ASSERT_EQ(data.pars.size(), 2u);
    EXPECT_EQ(data.pars[0].Get<int32_t>(), 5);
    EXPECT_TRUE(data.pars[1].IsNull());

    // A registered record travels by its code.
    NetConvertFast::AddSerializeType<FrameTest::Filler<3>>();
    ByteArray filler = NetConvertFast::Serialize(Call(1, {Boxed(FrameTest::Filler<3>{})}));
    FuncData back = NetConvertFast::Deserialize(filler, 0, static_cast<int32_t>(filler->size()));
    ASSERT_EQ(back.pars.size(), 1u);
    EXPECT_EQ(back.pars[0].Get<FrameTest::Filler<3>>().v, 3);
    EXPECT_TRUE(log.Get().empty()) << log.All();

    // An unknown code: logged by the lookup, `error` set, the parameters before it kept.
    ByteArray unknown = System::NewByteArray(Hex("02 02 1E 01 01 01 01 01 05 01 C8"));
    FuncData cut = NetConvertFast::Deserialize(unknown, 0, static_cast<int32_t>(unknown->size()));
    EXPECT_TRUE(cut.error);
    ASSERT_EQ(cut.pars.size(), 1u);
    EXPECT_NE(log.All().find("找不到哈希代码类型:200"), std::string::npos) << log.All();

    // A value that does not decode: no parameters, the head kept.
    log.Clear();
    // Code 1 is valid here, but its value announces four bytes (04) and only one follows.
    ByteArray broken = System::NewByteArray(Hex("02 02 1E 01 01 01 01 04 05"));
    FuncData failed = NetConvertFast::Deserialize(broken, 0, static_cast<int32_t>(broken->size()));
    EXPECT_TRUE(failed.error);
    // The hash stands before the parameters, so it is already read when the value fails.
    EXPECT_EQ(failed.hash, 286);
    EXPECT_TRUE(failed.pars.empty());
    EXPECT_NE(log.All().find("反序列化:"), std::string::npos) << log.All();
}

TEST_F(NetConvertFastTest, WriterErrors) {
    // A parameter type without a code reaches the caller.
    EXPECT_THROW(NetConvertFast::Serialize(Call(1, {Boxed(std::make_shared<FrameTest::Loose>())})),
                 platform::IOException);
    // A value that fails to encode gives no frame.
    NetConvertFast::AddSerializeType<FrameTest::Reward>();
    auto reward = std::make_shared<FrameTest::Reward>();
    // The type is registered, so the code lookup succeeds and it is the oversized name that fails,
    // during encoding.
    reward->name = std::string(70000, 'x');
    ByteArray frame = NetConvertFast::Serialize(Call(1, {Boxed(int32_t{1}), Boxed(reward)}));
    // The result is an empty array, not null, so callers must test its size. The int32_t before
    // the failing record is dropped as well, so no partial frame gets out.
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->empty());
    EXPECT_NE(log.All().find("序列化:FrameTest.Reward出错 详细信息:"), std::string::npos) << log.All();
}

}  // namespace
}  // namespace Net::Serialize
