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
    player.SyncCoin(int64_t{1} << 40);
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.sent[1].pars[0].Get<int16_t>(), 3);
    EXPECT_EQ(sender.sent[2].hash, 16103);
    EXPECT_EQ(sender.sent[2].pars[0].Get<int64_t>(), int64_t{1} << 40);
}

TEST_F(RecordWritesTest, NullAndEmptyTextDiffer) {
    UserinfoData player;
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
    try {
        (void)player[19];
        FAIL() << "position 19 must raise";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "错误");
    }

    CdkData cdk;
    cdk.SetCode("c");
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
    prop.Init({Boxed(int32_t{9}), Boxed(int32_t{1}), Boxed(int64_t{1050}), Boxed(int32_t{3})});
    EXPECT_EQ(prop.RowState(), DataRowState::Unchanged);
    EXPECT_EQ(prop.Id(), 9);
    EXPECT_EQ(prop.Uid(), 1);
    EXPECT_EQ(prop.Pid(), 0);  // a long item does not fill an int column
    EXPECT_EQ(prop.Count(), 3);
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(RecordWritesTest, AllProtocolNumbersAndNames) {
    ASSERT_EQ(kHashProtoEntries.size(), 62u);
    // First and last number of each record's range.
    const std::vector<std::pair<AshgroveHashProto, uint16_t>> ranges = {
        {AshgroveHashProto::CDK_CODE, 4096},
        {AshgroveHashProto::CDK_CONTENT, 4097},
        {AshgroveHashProto::CONFIG_NAME, 5096},
        {AshgroveHashProto::CONFIG_DES, 5098},
        {AshgroveHashProto::DUNGEON_COIN_COUNT, 6096},
        {AshgroveHashProto::DUNGEON_MATERIAL_COUNT, 6097},
        {AshgroveHashProto::EQUIP_UID, 7096},
        {AshgroveHashProto::EQUIP_ISLOCK, 7104},
        {AshgroveHashProto::EQUIP_HOLES, 7105},
        {AshgroveHashProto::GIFT_ACC, 8096},
        {AshgroveHashProto::LEVEL_LEVEL_ID, 9096},
        {AshgroveHashProto::LEVEL_BOOS_ID, 9097},
        {AshgroveHashProto::OFFLINE_BATTLELEVEL, 10096},
        {AshgroveHashProto::OFFLINE_LASTTIME, 10097},
        {AshgroveHashProto::PROP_UID, 11096},
        {AshgroveHashProto::PROP_COUNT, 11098},
        {AshgroveHashProto::ROLE_UID, 12096},
        {AshgroveHashProto::ROLE_POS, 12107},
        {AshgroveHashProto::STATE_EXP_ADDTIME, 13096},
        {AshgroveHashProto::STATE_COIN_ADDTIME, 13097},
        {AshgroveHashProto::TASK_UID, 14096},
        {AshgroveHashProto::TASK_FINISHTIME, 14099},
        {AshgroveHashProto::UNDERGROUND_ENTERNUMBER, 15096},
        {AshgroveHashProto::USERINFO_UID, 16096},
        {AshgroveHashProto::USERINFO_NICK, 16098},
        {AshgroveHashProto::USERINFO_COIN, 16103},
        {AshgroveHashProto::USERINFO_REFRESH_TIME, 16113},
    };
    for (const auto& [member, number] : ranges) EXPECT_EQ(static_cast<uint16_t>(member), number);

    // Within a record the numbers run on by one; each record starts at the next thousand + 96.
    std::string_view previousRecord;
    uint16_t previous = 0;
    for (const HashProtoEntry& entry : kHashProtoEntries) {
        const auto number = static_cast<uint16_t>(entry.value);
        const std::string_view record = entry.name.substr(0, entry.name.find('_'));
        if (record == previousRecord) {
            EXPECT_EQ(number, previous + 1) << entry.name;
        } else {
            EXPECT_EQ(number, previous == 0 ? 4096 : (previous / 1000 + 1) * 1000 + 96) << entry.name;
        }
        previousRecord = record;
        previous = number;
    }
    EXPECT_EQ(HashProtoName(AshgroveHashProto::USERINFO_COIN), "USERINFO_COIN");
    EXPECT_EQ(HashProtoName(AshgroveHashProto::EQUIP_EQUIPROLEID), "EQUIP_EQUIPROLEID");
    EXPECT_EQ(HashProtoName(AshgroveHashProto::ROLE_TALENTPOINT), "ROLE_TALENTPOINT");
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
    dungeon.SetCoin_count(2);

    dungeon.SyncCoin_count(1);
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
    AshgroveDBEvent::SetClient(nullptr);
}

}  // namespace
}  // namespace Ashgrove
