// The game manager's equipment requests over the fixture: resolving (the lock, the materials granted,
// a missing cost row) and the three socket requests (diamonds, the last gem, unknown codes, time-outs).

#include <gtest/gtest.h>

#include "EquipScene.h"

namespace game::testing {
namespace {

// Sends resolve and socket requests straight through EquipRequests, without a window, and checks
// the bag, the props, the toasts and the log afterwards. The items and one gem are put into the
// server's world after the base SetUp, which loads the equipment table the seeds read their slot
// from, and before Enter, so client and server start from the same bag. Each test waits for the
// answer to be handled before it reads the client's record. Replies are scripted where a code or a
// time-out is needed that the fixture would not give by itself.
class EquipRequestsTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // The values are id, template, quality, enhancement, lock and sockets. 101 is worth
        // nothing, 102 has both quality and enhancement, 103 and 104 differ in their lock value,
        // 105 is enhanced beyond the cost table, and 106 has two empty sockets.
        SeedBag({{101, 5001, 0, 0, 0, {}, -1},
                 {102, 5001, 3, 3, 0, {}, -1},
                 {103, 5101, 1, 0, 1, {}, -1},
                 {104, 5101, 2, 0, 2, {}, -1},
                 {105, 5201, 1, 23, 0, {}, -1},
                 {106, 5001, 0, 0, 0, R"({"Holes":[false,false],"GemIds":[0,0]})", -1}});
        server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
            auto gem = std::make_shared<Ashgrove::PropData>();
            gem->SetId(90);
            gem->SetUid(20001);
            gem->SetPid(12001);
            // A single gem, so the first inlay uses up the stack and a second one has nothing to
            // spend.
            gem->SetCount(1);
            player.props_data.Set(12001, gem);
        });
        ASSERT_TRUE(Enter());
    }
};

TEST_F(EquipRequestsTest, ResolveRefusesOnlyALockOfOneAndGrantsByQualityAndEnhancement) {
    // The second argument is the item's quality, as seeded; the lock is not passed in but comes
    // from the bag item.
    EquipRequests::ResolveEquip(103, 1);
    EquipRequests::ResolveEquip(999, 1);  // not in the bag: nothing is sent
    // Gives a wrongly sent request time to show up before the journal is expected to be empty.
    Settle();
    EXPECT_EQ(game.Toasts(), std::vector<std::string>{"装备已锁定, 无法分解!"});
    EXPECT_TRUE(Calls(311).empty());
    EXPECT_NE(BagItem(103), nullptr);

    // islock 2 is no lock; quality 2 gives two resolve materials.
    EquipRequests::ResolveEquip(104, 2);
    ASSERT_TRUE(Answered(311));
    EXPECT_EQ(FirstValues(311), std::vector<int32_t>{104});
    EXPECT_EQ(BagItem(104), nullptr);
    EXPECT_EQ(Props(1033), 2);

    // Quality 0 and enhancement 0: out of the bag, nothing granted.
    EquipRequests::ResolveEquip(101, 0);
    ASSERT_TRUE(Answered(311, 2));
    EXPECT_EQ(BagItem(101), nullptr);
    EXPECT_EQ(Props(1033), 2);
    EXPECT_EQ(Props(1034), 0);

    // Enhancement 3 refunds the enhancement material of cost rows 10, 11 and 12.
    const auto& consume = Global::tables().TBEquipConsume;
    int32_t refund = 0;
    // The cost rows start at 10, one for each step of enhancement, so enhancement 3 reads 10, 11
    // and 12. Summing them from the table keeps the test right when the costs change.
    for (int32_t id : {10, 11, 12}) refund += consume[id]->PropsDic()[EquipRequests::kEnhanceMaterial];
    EquipRequests::ResolveEquip(102, 3);
    ASSERT_TRUE(Answered(311, 3));
    // 2 from item 104, 0 from item 101 and 3 from the quality of item 102.
    EXPECT_EQ(Props(1033), 5);
    EXPECT_EQ(Props(1034), refund);
}

TEST_F(EquipRequestsTest, AMissingCostRowCountsZeroWithOneLineAndTheResolveIsAppliedWhole) {
    // Enhancement 23 reads rows 10 to 32; the table stops at 31.
    ASSERT_EQ(Global::tables().TBEquipConsume.GetOrDefault(32), nullptr);
    bool missing = false;
    // Row 32 is absent and adds 0, so the sum of rows 10 to 32 equals that of rows 10 to 31, which
    // is what enhancement 22 reads below. The flag is the only difference between the two.
    const int32_t refund = EquipRequests::EnhanceRefund(23, missing);
    EXPECT_TRUE(missing);
    missing = false;
    EXPECT_EQ(EquipRequests::EnhanceRefund(22, missing), refund);
    EXPECT_FALSE(missing);
    // The count never walks to a huge enhancement from a record.
    EXPECT_EQ(EquipRequests::EnhanceRefund(std::numeric_limits<int32_t>::max(), missing), refund);

    EquipRequests::ResolveEquip(105, 1);
    ASSERT_TRUE(Answered(311));
    // The missing row does not stop the resolve: the item leaves the bag, its quality gives one
    // material and the rows that exist are refunded.
    EXPECT_EQ(BagItem(105), nullptr);
    EXPECT_EQ(Props(1033), 1);
    EXPECT_EQ(Props(1034), refund);
    // One line in the whole test, with the direct calls above counted in.
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "强化消耗表缺少"), 1u);
}

TEST_F(EquipRequestsTest, ResolveCodesOtherThanZeroChangeNothing) {
    const struct {
        int32_t code;
        const char* toast;
        const char* log;
    } cases[] = {{-1, "装备已经不存在", nullptr}, {-2, nullptr, "未知错误"}, {5, nullptr, "未知错误"}};
    // The journal keeps the calls of earlier cases, so the number to wait for grows by one each
    // time.
    size_t calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        server->ScriptReply(311, {platform::Boxed::From(c.code)});
        // Emptied for each case, so that finding one line means this reply logged it.
        game.scene.Console().Clear();
        const size_t toasts = game.Toasts().size();
        EquipRequests::ResolveEquip(101, 0);
        ASSERT_TRUE(Answered(311, ++calls));
        // The item must survive each code, and the next case resolves the same one again.
        EXPECT_NE(BagItem(101), nullptr);
        EXPECT_EQ(game.Toasts().size(), toasts + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(game.Toasts().back(), c.toast);
        }
        if (c.log) {
            EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, c.log), 1u);
        }
    }
    server->ScriptDrop(311);
    // Without this flag Answered would wait for a reply that never comes; with it the arrival of
    // the call is enough.
    dropped = true;
    EquipRequests::ResolveEquip(101, 0);
    ASSERT_TRUE(Answered(311, ++calls));
    // Moved on only after the call has arrived, so the request is already waiting when its time
    // runs out.
    clock->Advance(5001);
    Settle();
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "OnResolveClick超时"), 1u);
    EXPECT_NE(BagItem(101), nullptr);
}

TEST_F(EquipRequestsTest, OpeningASocketNeedsAThousandDiamonds) {
    auto& player = *Global::player();
    player.SetDiamond(999);
    auto refused = EquipRequests::ReqOpenHole(106);
    ASSERT_TRUE(Await(refused));
    EXPECT_FALSE(refused.Result());
    // The client checks the diamonds itself, so a shortage costs no call and the task completes
    // false.
    EXPECT_TRUE(Calls(324).empty());
    EXPECT_EQ(game.Toasts().back(), "钻石不足");

    player.SetDiamond(1000);
    auto opened = EquipRequests::ReqOpenHole(106);
    ASSERT_TRUE(Await(opened));
    EXPECT_TRUE(opened.Result());
    EXPECT_EQ(Calls(324).size(), 1u);
    // Opening appends one socket, still false and with gem 0, to the two seeded ones. The text is
    // compared exactly: the keys stand in alphabetical order, although the seed had Holes first.
    EXPECT_EQ(*BagItem(106)->Holes(), R"({"GemIds":[0,0,0],"Holes":[false,false,false]})");
    EXPECT_EQ(game.Toasts().back(), "开孔成功!");
    // The diamonds change only by the server's push (its own count was 1200).
    EXPECT_TRUE(Push({}));
    // 1200 on the server less the price of 1000. The 1000 set on the client above plays no part in
    // the result.
    EXPECT_EQ(player.Diamond(), 200);
}

TEST_F(EquipRequestsTest, InlayingTheLastGemSpendsItAndRemovingGivesNothingBackLocally) {
    auto inlay = EquipRequests::ReqInlayGem(106, 12001, 1);
    ASSERT_TRUE(Await(inlay));
    EXPECT_TRUE(inlay.Result());
    EXPECT_EQ(Props(12001), 0);
    // A stack that reaches 0 is taken out of the record, not kept with a count of 0.
    EXPECT_FALSE(Global::player()->props_data.ContainsKey(12001));
    // The last argument is the zero-based socket: 1 fills the second place in both lists and
    // leaves the first as it was.
    EXPECT_EQ(*BagItem(106)->Holes(), R"({"GemIds":[0,12001],"Holes":[false,true]})");
    EXPECT_EQ(game.Toasts().back(), "镶嵌成功!");

    auto again = EquipRequests::ReqInlayGem(106, 12001, 0);
    ASSERT_TRUE(Await(again));
    EXPECT_FALSE(again.Result());
    EXPECT_EQ(game.Toasts().back(), "宝石不足!");
    // Still only the first inlay: the client saw that no gem was left and did not ask.
    EXPECT_EQ(Calls(323).size(), 1u);

    auto removed = EquipRequests::ReqRemoveHole(106, 1);
    ASSERT_TRUE(Await(removed));
    EXPECT_TRUE(removed.Result());
    EXPECT_EQ(game.Toasts().back(), "拆除成功!");
    EXPECT_EQ(Props(12001), 0);
}

TEST_F(EquipRequestsTest, SocketCodesAndTimeOutsCompleteFalse) {
    // The same code means different things to different requests: -2 is a lack of gems for 323 and
    // of diamonds for 324, and shows no toast for 325. A null toast means that none may appear.
    const struct {
        uint16_t number;
        int32_t code;
        const char* toast;
    } cases[] = {{323, 5, nullptr}, {323, -1, "装备不存在!"}, {323, -2, "宝石不足!"}, {324, -2, "钻石不足"},
                 {324, 5, nullptr}, {325, -1, "装备不存在!"}, {325, -2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.number << " " << c.code);
        server->ScriptReply(c.number, {platform::Boxed::From(c.code)});
        const size_t toasts = game.Toasts().size();
        auto task = c.number == 323   ? EquipRequests::ReqInlayGem(106, 12001, 0)
                    : c.number == 324 ? EquipRequests::ReqOpenHole(106)
                                      : EquipRequests::ReqRemoveHole(106, 0);
        ASSERT_TRUE(Await(task));
        EXPECT_FALSE(task.Result());
        EXPECT_EQ(game.Toasts().size(), toasts + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(game.Toasts().back(), c.toast);
        }
        // Removes the scripted answer, so the next case or the dropped call below starts from the
        // fixture's normal behaviour.
        server->ClearScript(c.number);
    }
    // The gem stays after a failed inlay.
    EXPECT_EQ(Props(12001), 1);
    server->ScriptDrop(325);
    dropped = true;
    auto late = EquipRequests::ReqRemoveHole(106, 0);
    ASSERT_TRUE(Answered(325, 1));
    clock->Advance(5001);
    // A time-out must complete the task with false; a caller waiting on it would otherwise never
    // go on.
    ASSERT_TRUE(Await(late));
    EXPECT_FALSE(late.Result());
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "ReqRemoveHole超时！"), 1u);
}

}  // namespace
}  // namespace game::testing
