#include "framework/client/sync/SyncVarHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/client/rpc/RpcHelper.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/RpcTestTypes.h"

namespace Net::Helper {
namespace {

using Share::Testing::VarTarget;

// The payload entry of one value: id by the 16-bit writer, then the value's object encoding.
template <class T>
std::vector<uint8_t> Entry(uint16_t id, const T& value) {
    auto segment = std::make_shared<System::Segment>(System::NewByteArray(64), false);
    segment->Write(id);
    Serialize::NetConvertBinary::SerializeObject(*segment, platform::Boxed::From(value), false, true);
    return segment->ToArray();
}

std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<uint8_t> Bytes(const System::ByteArray& array) {
    return array ? *array : std::vector<uint8_t>{};
}

class SyncVarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Share::Testing::RegisterRpcTestTypes();
        target = std::make_shared<VarTarget>();
        // The client assigns ids to variable objects as they are collected.
        RpcHelper::AddRpc(handler, target, false, [this](const std::shared_ptr<Share::SyncVarInfo>& info) {
            info->id = 3;
            handler.SyncVarDic().Add(info->id, info);
        });
    }

    platform::ScopedManualClock clock{100000};
    Share::RpcHandlerTables handler;
    std::shared_ptr<VarTarget> target;
};

TEST_F(SyncVarTest, CollectsAndSendsChangedVariablesAsIdAndObjectEncoding) {
    ASSERT_EQ(handler.SyncVarDic().Count(), 3);  // level (7) and title (8) by attribute, hp (3) by callback
    // Nothing changed yet (the accessor values were primed at registration).
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);

    target->level = 12;
    target->hp->Set(0);  // the held value again still counts as a change
    target->title = "王";
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, true)),
              Concat({Entry<int32_t>(7, 12), Entry<std::string>(8, "王"), Entry<int32_t>(3, 0)}));
    // id 7, then the presence byte of the whole-value member and the value 12.
    EXPECT_EQ(Entry<int32_t>(7, 12), (std::vector<uint8_t>{0x01, 0x07, 0x01, 0x01, 0x0C}));
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);  // sent once

    // The non-local check skips variables without authorize.
    target->title = "b";
    target->level = 13;
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, false)), Entry<int32_t>(7, 13));
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, true)), Entry<std::string>(8, "b"));
}

TEST_F(SyncVarTest, ReceivedValuesApplyAndHoldOffTheCheckFor500Ms) {
    std::vector<std::pair<int32_t, int32_t>> hpChanges;
    target->hp->OnValueChanged = [&hpChanges](int32_t o, int32_t n) { hpChanges.emplace_back(o, n); };
    auto payload = System::NewByteArray(Concat({Entry<int32_t>(7, 30), Entry<int32_t>(3, 55)}));
    SyncVarHelper::SyncVarHandler(handler, payload);
    EXPECT_EQ(target->level, 30);
    EXPECT_EQ(target->hooks, (std::vector<std::pair<int32_t, int32_t>>{{0, 30}}));
    EXPECT_EQ(target->hp->Value(), 55);
    EXPECT_EQ(hpChanges, (std::vector<std::pair<int32_t, int32_t>>{{0, 55}}));

    target->level = 31;
    target->hp->Set(56);
    clock->Advance(499);
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);
    clock->Advance(1);
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, true)),
              Concat({Entry<int32_t>(7, 31), Entry<int32_t>(3, 56)}));

    // An unknown id stops: the rest is ignored. An empty payload applies nothing.
    SyncVarHelper::SyncVarHandler(
        handler,
        System::NewByteArray(Concat({Entry<int32_t>(7, 40), Entry<int32_t>(99, 1), Entry<int32_t>(3, 77)})));
    EXPECT_EQ(target->level, 40);
    EXPECT_EQ(target->hp->Value(), 56);
    SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(std::vector<uint8_t>{}));
    EXPECT_EQ(target->level, 40);

    // A cut payload raises for the caller to log; what came before it is applied.
    auto cut = Concat({Entry<int32_t>(7, 41), Entry<int32_t>(3, 300)});
    cut.pop_back();
    EXPECT_THROW(SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(cut)), platform::Exception);
    EXPECT_EQ(target->level, 41);
}

TEST_F(SyncVarTest, TheHoldOffSpansTheWrapOfTheTickCounter) {
    clock->SetMilliseconds(0xFFFFFF00u);  // 256 ms before the 32-bit tick wraps
    SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(Entry<int32_t>(7, 30)));
    target->level = 31;
    clock->Advance(100);  // before the wrap, the deadline after it
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);
    clock->Advance(399);
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);
    clock->Advance(1);
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, true)), Entry<int32_t>(7, 31));
    // A hold-off long over does not come back when the tick has moved half its range on.
    target->level = 32;
    clock->Advance(0x80000000u);
    EXPECT_EQ(Bytes(SyncVarHelper::CheckSyncVar(handler, true)), Entry<int32_t>(7, 32));
}

TEST_F(SyncVarTest, DisposedVariablesReceiveButAreNotSent) {
    SyncVarHelper::RemoveSyncVar(handler, Share::RpcTarget::Of(target).object);
    target->level = 5;
    target->hp->Set(9);
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);
    SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(Entry<int32_t>(7, 6)));
    EXPECT_EQ(target->level, 6);

    // A target that has gone is neither sent nor written to.
    std::shared_ptr<Share::SyncVarInfo> level;
    ASSERT_TRUE(handler.SyncVarDic().TryGetValue(7, level));
    level->isDispose = false;
    target.reset();
    EXPECT_EQ(SyncVarHelper::CheckSyncVar(handler, true), nullptr);
    SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(Entry<int32_t>(7, 8)));
}

TEST_F(SyncVarTest, RegistrationRulesForVariables) {
    // A later target owns a shared id; removing either removes the entry.
    auto other = std::make_shared<VarTarget>();
    RpcHelper::AddRpc(handler, other);
    std::shared_ptr<Share::SyncVarInfo> level;
    ASSERT_TRUE(handler.SyncVarDic().TryGetValue(7, level));
    EXPECT_TRUE(level->EqualsTarget(Share::RpcTarget::Of(other).object));
    RpcHelper::RemoveRpc(handler, Share::RpcTarget::Of(target).object);
    EXPECT_FALSE(handler.SyncVarDic().ContainsKey(7));

    // A marked member without a template, or a hook with the wrong parameters, fails registration.
    Share::RpcHandlerTables fresh;
    try {
        RpcHelper::AddRpc(fresh, std::make_shared<Share::Testing::UntemplatedTarget>());
        FAIL() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "请使用kiln菜单Tessera/Network/InvokeHelper工具生成字段，属性同步辅助类!");
    }
    try {
        RpcHelper::AddRpc(fresh, std::make_shared<Share::Testing::BadHookTarget>());
        FAIL() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(
            error.what(),
            "RpcTests.BadHookTarget.OnSpeed 方法必须有两个参数, 第一个是oldValue, 第二个是newValue!");
    }
    EXPECT_EQ(fresh.MemberInfos().Count(), 0);
    EXPECT_EQ(fresh.RpcTargetHash().Count(), 0);
}

}  // namespace
}  // namespace Net::Helper
