// The fixture's rules for the shop and the daily requests, sent as a forging client would: purchases
// with implausible counts, unknown goods and positions, short balances and full bags; a re-roll
// without the diamonds; one sign-in per sign-in day; a task reward once; an offline claim only after
// time has accumulated.

#include <gtest/gtest.h>

#include "game/data/records/Records.h"
#include "platform/runtime/DateTime.h"
#include "tests/tools/fixture_server/FixtureTestSupport.h"

namespace fixture::testing {
namespace {

using platform::DateTime;
using platform::TimeSpan;

class FixtureShopTest : public FixtureTest {
protected:
    void SetUp() override {
        FixtureTest::SetUp();
        SetNow(DateTime(2026, 12, 28, 12, 0, 0));
        const auto login = LogIn("alice");
        ASSERT_TRUE(login && login->IsCompleted());
    }
    void SetNow(DateTime now) { clock->SetUtcTicks(now.Ticks()); }
    // The result code of a request; 99 when it was not answered.
    int32_t Code(uint16_t number, std::vector<platform::Boxed> pars) {
        auto reply = Request(Client(), number, std::move(pars));
        return reply && reply->IsCompleted() ? reply->model.AsInt() : 99;
    }
    int32_t Buy(uint16_t type, int32_t good, int32_t count) {
        return Code(298, {Box(type), Box(good), Box(count)});
    }
    std::shared_ptr<Ashgrove::UserinfoData> Alice() { return server->World().Snapshot("alice"); }
    void Change(const std::function<void(Ashgrove::UserinfoData&)>& change) {
        server->World().Change(
            "alice", [&](Ashgrove::UserinfoData& player, FixtureWorld::Progress&) { change(player); });
    }
};

TEST_F(FixtureShopTest, PurchasesAreCheckedAgainstTheGoodThePriceAndTheBag) {
    struct Case {
        uint16_t type;
        int32_t good, count, code;
    };
    // Alice holds 500 coins and 1200 diamonds; kinds: 0 exchange, 1 daily (by position), 2 prop.
    const Case cases[] = {
        {0, 1, 0, -1}, {0, 1, -5, -1}, {0, 1, 1000, -1}, {0, 99, 1, -1},  {7, 1, 1, -1},
        {1, 5, 1, -1}, {1, -1, 1, -1}, {0, 1, 6, -2},    {0, 4, 121, -2}, {2, 1, 7, -2},
        {1, 0, 1, -2}, {0, 1, 5, 0},   {2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.good << " " << c.count);
        EXPECT_EQ(Buy(c.type, c.good, c.count), c.code);
    }
    // The first daily good, 1000 coins, once a day; the count does not multiply a bundle.
    Change([](auto& player) { player.SetCoin(1000); });
    EXPECT_EQ(Buy(1, 0, 3), 0);
    EXPECT_EQ(Buy(1, 0, 1), -3);
    const auto alice = Alice();
    EXPECT_EQ(alice->props_data[1034]->Count(), 5 + 10);  // five bought, ten in the first daily good
    EXPECT_EQ(alice->props_data[1032]->Count(), 1 + 1);
    EXPECT_EQ(alice->Diamond(), 1200 - 200);
    EXPECT_EQ(alice->Coin(), 0);
}

TEST_F(FixtureShopTest, FullBagsAndShortCostsRefuseTheEquipmentAndTheReroll) {
    // Good 2 costs 500 diamonds and 100 enhancement materials (1033).
    EXPECT_EQ(Code(298, {Box(uint16_t{3}), Box(int32_t{2})}), -2);
    Change([](auto& player) {
        auto stack = std::make_shared<Ashgrove::PropData>();
        stack->SetPid(1033);
        stack->SetCount(100);
        player.props_data.Add(1033, stack);
    });
    EXPECT_EQ(Code(298, {Box(uint16_t{3}), Box(int32_t{42})}), -1);
    EXPECT_EQ(Code(298, {Box(uint16_t{3}), Box(int32_t{2})}), 0);
    auto alice = Alice();
    EXPECT_EQ(alice->Diamond(), 700);
    EXPECT_FALSE(alice->props_data.ContainsKey(1033));
    EXPECT_EQ(alice->equips_data_inbag.Count(), 2);

    Change([&](auto& player) {
        for (int32_t i = 0; i < 200; ++i) {
            auto item = std::make_shared<Ashgrove::EquipData>();
            item->SetId(100000 + i);
            player.equips_data_inbag.Add(item->Id(), item);
        }
        player.SetDiamond(5000);
        for (int32_t pid = 5000; pid < 5100; ++pid) {
            auto stack = std::make_shared<Ashgrove::PropData>();
            stack->SetPid(pid);
            stack->SetCount(1);
            player.props_data.Add(pid, stack);
        }
    });
    EXPECT_EQ(Code(298, {Box(uint16_t{3}), Box(int32_t{2})}), -4);
    // A new prop stack needs room in the prop bag; one already held does not.
    EXPECT_EQ(Buy(2, 2, 1), -4);
    EXPECT_EQ(Buy(2, 1, 1), 0);
    Change([](auto& player) { player.SetDiamond(999); });
    EXPECT_EQ(Code(300, {}), -2);
}

TEST_F(FixtureShopTest, OneSignInPerSignInDay) {
    EXPECT_EQ(Code(288, {Box(int32_t{5})}), -1);
    EXPECT_EQ(Code(288, {Box(int32_t{0})}), 0);
    EXPECT_EQ(Code(288, {Box(int32_t{1})}), -1);
    SetNow(DateTime(2026, 12, 29, 5, 59, 59));
    EXPECT_EQ(Code(288, {Box(int32_t{1})}), -1);
    SetNow(DateTime(2026, 12, 29, 6, 0, 0));
    EXPECT_EQ(Code(288, {Box(int32_t{1})}), 0);
    const auto alice = Alice();
    EXPECT_EQ(alice->Sign_index(), 2);
    EXPECT_EQ(alice->Signin_time(), DateTime(2026, 12, 29, 6, 0, 0));
    EXPECT_EQ(alice->props_data[1055]->Count(), 400 + 800);
    EXPECT_EQ(alice->props_data[1061]->Count(), 2 + 10);
    // After the last position the cycle starts again.
    Change([](auto& player) { player.SetSign_index(6); });
    SetNow(DateTime(2026, 12, 30, 6, 0, 0));
    EXPECT_EQ(Code(288, {Box(int32_t{0})}), 0);
    EXPECT_EQ(Alice()->Sign_index(), 0);
}

TEST_F(FixtureShopTest, ATaskRewardOnceAndAnOfflineClaimOnlyAfterTimeHasAccumulated) {
    EXPECT_EQ(Code(305, {Box(int32_t{1001})}), -1);  // still running
    Change([](auto& player) { player.task_data[1001]->SetState(1); });
    server->Journal().Clear();
    EXPECT_EQ(Code(305, {Box(int32_t{1001})}), 0);
    EXPECT_EQ(Code(305, {Box(int32_t{1001})}), -1);
    EXPECT_EQ(Alice()->Coin(), 500 + 1000);
    EXPECT_EQ(Alice()->Diamond(), 1200 + 10);

    // Alice's offline level 4, never claimed: twelve hours count.
    EXPECT_EQ(Code(319, {Box(true)}), 0);
    const int64_t coins = Alice()->Coin();
    EXPECT_EQ(coins, 1500 + 2 * 12 * int64_t{840});
    EXPECT_EQ(Code(319, {Box(false)}), -1);
    SetNow(DateTime(2026, 12, 28, 12, 0, 59));
    EXPECT_EQ(Code(319, {Box(false)}), -1);
    SetNow(DateTime(2026, 12, 28, 13, 0, 0));
    EXPECT_EQ(Code(319, {Box(false)}), 0);
    EXPECT_EQ(Alice()->offline_data->Lasttime(), DateTime(2026, 12, 28, 13, 0, 0));
}

}  // namespace
}  // namespace fixture::testing
