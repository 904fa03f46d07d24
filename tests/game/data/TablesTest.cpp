/*
 * Loads cfg::Tables from the real assets and from a small fixture folder, then checks load order,
 * lookups, printing and the order of rows, lists and maps. Each test builds its own registry
 * through a RecordingLoader with nothing replaced, so no state passes between tests. The expected
 * values repeat what the table files hold, and a change to those files must be matched here.
 */
#include <gtest/gtest.h>

#include "game/data/config/Tables.h"
#include "platform/runtime/Exceptions.h"
#include "tests/game/data/TableFixtures.h"

namespace {

using game_data_test::RecordingLoader;

TEST(TablesTest, AllEighteenLoadFromTheAssetsInLoadOrder) {
    RecordingLoader loader(game_data_test::AssetTables());
    cfg::Tables tables(loader.Get());
    // The loader notes names as they are asked for, so this compares the order as well as the set
    // with kFileNames.
    EXPECT_EQ(loader.asked,
              std::vector<std::string>(cfg::Tables::kFileNames.begin(), cfg::Tables::kFileNames.end()));
    EXPECT_FALSE(tables.TBProp.DataList().empty());
    EXPECT_EQ(tables.TBAttr.DataList().size(), 12u);
    EXPECT_EQ(tables.TBProp.Get(1034)->Name(), "强化石");
    // Compares addresses, not contents: the index operator and the map hand out the same row
    // object.
    EXPECT_EQ(tables.TBProp[1034].get(), tables.TBProp.DataMap()[1034].get());
    EXPECT_EQ(tables.TBEquip_Good.Get(0)->Eid(), 5002);
    // The translator would append "!" to a text it is given. The name read afterwards is
    // unchanged, so the call does not alter this column.
    tables.TranslateText([](const std::string&, const std::string& text) { return text + "!"; });
    EXPECT_EQ(tables.TBProp.Get(1034)->Name(), "强化石");
}

// The keys 5, -1 and 0 are in neither rising nor falling order, so a sorted table would fail.
// Negative and zero keys are ordinary keys and do not mean "none".
TEST(TablesTest, KeepsFileOrderAndLooksUpAnyIntegerKey) {
    RecordingLoader loader(game_data_test::MinimalTables());
    cfg::Tables tables(loader.Get());
    std::vector<int32_t> order;
    for (const auto& row : tables.TBProp.DataList()) order.push_back(row->Id());
    EXPECT_EQ(order, (std::vector<int32_t>{5, -1, 0}));
    EXPECT_EQ(tables.TBProp.Get(-1)->Name(), "负一");  // the row carries an extra key, which is ignored
    EXPECT_EQ(tables.TBProp.Get(0)->SellPrice(), 2);
    // Three ways to look up key 6, which has no row: GetOrDefault gives null, while Get and the
    // index operator throw.
    EXPECT_EQ(tables.TBProp.GetOrDefault(6), nullptr);
    EXPECT_THROW(tables.TBProp.Get(6), platform::KeyNotFoundException);
    EXPECT_THROW(tables.TBProp[6], platform::KeyNotFoundException);
}

// A table without rows is valid. It loads without error and answers lookups as any table does for
// an unknown key.
TEST(TablesTest, AnEmptyFileGivesAnEmptyTable) {
    RecordingLoader loader(game_data_test::MinimalTables());
    cfg::Tables tables(loader.Get());
    EXPECT_TRUE(tables.TBGem.DataList().empty());
    EXPECT_EQ(tables.TBGem.DataMap().Count(), 0);
    EXPECT_THROW(tables.TBGem.Get(10001), platform::KeyNotFoundException);
    EXPECT_EQ(tables.TBGem.GetOrDefault(10001), nullptr);
}

TEST(TablesTest, RowsPrintTheirColumns) {
    RecordingLoader loader(game_data_test::MinimalTables());
    cfg::Tables tables(loader.Get());
    EXPECT_EQ(tables.TBProp.Get(5)->ToString(),
              "{ Id:5,Type:0,SpriteName:p5,Name:五,CanUse:True,CanBatch:False,Des:,SellPrice:1,}");
    // Career 40 is archer and mage; wear slot 9 names no member.
    EXPECT_EQ(
        tables.TBEquip.Get(1)->ToString(),
        "{ ID:1,Name:e,Level:10,Type:9,Sort:盾牌,SpriteName:s,Desc:,Career:弓兵, 法师,Prop1:100,Prop2:7,"
        "Source:[0,2],}");
    // Each map entry is followed by a comma, the last one too, and so is each column. The exact
    // string depends on it.
    EXPECT_EQ(tables.TBEquipConsume.Get(10)->ToString(),
              "{ ID:10,Type:强化,Level:0,Coin:100,Diamond:0,PropsDic:{1034:5,1042:2,},}");
    EXPECT_EQ(
        tables.TBBoos.Get(3000)->ToString(),
        "{ ID:3000,SoliderID:2001,Name:b,Level:5,ReqMatSpriteName:m,ReqMatID:1057,RewardList:[],BGIndex:0,"
        "NeedSweepNum:1,}");
    EXPECT_EQ(tables.TBSkill.Get(100)->ToString(),
              "{ Id:100,Type:Passivity,RoleID:1000,RoleName:r,Name:s,Description:$,Icon:i,}");
    // A row can also be built directly from its column values, in the order in which they print,
    // without a loader.
    EXPECT_EQ(cfg::Prop(7, 2, "g", "宝石", false, true, "", 3).ToString(),
              "{ Id:7,Type:2,SpriteName:g,Name:宝石,CanUse:False,CanBatch:True,Des:,SellPrice:3,}");
}

TEST(TablesTest, RowsKeepListsAndMapsInFileOrder) {
    RecordingLoader loader(game_data_test::MinimalTables());
    cfg::Tables tables(loader.Get());
    // A reference into the registry, which stays in scope for the whole test.
    const cfg::EquipConsume& cost = *tables.TBEquipConsume.Get(10);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto& pair : cost.PropsDic()) pairs.emplace_back(pair.Key, pair.Value);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1034, 5}, {1042, 2}}));
    EXPECT_EQ(tables.TBLevel.Get(0)->Monsters(), (cfg::IntList{2001, 2002}));
    EXPECT_EQ(tables.TBEquip_Good.Get(0)->Consume(), (cfg::StringList{"0_100", "5_2"}));
    // The combined value 40 is kept as one number, so it is cast for the comparison.
    EXPECT_EQ(tables.TBEquip.Get(1)->Career(), static_cast<cfg::CareerType>(40));
    // Row 1001 has no entries in its map, and an empty map can be read like a filled one.
    EXPECT_TRUE(tables.TBTask.Get(1001)->PropsDic().Count() == 0);
}

}  // namespace
