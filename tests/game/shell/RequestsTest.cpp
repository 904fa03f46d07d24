// Requests over loopback against the fixture: the awaited form's reply and its time-out on the moved
// clock, a late answer that finds no waiting request, two requests of one number answered in sending
// order, the one-way form, and the result-code tables of the two request objects.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "GameStateScene.h"
#include "game/data/records/Records.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Requests.h"
#include "game/shell/TsRequest.h"

namespace game::testing {
namespace {

using fixture::FixtureJournal;
using platform::Boxed;
using Reply = std::optional<Net::Share::RPCModel>;

class RequestsTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        ASSERT_TRUE(LogIn());
    }
    // Runs the game until the task ends. The result is empty both when the request timed out and
    // when the wait itself gave up, so a test of the deadline checks IsCompleted instead.
    Reply Await(platform::Task<Reply> task) {
        if (!game.Until([&] { return task.IsCompleted(); })) return std::nullopt;
        return task.Result();
    }
    // A missing stack counts as 0, so stock can be compared before and after a request.
    int32_t Props(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(pid, stack) ? stack->Count() : 0;
    }
};

TEST_F(RequestsTest, AnAwaitedRequestGivesTheReplyOrNothingOnceTheDeadlinePasses) {
    // The skill's level row costs 750 coins.
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, auto&) { player.SetCoin(1000); });
    auto reply = Await(Request(ProtoType::UpgradeSkill, {Boxed::From(int32_t{7}), Boxed::From(int32_t{1})}));
    ASSERT_TRUE(reply);
    // The values are read one after another: the first call takes the code, the next one the text
    // behind it.
    EXPECT_EQ(reply->AsInt(), 0);
    EXPECT_EQ(reply->AsString(), "[3,2,0]");

    server->ScriptDrop(Number(ProtoType::Intensify), 1);
    auto dropped = Request(ProtoType::Intensify, {Boxed::From(int32_t{13})});
    // Makes sure that the request has reached the server and was dropped before the deadline is
    // tested.
    ASSERT_TRUE(game.Until([&] { return server->Journal().Of(FixtureJournal::Kind::Dropped).size() == 1; }));
    // Turns alone do not end the request. It stays open until the clock is moved, so the deadline
    // depends on the clock and not on the number of frames.
    for (int i = 0; i < 20; ++i) game.Turn();
    EXPECT_FALSE(dropped.IsCompleted());
    clock->Advance(5001);
    ASSERT_TRUE(game.Until([&] { return dropped.IsCompleted(); }));
    EXPECT_FALSE(dropped.Result().has_value());
}

TEST_F(RequestsTest, ALateAnswerIsReportedAsATimeOutAndThenDropped) {
    // The answer is due after 6000 ms. The test moves the clock by 5001, past the deadline, and
    // then by 1000 more, so 6001 ms releases the answer.
    server->ScriptDelay(Number(ProtoType::ReqEquipUp), 6000);
    TsRequest::SendRequest(std::make_shared<ReqEquipUp>(), ProtoType::ReqEquipUp, {Boxed::From(int32_t{13})});
    // The login is a call too, so the newest entry is compared. Moving the clock before 326
    // arrives would upset both the delay and the deadline.
    ASSERT_TRUE(game.Until([&] {
        return !server->Journal().NumbersOf(FixtureJournal::Kind::Call).empty() &&
               server->Journal().NumbersOf(FixtureJournal::Kind::Call).back() == 326;
    }));
    clock->Advance(5001);
    ASSERT_TRUE(game.Until([&] { return !game.Toasts().empty(); }));
    EXPECT_EQ(game.Toasts(), std::vector<std::string>{"请求操作超时!"});
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "请求操作超时!"), 1u);
    // The answer comes after the deadline: no request waits for it and nothing takes 326.
    clock->Advance(1000);
    // Two replies in the journal: the login's and the late one. The turns that follow let the
    // client receive it.
    ASSERT_TRUE(game.Until([&] { return server->Journal().Of(FixtureJournal::Kind::Reply).size() == 2; }));
    for (int i = 0; i < 20; ++i) game.Turn();
    EXPECT_EQ(game.Toasts(), std::vector<std::string>{"请求操作超时!"});
    // The late answer changes nothing: there is no second toast and the item keeps quality 3.
    EXPECT_EQ(Global::player()->equips_data_inbag[13]->Quality(), 3);
}

TEST_F(RequestsTest, TwoRequestsOfOneNumberAreAnsweredInSendingOrder) {
    // Atomic, so that the handler may run on another thread than the test.
    std::atomic<int32_t> draws{0};
    // The middle value tells the answers apart: the first request handled gets 1001, the second
    // 1002.
    server->ScriptHandler(Number(ProtoType::Extract), [&](fixture::Request&) {
        return fixture::Answer{
            true, {Boxed::From(int32_t{1}), Boxed::From(1000 + ++draws), Boxed::From(int32_t{1})}, {}};
    });
    // Both are sent before either is awaited, so two requests with the same number are open at
    // once and only their order can match them to the answers.
    auto first = Request(ProtoType::Extract, {});
    auto second = Request(ProtoType::Extract, {});
    const Reply a = Await(first);
    const Reply b = Await(second);
    ASSERT_TRUE(a && b);
    // Reading a value moves the model on to the next one, so the const replies are copied first.
    Net::Share::RPCModel x = *a, y = *b;
    EXPECT_EQ(x.AsInt(), 1);
    EXPECT_EQ(x.AsInt(), 1001);
    EXPECT_EQ(y.AsInt(), 1);
    EXPECT_EQ(y.AsInt(), 1002);
}

TEST_F(RequestsTest, AOneWayRequestIsSentWithoutAnAnswer) {
    SendOneWay(ProtoType::ChangeRoleGridType,
               {Boxed::From(int32_t{7}), Boxed::From(int32_t{1}), Boxed::From(int32_t{2})});
    // The effect is looked up in the server's own data, because a one-way request gives the client
    // nothing to wait for.
    ASSERT_TRUE(game.Until([&] { return server->World().Snapshot("alice")->roles_data[7]->Pos() == 2; }));
    EXPECT_EQ(server->Journal().NumbersOf(FixtureJournal::Kind::OneWay), std::vector<uint16_t>{294});
    EXPECT_EQ(server->Journal().NumbersOf(FixtureJournal::Kind::Reply),
              std::vector<uint16_t>{286});  // the login's
}

// The result codes of the two request objects, each answered by the script.
TEST_F(RequestsTest, TheRequestObjectsShowTheirCodesAndApplyOnlySuccess) {
    // Counts the redraws of the equipment grid; the other hooks do nothing. It is a local object
    // passed by pointer, so the hook is set back to null before it goes out of scope.
    struct GridCount final : IGameStateHooks {
        void CreateNewRole(const std::shared_ptr<Ashgrove::RoleData>&) override {}
        void ResolveEquip(int32_t, int32_t) override {}
        void RefreshEquipGrid() override { ++refreshes; }
        int refreshes = 0;
    } grid;
    IGameStateHooks::Set(&grid);
    // The record sent along with the answer: the same item 13, with quality 4 instead of 3. The
    // role record below does the same with 6 talent points.
    auto raised = std::make_shared<Ashgrove::EquipData>();
    raised->SetId(13);
    raised->SetEquip_id(5001);
    raised->SetQuality(4);
    auto reset = std::make_shared<Ashgrove::RoleData>();
    reset->SetRid(7);
    reset->SetTalentPoint(6);
    const struct {
        ProtoType type;
        int32_t code;
        const char* toast;
    } cases[] = {
        {ProtoType::ReqEquipUp, -1, "装备不存在!"},
        {ProtoType::ReqEquipUp, -2, "装备提升石不足!"},
        {ProtoType::ReqEquipUp, -3, "装备品质至少为蓝色!"},
        {ProtoType::ReqEquipUp, -4, "基础属性提升只能拥有一条!"},
        {ProtoType::ReqEquipUp, 5, "发生未知错误!"},
        {ProtoType::ReqEquipUp, 0, "装备提升成功!"},
        {ProtoType::ReqResetRolePoint, -1, "洗点卡不足!"},
        {ProtoType::ReqResetRolePoint, 2, "发生未知错误!"},
        {ProtoType::ReqResetRolePoint, 0, "洗点成功!"},
    };
    size_t shown = game.Toasts().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        const bool equip = c.type == ProtoType::ReqEquipUp;
        // Taken before each request, since a failed row has to leave these values as they were.
        const int32_t stones = Props(1059), cards = Props(1032);
        const int16_t quality = Global::player()->equips_data_inbag[13]->Quality();
        const int32_t points = Global::player()->roles_data[7]->TalentPoint();
        // The changed record is sent with the error codes as well. An unchanged quality or point
        // count therefore shows that the request object looks at the code first.
        server->ScriptReply(Number(c.type),
                            {Boxed::From(c.code), equip ? Boxed::From(raised) : Boxed::From(reset)});
        std::shared_ptr<TsRequest> request = equip
                                                 ? std::shared_ptr<TsRequest>(std::make_shared<ReqEquipUp>())
                                                 : std::make_shared<ReqResetRolePoint>();
        TsRequest::SendRequest(request, c.type, {Boxed::From(int32_t{equip ? 13 : 7})});
        // Toasts pile up over the rows, so the wait is for one more than before, not for a
        // particular text; the same text occurs in two rows.
        ASSERT_TRUE(game.Until([&] { return game.Toasts().size() > shown; }));
        shown = game.Toasts().size();
        EXPECT_EQ(game.Toasts().back(), c.toast);
        const bool done = c.code == 0;
        if (equip) {
            // Success replaces the item's record and uses up one stone; the role branch does the
            // same with one card.
            EXPECT_EQ(Global::player()->equips_data_inbag[13]->Quality(), done ? 4 : quality);
            EXPECT_EQ(Props(1059), done ? stones - 1 : stones);
            // The counter is not reset between rows, so the successful equipment row has to come
            // after the failing ones.
            EXPECT_EQ(grid.refreshes, done ? 1 : 0);
        } else {
            EXPECT_EQ(Global::player()->roles_data[7]->TalentPoint(), done ? 6 : points);
            EXPECT_EQ(Props(1032), done ? cards - 1 : cards);
        }
    }
    IGameStateHooks::Set(nullptr);
}

}  // namespace
}  // namespace game::testing
