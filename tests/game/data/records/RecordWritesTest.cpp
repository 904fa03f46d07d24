/*
 * Checks what happens when a record's column is written. An equal value stops every form of write;
 * a Sync write that changes the column stores it, reports it to OnValueChanged and hands a sender
 * command 14 with the column's number, while plain and positional writes stay local. The fixture's
 * recording sender keeps those messages for inspection, and the last test uses a real client
 * instead to look at its queue. The column numbers are compared with a full list, since messages
 * and notifications both identify columns by them.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "framework/client/ClientBase.h"
#include "game/data/records/UserinfoData.h"
#include "platform/runtime/Exceptions.h"

namespace Ashgrove {
namespace {

using platform::Boxed;
using records_test::RecordingSender;

class RecordWritesTest : public ::testing::Test {
protected:
    void SetUp() override { records_test::RegisterTypes(); }
    RecordingSender sender;
};

TEST_F(RecordWritesTest, EqualValueIsNoOpInEveryMode) {
    EquipData item;
    item.SetId(57);
    item.SetIslock(1);
    int notified = 0;
    item.OnValueChanged = [&](AshgroveHashProto, const Boxed&) { ++notified; };
    // The last write goes by position: 0 is the row id and the EQUIP columns follow it, so Islock,
    // the ninth of them, sits at 9.
    const std::vector<std::function<void()>> writes = {
        [&] { item.SetIslock(1); }, [&] { item.SyncIslock(1); }, [&] { item.SyncIDIslock(1); },
        [&] { item.Set(9, Boxed(int32_t{1})); }};
    for (const auto& write : writes) write();
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(item.Islock(), 1);
}

TEST_F(RecordWritesTest, SyncIdSendsKeyAndValue) {
    EquipData item;
    item.SetId(57);
    item.SetUid(900);  // the owner id is not the row identifier
    std::vector<std::pair<AshgroveHashProto, Boxed>> changes;
    item.OnValueChanged = [&](AshgroveHashProto column, const Boxed& value) {
        changes.emplace_back(column, value);
    };

    item.SyncIDIslock(item.Islock() == 0 ? 1 : 0);

    EXPECT_EQ(item.Islock(), 1);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].cmd, 14);
    // 7104 is the first EQUIP number, 7096, plus 8 for the ninth column. The SyncID form puts the
    // row id ahead of the new value, so the parameter order matters.
    EXPECT_EQ(sender.sent[0].hash, 7104);
    ASSERT_EQ(sender.sent[0].pars.size(), 2u);
    EXPECT_EQ(sender.sent[0].pars[0].Get<int32_t>(), 57);
    EXPECT_EQ(sender.sent[0].pars[1].Get<int32_t>(), 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, AshgroveHashProto::EQUIP_ISLOCK);
    EXPECT_EQ(changes[0].second.Get<int32_t>(), 1);
}

TEST_F(RecordWritesTest, SyncSendsTheValueInTheColumnType) {
    UserinfoData player;
    player.SetNick("old");
    // Equal to the stored nick, so nothing goes out. The changed nick below is sent alone: a Sync
    // without ID puts no row id before the value.
    player.SyncNick("old");
    EXPECT_TRUE(sender.sent.empty());
    player.SyncNick("新名字");
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].hash, 16098);
    ASSERT_EQ(sender.sent[0].pars.size(), 1u);
    EXPECT_EQ(sender.sent[0].pars[0].Get<std::string>(), "新名字");

    // Each column keeps its own type: a short and a long travel as themselves.
    RoleData role;
    role.SyncLevel(3);
    // 1 << 40 does not fit in 32 bits, so a coin value narrowed on its way to the message would
    // show here.
    player.SyncCoin(int64_t{1} << 40);
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.sent[1].pars[0].Get<int16_t>(), 3);
    EXPECT_EQ(sender.sent[2].hash, 16103);
    EXPECT_EQ(sender.sent[2].pars[0].Get<int64_t>(), int64_t{1} << 40);
}

TEST_F(RecordWritesTest, NullAndEmptyTextDiffer) {
    UserinfoData player;
    // A nick never written is null, not empty, so writing the empty string is a change that
    // notifies and sends once. Repeating it is then a no-op.
    EXPECT_FALSE(player.Nick().has_value());
    std::vector<Boxed> notified;
    player.OnValueChanged = [&](AshgroveHashProto, const Boxed& value) { notified.push_back(value); };
    player.SyncNick(std::string());
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].Get<std::string>(), "");
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].pars[0].Get<std::string>(), "");
    player.SyncNick(std::string());
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(sender.sent.size(), 1u);
    // Back to null is a change as well; the message then carries null.
    player.SyncNick(std::nullopt);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_TRUE(sender.sent[1].pars[0].IsNull());
    ASSERT_EQ(notified.size(), 2u);
    EXPECT_TRUE(notified[1].IsNull());
}

TEST_F(RecordWritesTest, PlainWritesAndTheKeyNeverSend) {
    LevelData level;
    level.SetUid(5);
    level.SetLevel_id(7);
    // Position 0 is Uid, the key of this record, which has no number in the protocol enumeration;
    // position 2 is Boos_id. Writes by position store the value without sending.
    level.Set(0, Boxed(int32_t{6}));
    level.Set(2, Boxed(int32_t{2}));
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(level.Uid(), 6);
    EXPECT_EQ(level.Boos_id(), 2);
}

TEST_F(RecordWritesTest, IndexerPositions) {
    UserinfoData player;
    player.SetId(3);
    player.SetCoin(12);
    player.SetRefresh_time(DateTime(int64_t{636000000000000000}));
    EXPECT_EQ(player[0].Get<int32_t>(), 3);
    EXPECT_EQ(player[8].Get<int64_t>(), 12);
    EXPECT_TRUE(player[3].IsNull());  // nick never written
    EXPECT_EQ(player[18].Get<DateTime>().Ticks(), int64_t{636000000000000000});
    // The 18 USERINFO columns follow the id, so positions run from 0 to 18 and 19 is the first to
    // raise. The try block is there because the message text is checked too.
    try {
        (void)player[19];
        FAIL() << "position 19 must raise";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "错误");
    }

    CdkData cdk;
    cdk.SetCode("c");
    // CdkData has positions 0 to 2. Reading outside them raises, but writing outside them does
    // not.
    EXPECT_THROW((void)cdk[3], platform::Exception);
    EXPECT_THROW((void)cdk[-1], platform::Exception);
    cdk.Set(3, Boxed(std::string("x")));  // ignored
    EXPECT_EQ(cdk.Code(), "c");
    EXPECT_FALSE(cdk.Content().has_value());
    // The indexer unboxes exactly the column's type.
    EXPECT_THROW(cdk.Set(1, Boxed(int32_t{1})), platform::InvalidCastException);
}

TEST_F(RecordWritesTest, InitFillsColumnsOfTheExactType) {
    PropData prop;
    int notified = 0;
    prop.OnValueChanged = [&](AshgroveHashProto, const Boxed&) { ++notified; };
    // Items are matched to columns by position. One whose boxed type differs is skipped without
    // raising, unlike a write through Set, and the columns after it are still filled.
    prop.Init({Boxed(int32_t{9}), Boxed(int32_t{1}), Boxed(int64_t{1050}), Boxed(int32_t{3})});
    EXPECT_EQ(prop.RowState(), DataRowState::Unchanged);
    EXPECT_EQ(prop.Id(), 9);
    EXPECT_EQ(prop.Uid(), 1);
    EXPECT_EQ(prop.Pid(), 0);  // a long item does not fill an int column
    EXPECT_EQ(prop.Count(), 3);
    // Id, Uid and Count were all filled, yet two notifications arrive: Id is the key and has no
    // protocol number to report.
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(RecordWritesTest, AllProtocolNumbersAndNames) {
    ASSERT_EQ(kHashProtoEntries.size(), 62u);
    // Every member by record: the record's first number, then its members in column order.
    const std::vector<std::pair<uint16_t, std::vector<std::string_view>>> records = {
        {4096, {"CDK_CODE", "CDK_CONTENT"}},
        {5096, {"CONFIG_NAME", "CONFIG_COUNT", "CONFIG_DES"}},
        {6096, {"DUNGEON_COIN_COUNT", "DUNGEON_MATERIAL_COUNT"}},
        {7096,
         {"EQUIP_UID", "EQUIP_EQUIP_ID", "EQUIP_QUALITY", "EQUIP_ENHANCE", "EQUIP_EQUIPROLEID",
          "EQUIP_EQUIP_ATTRIBUTE", "EQUIP_EQUIP_TYPE", "EQUIP_SCORE", "EQUIP_ISLOCK", "EQUIP_HOLES"}},
        {8096, {"GIFT_ACC"}},
        {9096, {"LEVEL_LEVEL_ID", "LEVEL_BOOS_ID"}},
        {10096, {"OFFLINE_BATTLELEVEL", "OFFLINE_LASTTIME"}},
        {11096, {"PROP_UID", "PROP_PID", "PROP_COUNT"}},
        {12096,
         {"ROLE_UID", "ROLE_RID", "ROLE_STATE", "ROLE_LEVEL", "ROLE_EXP", "ROLE_RANK", "ROLE_SKILLS",
          "ROLE_STRENGTH", "ROLE_ENDURANCE", "ROLE_LUCK", "ROLE_TALENTPOINT", "ROLE_POS"}},
        {13096, {"STATE_EXP_ADDTIME", "STATE_COIN_ADDTIME"}},
        {14096, {"TASK_UID", "TASK_TID", "TASK_STATE", "TASK_FINISHTIME"}},
        {15096, {"UNDERGROUND_ENTERNUMBER"}},
        {16096,
         {"USERINFO_UID", "USERINFO_ACCOUNT", "USERINFO_NICK", "USERINFO_LEVEL", "USERINFO_EXP",
          "USERINFO_EXPBALL", "USERINFO_DIAMOND", "USERINFO_COIN", "USERINFO_SIGN_INDEX", "USERINFO_TIER_NUM",
          "USERINFO_STATE", "USERINFO_EXTRACT", "USERINFO_LAST_LOGIN_TIME", "USERINFO_SIGNIN_TIME",
          "USERINFO_REGISTER_TIME", "USERINFO_AD_ISFREE", "USERINFO_AD_NUM", "USERINFO_REFRESH_TIME"}},
    };
    // The index at runs through the flat entry table across records while k restarts for each, so
    // an entry's number must be first + k: USERINFO_COIN is eighth in its record, 16096 + 7 =
    // 16103. Inserting a column shifts the numbers after it in that record, and this list and the
    // total of 62 must follow.
    size_t at = 0;
    for (const auto& [first, members] : records) {
        for (size_t k = 0; k < members.size(); ++k, ++at) {
            ASSERT_LT(at, kHashProtoEntries.size());
            EXPECT_EQ(kHashProtoEntries[at].name, members[k]);
            EXPECT_EQ(static_cast<uint16_t>(kHashProtoEntries[at].value), first + k) << members[k];
        }
    }
    EXPECT_EQ(at, 62u);
    EXPECT_EQ(static_cast<uint16_t>(AshgroveHashProto::EQUIP_ISLOCK), 7104);
    EXPECT_EQ(static_cast<uint16_t>(AshgroveHashProto::USERINFO_COIN), 16103);

    EXPECT_EQ(HashProtoName(AshgroveHashProto::USERINFO_COIN), "USERINFO_COIN");
    EXPECT_EQ(HashProtoName(AshgroveHashProto::EQUIP_EQUIPROLEID), "EQUIP_EQUIPROLEID");
    EXPECT_EQ(HashProtoName(AshgroveHashProto::ROLE_TALENTPOINT), "ROLE_TALENTPOINT");
    // 4098 is one past CDK_CONTENT (4097) and lies in the gap before 5096; a number without a
    // member gives an empty name, not an exception.
    EXPECT_EQ(HashProtoName(static_cast<AshgroveHashProto>(4098)), "");

    // The registered enumeration prints its members by name.
    const platform::TypeInfo* type = platform::TypeOf<AshgroveHashProto>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FullName(), "AshgroveHashProto");
    EXPECT_EQ(type->EnumName(16103), "USERINFO_COIN");
    EXPECT_EQ(type->EnumEntries().size(), 62u);
}

// The column-change message through a real client: dropped while it is not connected, queued on its
// reliable queue as command 14 otherwise. No socket is opened.
TEST(RecordClientTest, SendsThroughTheStoredClient) {
    records_test::RegisterTypes();
    Net::Client::ClientBase client;
    AshgroveDBEvent::SetClient(&client);
    DungeonData dungeon;
    // The writes go 2, 1, 0 so that each Sync is a real change; an equal value would be skipped
    // before reaching the client.
    dungeon.SetCoin_count(2);

    dungeon.SyncCoin_count(1);
    // The local value changes even though the message is dropped. The queue holds just one model
    // after the next write, so a dropped message is not sent later.
    EXPECT_EQ(dungeon.Coin_count(), 1);
    EXPECT_EQ(client.rtRPCModels.Count(), 0);

    client.Connected = true;
    dungeon.SyncCoin_count(0);
    ASSERT_EQ(client.rtRPCModels.Count(), 1);
    Net::Share::RPCModel model;
    ASSERT_TRUE(client.rtRPCModels.TryDequeue(model));
    EXPECT_EQ(model.cmd, 14);
    EXPECT_EQ(model.methodHash, 6096);
    EXPECT_TRUE(model.func.empty());
    ASSERT_EQ(model.pars.size(), 1u);
    EXPECT_EQ(model.pars[0].Get<int32_t>(), 0);

    client.Connected = false;
    // The client is a local whose address was handed over, so it must be withdrawn before the
    // client goes out of scope.
    AshgroveDBEvent::SetClient(nullptr);
}

}  // namespace
}  // namespace Ashgrove
