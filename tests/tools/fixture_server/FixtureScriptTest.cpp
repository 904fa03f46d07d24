// The fixture's script and its own calls over loopback: replies per number, drops, delays and timed
// pushes on the manual clock, the forced sign-out by name and by number, a shut socket, a second
// login of one account, and the journal's order of what it saw.

#include <gtest/gtest.h>

#include "framework/serialization/share/NetCmd.h"
#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/Records.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/tools/fixture_server/FixtureTestSupport.h"

namespace fixture::testing {
namespace {

using Kind = FixtureJournal::Kind;
using Net::Share::NetCmd;

// The tests share one pattern: with Alice logged in, they script the server or send requests and
// column changes, turn the client until the journal shows the event or the call ends, then compare
// the outcome. Delays and deadlines run on the manual clock, which a test moves itself.
class FixtureScriptTest : public FixtureTest {
protected:
    // The base comes first because LogIn connects to the port it opened. A failed assertion here
    // makes googletest skip the test body, so the tests can rely on Alice's session.
    void SetUp() override {
        FixtureTest::SetUp();
        Net::Share::Testing::RegisterRpcTestTypes();
        const auto login = LogIn("alice");
        ASSERT_TRUE(login && login->IsCompleted());
    }
    // Turns the client until the call ends; null if the polling bound passes first. A call ended
    // by its deadline still gives a task, one whose own IsCompleted is false, which is why callers
    // check both.
    std::shared_ptr<Net::Share::RPCModelTask> Ask(uint16_t number, std::vector<platform::Boxed> pars) {
        return Request(Client(), number, std::move(pars));
    }
};

TEST_F(FixtureScriptTest, RepliesDropsAndDelaysFollowTheScript) {
    server->ScriptReply(304, {Box(int32_t{-3})});
    auto reply = Ask(304, {Box(int32_t{13})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    EXPECT_EQ(reply->model.AsInt(), -3);
    // The same request now gets 0, which shows that -3 came from the script and not from the
    // server's own rule.
    server->ClearScript(304);
    reply = Ask(304, {Box(int32_t{13})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    EXPECT_EQ(reply->model.AsInt(), 0);

    // The first 305 is dropped; the client's deadline ends it when the clock passes 5000 ms.
    server->ScriptDrop(305, 1);
    // Ask would poll with the clock standing still, so the call is left open here. The drop must
    // be in the journal before the clock moves, or the deadline could pass before the server has
    // seen the request.
    auto dropped = Client().Call(uint16_t{305}, {Box(int32_t{1001})});
    ASSERT_TRUE(Until([&] { return server->Journal().Of(Kind::Dropped).size() == 1; }));
    clock->Advance(5001);
    ASSERT_TRUE(Until([&] { return dropped.IsCompleted(); }));
    EXPECT_FALSE(dropped.Result()->IsCompleted());

    // A delayed answer comes once the clock has moved past its delay, not before.
    server->ScriptDelay(306, 3000);
    auto delayed = Client().Call(uint16_t{306}, {Box(int32_t{1001})});
    // The journal already holds the login's call from SetUp, so back() has an element from the
    // first poll on; it becomes 306 once the server has taken the request.
    ASSERT_TRUE(Until([&] { return server->Journal().NumbersOf(Kind::Call).back() == 306; }));
    for (int i = 0; i < 50; ++i) Turn();
    EXPECT_FALSE(delayed.IsCompleted());
    // 3000 ms releases the answer and stays below the client's 5000 ms deadline, so the call ends
    // with a reply and not by timeout.
    clock->Advance(3000);
    ASSERT_TRUE(Until([&] { return delayed.IsCompleted(); }));
    ASSERT_TRUE(delayed.Result()->IsCompleted());
    EXPECT_EQ(delayed.Result()->model.AsInt(), 0);
}

TEST_F(FixtureScriptTest, ATimedPushArrivesWhenTheClockReachesIt) {
    auto target = std::make_shared<Net::Share::Testing::ChatTarget>();
    Client().AddRpcHandle(target);
    server->PushAfter("alice", 1000, Push{"OnName", 0, {Box(int32_t{42})}});
    for (int i = 0; i < 50; ++i) Turn();
    EXPECT_TRUE(target->names.empty());
    clock->Advance(1000);
    ASSERT_TRUE(Until([&] { return !target->names.empty(); }));
    EXPECT_EQ(target->names, std::vector<int32_t>{42});
    const auto pushes = server->Journal().Of(Kind::Push);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].name, "OnName");
    EXPECT_EQ(pushes[0].account, "alice");
}

TEST_F(FixtureScriptTest, SignOutGoesByNameOrByNumberAndAShutSocketIsALostConnection) {
    // The second argument chooses the form: false pushes the name SignOut, true the number
    // kSignOut. Both are journaled by the time the call returns, so no polling is needed.
    ASSERT_TRUE(server->SignOutAccount("alice", false));
    ASSERT_TRUE(server->SignOutAccount("alice", true));
    const auto pushes = server->Journal().Of(Kind::Push);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].name, "SignOut");
    EXPECT_EQ(pushes[1].number, kSignOut);
    EXPECT_FALSE(server->SignOutAccount("nobody", true));

    ASSERT_TRUE(server->CloseSocket("alice"));
    EXPECT_TRUE(Until([&] { return !Client().Connected.load(); }));
    EXPECT_TRUE(Eventually([&] { return server->ConnectionOf("alice") == nullptr; }));
}

TEST_F(FixtureScriptTest, ASecondLoginOfOneAccountSignsTheFirstOut) {
    ASSERT_NE(BareLogIn("alice"), nullptr);
    // BareLogIn returns only after the second login was answered, and the first connection's
    // sign-out is expected in the journal by then.
    const auto pushes = server->Journal().Of(Kind::Push);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].number, kSignOut);
    EXPECT_TRUE(Client().Connected.load());  // signed out, not cut off
}

TEST_F(FixtureScriptTest, ColumnChangesAreAppliedOnlyWhenTheRowIsOwnAndTheValuePlausible) {
    const auto column = [](AshgroveHashProto member) { return static_cast<uint16_t>(member); };
    // The rows go in this order into one world, so a refused row must not disturb a later one:
    // lock value 2 on item 13 is refused, then 1 is applied. The refused nicknames are markup,
    // thirteen characters, and a number in place of a text.
    const struct {
        AshgroveHashProto member;
        std::vector<platform::Boxed> values;
        bool accepted;
    } cases[] = {
        {AshgroveHashProto::LEVEL_LEVEL_ID, {Box(int32_t{5})}, false},  // no reward allows it yet
        {AshgroveHashProto::EQUIP_ISLOCK, {Box(int32_t{21}), Box(int32_t{1})}, false},  // bob's item
        {AshgroveHashProto::EQUIP_ISLOCK, {Box(int32_t{13}), Box(int32_t{2})}, false},  // not a lock value
        {AshgroveHashProto::EQUIP_ISLOCK, {Box(int32_t{13}), Box(int32_t{1})}, true},
        {AshgroveHashProto::EQUIP_ISLOCK, {Box(int32_t{14}), Box(int32_t{1})}, true},  // worn counts
        {AshgroveHashProto::USERINFO_NICK, {Box(std::string("<b>Boss</b>"))}, false},
        {AshgroveHashProto::USERINFO_NICK, {Box(std::string("一二三四五六七八九十一二三"))}, false},
        {AshgroveHashProto::USERINFO_NICK, {Box(int32_t{5})}, false},
        {AshgroveHashProto::USERINFO_NICK, {Box(std::string("阿丽丝"))}, true},
        {AshgroveHashProto::DUNGEON_COIN_COUNT, {Box(int32_t{3})}, false},
        {AshgroveHashProto::DUNGEON_COIN_COUNT, {Box(int32_t{0})}, true},
        {AshgroveHashProto::DUNGEON_MATERIAL_COUNT, {Box(int32_t{-1})}, false},
        {AshgroveHashProto::USERINFO_COIN, {Box(int64_t{999999})}, false},  // the client never writes coins
    };
    for (const auto& c : cases)
        Client().SendRT(NetCmd::SyncPropertyData, column(c.member), std::vector<platform::Boxed>(c.values));
    const size_t sent = std::size(cases);
    // SendRT is not awaited, so the journal is the signal: each change makes one entry, applied or
    // not, and thirteen rows give thirteen entries.
    ASSERT_TRUE(Until([&] { return server->Journal().Of(Kind::Column).size() == sent; }));
    const auto changes = server->Journal().Of(Kind::Column);
    for (size_t i = 0; i < sent; ++i) {
        EXPECT_EQ(changes[i].number, column(cases[i].member)) << "case " << i;
        // An empty note means the change was applied; a refusal leaves its reason there.
        EXPECT_EQ(changes[i].note.empty(), cases[i].accepted) << "case " << i << ": " << changes[i].note;
    }

    const auto alice = server->World().Snapshot("alice");
    EXPECT_EQ(alice->equips_data_inbag[13]->Islock(), 1);
    EXPECT_EQ(alice->equips_data_role_wear[7][2]->Islock(), 1);
    EXPECT_EQ(alice->Nick(), std::optional<std::string>("阿丽丝"));
    EXPECT_EQ(alice->dungeons->Coin_count(), 0);
    EXPECT_EQ(alice->Coin(), 500);
    EXPECT_EQ(alice->level_data->Level_id(), 4);
    EXPECT_EQ(server->World().Snapshot("bob")->equips_data_inbag[21]->Islock(), 0);
}

TEST_F(FixtureScriptTest, LevelProgressGoesOneStepAfterEachReward) {
    const auto send = [&](AshgroveHashProto member, int32_t value) {
        Client().SendRT(NetCmd::SyncPropertyData, static_cast<uint16_t>(member), {Box(value)});
    };
    // An old level won again allows nothing; the current one allows one step of each column.
    auto reply = Ask(289, {Box(int32_t{2})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    // Alice stands at level 4, so the reward for level 2 opens no step and 5 is refused.
    send(AshgroveHashProto::LEVEL_LEVEL_ID, 5);
    reply = Ask(289, {Box(int32_t{4})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    EXPECT_EQ(reply->model.AsInt(), 0);
    EXPECT_EQ(reply->model.As<IntList>().size(), 0);
    // The refused jump to 6 does not use up the step, as 5 is still applied next. The offline
    // column has a step of its own from the same reward.
    send(AshgroveHashProto::LEVEL_LEVEL_ID, 6);  // a jump
    send(AshgroveHashProto::LEVEL_LEVEL_ID, 5);
    send(AshgroveHashProto::OFFLINE_BATTLELEVEL, 5);
    send(AshgroveHashProto::LEVEL_LEVEL_ID, 6);  // the reward is spent
    // Boss progress up to the boss rewarded; the boss takes its entry material.
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, FixtureWorld::Progress&) {
        auto stack = std::make_shared<Ashgrove::PropData>();
        stack->SetPid(1057);
        stack->SetCount(1);
        player.props_data.Add(1057, stack);
    });
    reply = Ask(290, {Box(int32_t{3001})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    send(AshgroveHashProto::LEVEL_BOOS_ID, 3);
    send(AshgroveHashProto::LEVEL_BOOS_ID, 2);
    ASSERT_TRUE(Until([&] { return server->Journal().Of(Kind::Column).size() == 7; }));
    std::vector<bool> applied;
    for (const auto& change : server->Journal().Of(Kind::Column)) applied.push_back(change.note.empty());
    // In order of sending: 5 too early, 6 a jump, 5 applied, offline 5 applied, 6 with the step
    // spent, boss 3 refused, boss 2 applied.
    EXPECT_EQ(applied, (std::vector<bool>{false, false, true, true, false, false, true}));
    const auto alice = server->World().Snapshot("alice");
    EXPECT_EQ(alice->level_data->Level_id(), 5);
    EXPECT_EQ(alice->offline_data->Battlelevel(), 5);
    EXPECT_EQ(alice->level_data->Boos_id(), 2);
}

TEST_F(FixtureScriptTest, RequestsWithBadArgumentsAreDroppedAndOthersRowsRefused) {
    auto* other = BareLogIn("bob");
    ASSERT_NE(other, nullptr);
    server->Journal().Clear();
    // A text of digits is not taken for an integer. The request is dropped without an answer, so
    // the test waits for the journal entry and leaves the call open.
    auto bad = Client().Call(uint16_t{311}, {Box(std::string("13"))});
    static_cast<void>(bad);
    ASSERT_TRUE(Until([&] { return server->Journal().Of(Kind::Dropped).size() == 1; }));
    const auto dropped = server->Journal().Of(Kind::Dropped)[0];
    EXPECT_EQ(dropped.number, 311);
    EXPECT_NE(dropped.note.find("bad arguments"), std::string::npos) << dropped.note;
    // A request on another player's item is refused with the sender's code, and the item stays.
    auto reply = Ask(302, {Box(int32_t{21})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    EXPECT_EQ(reply->model.AsInt(), -1);
    EXPECT_TRUE(server->World().Snapshot("bob")->equips_data_inbag.ContainsKey(21));
}

TEST_F(FixtureScriptTest, GoodsAndRanksComeAsTheDisplayRecords) {
    // A missing or refused reply gives an empty list, which fails the comparisons below.
    const auto goods = [&](uint16_t number) {
        std::vector<int32_t> ids;
        auto reply = Ask(number, {});
        if (!reply || !reply->IsCompleted() || reply->model.AsInt() != 0) return ids;
        for (const auto& good : reply->model.As<platform::List<std::shared_ptr<game::GoodInfo>>>())
            ids.push_back(good->ID);
        return ids;
    };
    EXPECT_EQ(goods(299), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // 300 re-rolls the goods for diamonds; Alice's seeded 1200 cover it, while FixtureShopTest
    // sees it refused at 999.
    EXPECT_EQ(goods(300), (std::vector<int32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(goods(299), (std::vector<int32_t>{4, 5, 6, 7, 8}));  // the refreshed day stays

    // The argument picks the table: 0 ranks players by level, 1 ranks equipment, and 5 is refused
    // with -1. The dictionary's keys are the ranks, starting at 1.
    auto reply = Ask(312, {Box(int32_t{0})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    ASSERT_EQ(reply->model.AsInt(), 0);
    const auto levels =
        reply->model.As<Net::System::MyDictionary<int32_t, std::shared_ptr<game::LevelRank>>>();
    ASSERT_EQ(levels.Count(), 2);
    EXPECT_EQ(levels[1]->NickName, "Alice");  // level 3 before bob's 0
    EXPECT_EQ(levels[1]->Level, 3);
    EXPECT_EQ(levels[2]->Uid, 20002);
    reply = Ask(312, {Box(int32_t{1})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    ASSERT_EQ(reply->model.AsInt(), 0);
    const auto items =
        reply->model.As<Net::System::MyDictionary<int32_t, std::shared_ptr<game::EquipRank>>>();
    ASSERT_EQ(items.Count(), 2);
    ASSERT_NE(items[1]->data, nullptr);
    reply = Ask(312, {Box(int32_t{5})});
    ASSERT_TRUE(reply && reply->IsCompleted());
    EXPECT_EQ(reply->model.AsInt(), -1);
}

}  // namespace
}  // namespace fixture::testing
