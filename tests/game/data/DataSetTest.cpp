/*
 * Loads the real tables once for the whole suite and checks that ids used in one place resolve to
 * rows elsewhere. The tests share a single static set of tables and read it through a const
 * reference, so they can run in any order. Most loops attach the offending id to the expectation,
 * so one run can list many bad rows. ASSERT is used where continuing would dereference null or
 * index out of bounds.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/data/config/TableText.h"
#include "game/data/config/Tables.h"
#include "game/data/constants/Configs.h"
#include "tests/game/data/TableFixtures.h"

// The game's own tables under assets/ hold every row that the game's code names by id.

namespace {

class DataSetTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so T() is valid only from here until
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        tables_ = new cfg::Tables(cfg::TableFolderLoader(game_data_test::AssetTables()));
    }
    static void TearDownTestSuite() {
        delete tables_;
        tables_ = nullptr;
    }

    static const cfg::Tables& T() { return *tables_; }
    // GetOrDefault yields null for an absent id, so a missing prop becomes a failed expectation
    // that names the id.
    static bool HasProp(int32_t id) { return T().TBProp.GetOrDefault(id) != nullptr; }
    // An entry text "id_count": kind 0 coins, 1 diamonds (2 exp balls where `expBalls`), else a prop.
    static void ExpectEntry(const std::string& entry, bool expBalls) {
        // For "1034_5" the cut is at 4, giving id 1034 and count 5. Without an underscore the
        // ASSERT leaves this helper only, and the calling test goes on to its next entry.
        const size_t cut = entry.find('_');
        ASSERT_NE(cut, std::string::npos) << entry;
        const int32_t id = std::stoi(entry.substr(0, cut));
        EXPECT_GT(std::stoi(entry.substr(cut + 1)), 0) << entry;
        // Ids up to the limit are not looked up as props. "2_100" passes with `expBalls`, but
        // without it prop 2 must exist.
        if (id > (expBalls ? 2 : 1)) {
            EXPECT_TRUE(HasProp(id)) << entry;
        }
    }
    static void ExpectProps(const cfg::IntMap& props) {
        for (const auto& pair : props) EXPECT_TRUE(HasProp(pair.Key)) << pair.Key;
    }

    static cfg::Tables* tables_;
};

cfg::Tables* DataSetTest::tables_ = nullptr;

TEST_F(DataSetTest, PropsWithAFixedMeaningExist) {
    for (int32_t id : {1032, 1033, 1034, 1042, 1050, 1055, 1056, 1057, 1059, 1060, 1061, 1062}) {
        EXPECT_TRUE(HasProp(id)) << id;
    }
}

TEST_F(DataSetTest, EveryRoleHasFragmentsAndItsThreeSkills) {
    for (int32_t role = 1000; role <= 1009; ++role) {
        EXPECT_TRUE(HasProp(role)) << role;
        for (int32_t type = 1; type <= 3; ++type) {
            bool found = false;
            // Skills are keyed by their own id, so finding one by role and type takes a scan of
            // the whole list.
            for (const auto& skill : T().TBSkill.DataList()) {
                found |= skill->RoleID() == role && static_cast<int32_t>(skill->Type()) == type;
            }
            EXPECT_TRUE(found) << role << " type " << type;
        }
    }
    // The battle code names the skill numbers 100 to 131; the passives are the roles' third skills.
    for (int32_t id = 100; id <= 131; ++id) EXPECT_NE(T().TBSkill.GetOrDefault(id), nullptr) << id;
    for (int32_t id : {102, 108, 111, 117, 120, 123, 126, 129}) {
        EXPECT_EQ(T().TBSkill.Get(id)->Type(), cfg::SkillType::Passivity) << id;
    }
}

// The thousands of a gem's prop id select the stat it must raise: 12003 / 1000 - 10 is 2, which is
// DEF. The order of `byRange` is therefore part of the rule.
TEST_F(DataSetTest, GemsLieInTheRangeOfTheirStat) {
    int32_t gems = 0;
    for (const auto& prop : T().TBProp.DataList()) {
        if (prop->Type() != 2) continue;
        ++gems;
        const auto gem = T().TBGem.GetOrDefault(prop->Id());
        ASSERT_NE(gem, nullptr) << prop->Id();
        const int64_t byRange[] = {gem->HP(), gem->ATK(), gem->DEF(), gem->ARIT(), gem->CriDamage()};
        const int32_t range = prop->Id() / 1000 - 10;
        // Must come before the indexing: id 9999 would give -1 and 15000 would give 5, both
        // outside the five stats.
        ASSERT_TRUE(range >= 0 && range < 5) << prop->Id();
        EXPECT_GT(byRange[range], 0) << prop->Id();
    }
    // Keeps the loop above from passing on a table without gems. It does not require one gem for
    // each stat.
    EXPECT_GE(gems, 5);
    // The reverse direction: a gem row must belong to a prop of type 2, so neither table has gems
    // that the other lacks.
    for (const auto& gem : T().TBGem.DataList()) EXPECT_EQ(T().TBProp.Get(gem->ID())->Type(), 2);
}

TEST_F(DataSetTest, EquipmentCoversEverySortAndDropsFromLevels) {
    std::set<int32_t> sorts;
    for (const auto& equip : T().TBEquip.DataList()) {
        sorts.insert(static_cast<int32_t>(equip->Sort()));
        EXPECT_NO_THROW(Configs::Equip_Base_Attr()[equip->Sort()]);
        // Source holds level ids as text. An item with an empty list passes, since not all
        // equipment has to drop from a level.
        for (const std::string& level : equip->Source()) {
            EXPECT_NE(T().TBLevel.GetOrDefault(std::stoi(level)), nullptr) << equip->ID() << " " << level;
        }
    }
    // Exact equality fails both when a sort has no equipment and when an item has a sort outside 0
    // to 6.
    EXPECT_EQ(sorts, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(DataSetTest, EveryForgeStepHasItsCostRow) {
    // Returns a pointer borrowed from the shared tables, or null when no row has this type and
    // level.
    auto find = [](int32_t type, int32_t level) -> const cfg::EquipConsume* {
        for (const auto& row : T().TBEquipConsume.DataList()) {
            if (static_cast<int32_t>(row->Type()) == type && row->Level() == level) return row.get();
        }
        return nullptr;
    };
    for (int32_t quality = 0; quality <= 4; ++quality) EXPECT_NE(find(0, quality), nullptr) << quality;
    for (int32_t quality = 0; quality <= 3; ++quality) EXPECT_NE(find(1, quality), nullptr) << quality;
    for (int32_t enhance = 0; enhance <= 21; ++enhance) {
        const cfg::EquipConsume* row = find(2, enhance);
        ASSERT_NE(row, nullptr) << enhance;
        // Enhancement rows have consecutive ids, from 10 for level 0 to 31 for level 21, so a new
        // row must keep this offset.
        EXPECT_EQ(row->ID(), 10 + enhance);  // the resolve refund reads them by key
        EXPECT_TRUE(row->PropsDic().ContainsKey(1034));
    }
    // Covers the whole table, including rows that the three ranges above don't reach.
    for (const auto& row : T().TBEquipConsume.DataList()) ExpectProps(row->PropsDic());
}

TEST_F(DataSetTest, ShopsSellWhatExists) {
    ASSERT_NE(T().TBEquip_Good.GetOrDefault(0), nullptr);
    for (const auto& good : T().TBEquip_Good.DataList()) {
        EXPECT_NE(T().TBEquip.GetOrDefault(good->Eid()), nullptr) << good->ID();
        // Prices may name coins or diamonds, but not exp balls: id 2 is looked up as a prop here.
        for (const std::string& entry : good->Consume()) ExpectEntry(entry, false);
    }
    EXPECT_GE(T().TBEveryDay_Good.DataList().size(), 5u);
    for (const auto& good : T().TBEveryDay_Good.DataList()) {
        // Each prop in the list needs its own count, so the two lists must be equally long.
        EXPECT_EQ(good->PropDatalist().size(), good->Count().size()) << good->ID();
        for (int32_t prop : good->PropDatalist()) EXPECT_TRUE(HasProp(prop)) << good->ID();
    }
    for (const auto& good : T().TBExchange.DataList()) EXPECT_TRUE(HasProp(good->PropId())) << good->ID();
    for (const auto& good : T().TBGood.DataList()) EXPECT_TRUE(HasProp(good->PropId())) << good->ID();
}

TEST_F(DataSetTest, TasksLevelsBossesAndGifts) {
    for (int32_t id : {1001, 1002, 1003, 1100}) EXPECT_NE(T().TBTask.GetOrDefault(id), nullptr) << id;
    for (const auto& level : T().TBLevel.DataList()) {
        // Each level has a task at a fixed offset: level 7 needs task 10008. Adding a level
        // therefore means adding its task too.
        EXPECT_NE(T().TBTask.GetOrDefault(10001 + level->ID()), nullptr) << level->ID();
        EXPECT_GE(level->Monsters().size(), 1u);
        EXPECT_LE(level->Monsters().size(), 4u);
    }
    for (const auto& task : T().TBTask.DataList()) ExpectProps(task->PropsDic());
    for (int32_t id = 3000; id <= 3003; ++id) {
        const auto boss = T().TBBoos.Get(id);
        EXPECT_TRUE(HasProp(boss->ReqMatID())) << id;
        for (const std::string& entry : boss->RewardList()) ExpectEntry(entry, true);
    }
    // Checks position as well as presence: boss 3000 must be the first row of the list.
    EXPECT_EQ(T().TBBoos.DataList().front()->ID(), 3000);
    ASSERT_FALSE(T().TBGift.DataList().empty());
    for (const auto& gift : T().TBGift.DataList()) {
        EXPECT_FALSE(gift->Code().empty());
        ExpectProps(gift->PropsDic());
    }
}

TEST_F(DataSetTest, GradeStarAndAffixRowsAreContiguous) {
    // Role levels stop at 100, whose level page sums the rows up to level + 4.
    for (int32_t level = 0; level <= 104; ++level)
        EXPECT_NE(T().TBGrade.GetOrDefault(level), nullptr) << level;
    const auto& stars = T().TBStarUP.DataList();
    // Each row's id must equal its index, so a gap, a duplicate or a reordered row fails from that
    // rank on.
    for (size_t rank = 0; rank < stars.size(); ++rank)
        EXPECT_EQ(stars[rank]->ID(), static_cast<int32_t>(rank));
    for (int32_t kind = 0; kind <= 11; ++kind) EXPECT_NE(T().TBAttr.GetOrDefault(kind), nullptr) << kind;
}

}  // namespace
