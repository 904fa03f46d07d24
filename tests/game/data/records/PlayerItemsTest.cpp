/*
 * Exercises UserinfoData's item operations: prop stacks, currency costs, affordability tests, role
 * level-up and shop grants. The fixture installs a hooks object that serves small config tables
 * and records toasts and redraws, plus a sender that records column messages; a test acts on one
 * player, then reads back the player and both recorders. The recorders are installed through
 * static setters and removed by their destructors, so they must not overlap. The last test skips
 * the fixture to cover a player with no hooks set.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTablesFixture.h"
#include "RecordTestSupport.h"
#include "game/data/records/UserinfoData.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace Ashgrove {
namespace {

struct Toast {
    std::string sprite;
    std::string message;
    std::string title;
    bool operator==(const Toast&) const = default;
};

// Stands in for the shell: serves the tables and keeps the toasts and redraws asked for.
class RecordingHooks final : public IPlayerItemHooks {
public:
    // Registration is static, so these hooks serve UserinfoData as a whole and not one player. It
    // hands over a raw pointer, which the destructor must clear before this object is gone.
    explicit RecordingHooks(const cfg::Tables& tables) : tables_(tables) { UserinfoData::SetItemHooks(this); }
    ~RecordingHooks() override { UserinfoData::SetItemHooks(nullptr); }

    const cfg::Tables& Tables() const override { return tables_; }
    void ShowPropGain(const std::string& spriteName, const std::string& message,
                      const std::string& title) override {
        toasts.push_back({spriteName, message, title});
    }
    void RedrawPropViews() override { ++redraws; }

    std::vector<Toast> toasts;
    int redraws = 0;

private:
    const cfg::Tables& tables_;
};

class PlayerItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        records_test::RegisterTypes();
        player.SetUid(10001);
    }

    // Gives -1 when the player has no stack of this prop, so a missing stack can't be mistaken for
    // one holding 0.
    int32_t CountOf(int32_t pid) const {
        std::shared_ptr<PropData> stack = player.props_data.GetValueOrDefault(pid);
        return stack ? stack->Count() : -1;
    }

    // Must stay above hooks, which binds a reference to *tables: members are built top to bottom
    // and destroyed in reverse, so the tables outlive the hooks.
    std::unique_ptr<cfg::Tables> tables = records_test::RecordTables();
    RecordingHooks hooks{*tables};
    records_test::RecordingSender sender;
    UserinfoData player;
};

TEST_F(PlayerItemsTest, AddPropCreatesThenRaisesTheStack) {
    EXPECT_EQ(player.AddProp(1042, 0), nullptr);
    EXPECT_EQ(player.AddProp(1042, -1), nullptr);
    EXPECT_EQ(player.props_data.Count(), 0);
    EXPECT_TRUE(hooks.toasts.empty());
    EXPECT_EQ(hooks.redraws, 0);

    std::shared_ptr<PropData> stack = player.AddProp(1050, 3);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Id(), 0);
    EXPECT_EQ(stack->Uid(), 10001);
    EXPECT_EQ(stack->Pid(), 1050);
    EXPECT_EQ(stack->Count(), 3);
    EXPECT_EQ(player.props_data[1050], stack);
    EXPECT_EQ(player.AddProp(1050, 2), stack);
    EXPECT_EQ(stack->Count(), 5);
    // The toast carries the amount just added, not the total: the second reads x2 although the
    // stack now holds 5.
    EXPECT_EQ(hooks.toasts,
              (std::vector<Toast>{{"p1050", "宝箱\nx3", "获得道具!"}, {"p1050", "宝箱\nx2", "获得新道具!"}}));
    EXPECT_EQ(hooks.redraws, 2);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(PlayerItemsTest, RemovePropEdges) {
    player.AddProp(1050, 5);
    player.AddProp(1042, 1);
    hooks.redraws = 0;

    EXPECT_FALSE(player.RemoveProp(9999, 1));
    EXPECT_FALSE(player.RemoveProp(1050, 6));
    EXPECT_EQ(CountOf(1050), 5);
    EXPECT_EQ(hooks.redraws, 0);

    EXPECT_TRUE(player.RemoveProp(1050, 0));  // changes nothing, still redraws
    EXPECT_EQ(CountOf(1050), 5);
    EXPECT_EQ(hooks.redraws, 1);
    EXPECT_TRUE(player.RemoveProp(1050, 2));
    EXPECT_EQ(CountOf(1050), 3);
    // Taking the last 3 deletes the entry instead of leaving a stack of 0. Together with the
    // removals of 0 and 2 this makes three successes, hence three redraws.
    EXPECT_TRUE(player.RemoveProp(1050, 3));
    EXPECT_FALSE(player.props_data.ContainsKey(1050));
    EXPECT_EQ(player.props_data.Count(), 1);
    EXPECT_EQ(hooks.redraws, 3);

    // The freed slot goes to the next new stack: it now walks first.
    player.AddProp(1034, 1);
    std::vector<int32_t> order;
    for (const auto& pair : player.props_data) order.push_back(pair.Key);
    EXPECT_EQ(order, (std::vector<int32_t>{1034, 1042}));
}

TEST_F(PlayerItemsTest, EnoughTestsOnlyRead) {
    player.SetCoin(100);
    player.SetDiamond(5);
    player.SetExpball(7);
    player.AddProp(1042, 2);
    player.AddProp(1056, 1);
    const auto toasts = hooks.toasts.size();

    EXPECT_TRUE(player.isPropEnough(9999, 0));
    EXPECT_FALSE(player.isPropEnough(9999, 1));
    EXPECT_TRUE(player.isPropEnough(1042, 2));
    EXPECT_FALSE(player.isPropEnough(1042, 3));
    EXPECT_TRUE(player.isCoinEnough(100));
    EXPECT_FALSE(player.isCoinEnough(101));
    EXPECT_TRUE(player.isDiamondEnough(5));
    EXPECT_FALSE(player.isExpballEnough(8));

    // Each cost is written id_count, where id 0 means coins, 1 means diamonds and the larger ids
    // here are props. With 100 coins and two of 1042 held, "0_100" with "1042_2" passes, while
    // "0_101" fails the whole list. An empty list costs nothing.
    struct Case {
        std::vector<std::string> costs;
        bool enough;
    };
    const Case cases[] = {
        {{}, true},
        {{"0_100", "1042_2"}, true},
        {{"0_101", "1042_2"}, false},
        {{"0_100", "1042_3"}, false},
        {{"1_5"}, true},
        {{"1_6"}, false},
        {{"1056_1", "9999_1"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(player.isExchangeEnough(c.costs), c.enough) << c.costs.size();

    // The arguments are coins, exp balls, props 1042 and props 1056. The first call asks for
    // exactly what is held; the next four each raise one argument by one, so each requirement is
    // seen to block alone.
    EXPECT_TRUE(player.canUpgradeRole(100, 7, 2, 1));
    EXPECT_FALSE(player.canUpgradeRole(101, 7, 2, 1));
    EXPECT_FALSE(player.canUpgradeRole(100, 8, 2, 1));
    EXPECT_FALSE(player.canUpgradeRole(100, 7, 3, 1));
    EXPECT_FALSE(player.canUpgradeRole(100, 7, 2, 2));
    EXPECT_TRUE(player.canUpgradeRole(0, 0, 0, 0));
    EXPECT_EQ(hooks.toasts.size(), toasts);
    EXPECT_EQ(player.Coin(), 100);
}

TEST_F(PlayerItemsTest, CostCurrencyAndRoleLevelUp) {
    player.SetCoin(100);
    player.SetDiamond(5);
    // Type 0 pays in coins and type 1 in diamonds. Type 2 succeeds without charging either: coins
    // end at 100 - 40 = 60 and diamonds at 5 - 5 = 0.
    EXPECT_TRUE(player.CostCurrencyByType(2, 50));
    EXPECT_FALSE(player.CostCurrencyByType(1, 6));
    EXPECT_TRUE(player.CostCurrencyByType(1, 5));
    EXPECT_TRUE(player.CostCurrencyByType(0, 40));
    EXPECT_FALSE(player.CostCurrencyByType(0, 61));
    EXPECT_EQ(player.Diamond(), 0);
    EXPECT_EQ(player.Coin(), 60);

    auto role = std::make_shared<RoleData>();
    role->SetLevel(9);
    role->SetTalentPoint(2);
    player.roles_data.Add(3, role);
    player.RoleLevelUp(3);
    EXPECT_EQ(role->Level(), 10);
    EXPECT_EQ(role->TalentPoint(), 3);
    EXPECT_THROW(player.RoleLevelUp(4), platform::KeyNotFoundException);
    EXPECT_TRUE(sender.sent.empty());
}

// Counts that would wrap a stack or a purse, or move props the other way, change nothing but a log
// line (a stack at the 32-bit limit stays there), and a prop id without a row raises before anything
// is stored.
TEST_F(PlayerItemsTest, CountsThatWouldWrapOrGoTheOtherWayAreRefused) {
    platform::ScopedConsoleCapture console;
    player.SetCoin(100);
    player.SetDiamond(5);
    player.AddProp(1050, 2'147'483'000);
    struct Case {
        const char* what;
        std::function<bool()> act;
        bool result;
        int32_t stack;  // the 1050 stack after it
        int64_t coin;
        int64_t diamond;
    };
    // The cases share one player and run in order, each starting from what the last one left.
    // 2,147,483,000 + 1000 would pass INT32_MAX (2,147,483,647), so the stack stops there; the
    // next case spends 7 and the refusals keep that count.
    const Case cases[] = {
        {"add near the limit saturates", [&] { return player.AddProp(1050, 1000) != nullptr; }, true,
         INT32_MAX, 100, 5},
        {"a saturated stack can be spent", [&] { return player.RemoveProp(1050, 7); }, true, INT32_MAX - 7,
         100, 5},
        {"negative remove", [&] { return player.RemoveProp(1050, -5); }, false, INT32_MAX - 7, 100, 5},
        {"negative coin cost", [&] { return player.CostCurrencyByType(0, -50); }, false, INT32_MAX - 7, 100,
         5},
        {"negative diamond cost", [&] { return player.CostCurrencyByType(1, -1); }, false, INT32_MAX - 7, 100,
         5},
    };
    for (const Case& c : cases) {
        const size_t errors = console.Count(platform::LogLevel::Error);
        EXPECT_EQ(c.act(), c.result) << c.what;
        EXPECT_EQ(CountOf(1050), c.stack) << c.what;
        EXPECT_EQ(player.Coin(), c.coin) << c.what;
        EXPECT_EQ(player.Diamond(), c.diamond) << c.what;
        // One new error is expected unless the act succeeds and leaves the stack below the limit.
        // The saturating add returns true yet still logs, the spend of 7 logs nothing, and each
        // refusal logs once.
        EXPECT_EQ(console.Count(platform::LogLevel::Error),
                  errors + (c.result && c.stack != INT32_MAX ? 0 : 1))
            << c.what;
    }
    EXPECT_TRUE(player.isPropEnough(1050, INT32_MAX - 7));
    EXPECT_THROW(player.AddProp(4242, 1), platform::KeyNotFoundException);  // no row for 4242
    EXPECT_FALSE(player.props_data.ContainsKey(4242));
}

TEST_F(PlayerItemsTest, AddByShopType) {
    // The second argument is a row id in the table of that shop type, not a prop id: good 1 leads
    // to prop 1050, daily good 2 to 1034 and 1042, exchange 3 to 1056.
    player.AddByShopType(ShopType::Prop, 1, 2, {});
    EXPECT_EQ(CountOf(1050), 2);
    // A daily good grants its bundle once, whatever the count.
    player.AddByShopType(ShopType::EveryDay, 2, 7, {});
    EXPECT_EQ(CountOf(1034), 4);
    EXPECT_EQ(CountOf(1042), 1);
    player.AddByShopType(ShopType::Exchange, 3, 3, {});
    EXPECT_EQ(CountOf(1056), 3);
    const auto stacks = player.props_data.Count();
    player.AddByShopType(ShopType::Equip, 1, 1, {});
    player.AddByShopType(static_cast<ShopType>(9), 1, 1, {});
    EXPECT_EQ(player.props_data.Count(), stacks);
    // One toast for each stack granted: 1050, 1034, 1042 and 1056. The Equip and type 9 calls add
    // none.
    EXPECT_EQ(hooks.toasts.size(), 4u);
    EXPECT_THROW(player.AddByShopType(ShopType::Prop, 99, 1, {}), platform::KeyNotFoundException);
}

// A plain TEST, since the fixture would install hooks. Adding one 1050 needs them, so it raises
// and stores nothing; adding 0 or removing from a missing stack returns before they matter.
TEST(PlayerItemsNoHooksTest, OperationsNeedingTheShellRaiseWithoutHooks) {
    records_test::RegisterTypes();
    UserinfoData player;
    EXPECT_THROW(player.AddProp(1050, 1), platform::InvalidOperationException);
    EXPECT_EQ(player.props_data.Count(), 0);
    EXPECT_EQ(player.AddProp(1050, 0), nullptr);
    EXPECT_FALSE(player.RemoveProp(1050, 1));
}

}  // namespace
}  // namespace Ashgrove
