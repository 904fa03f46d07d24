// The lobby managers over loopback against the fixture: formation moves and their one-way request,
// purchases with their result codes, task steps with the red dot, and currencies by shop kind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameStateScene.h"
#include "LobbyWindows.h"
#include "game/data/records/Records.h"
#include "game/shell/RoleManager.h"
#include "game/shell/ShopManager.h"
#include "game/shell/TaskManager.h"
#include "game/shell/UIComponent.h"

namespace game::testing {
namespace {

using fixture::FixtureJournal;
using platform::Boxed;
using platform::LogLevel;
using SrcFramework::Grid::GridType;
using SrcFramework::Runtime::Component::UIComponent;

// Starts each test with the lobby windows registered and a player logged in, because the managers
// work on Global::player(). The helpers read the server's journal, so a test can compare what was
// sent with what changed on the client.
class ManagersTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        RegisterLobbyWindows(*game.scene.engine);
        ASSERT_TRUE(LogIn());
    }

    // The one-way and awaited messages the fixture received with `number`, their values as ints.
    std::vector<std::vector<int32_t>> Sent(FixtureJournal::Kind kind, uint16_t number) {
        // Gives one inner list per matching message, in journal order. A value is tried as int32
        // and then as uint16; any other type is left out without notice.
        std::vector<std::vector<int32_t>> sent;
        for (const auto& entry : server->Journal().Of(kind)) {
            if (entry.number != number) continue;
            std::vector<int32_t> values;
            for (const Boxed& value : entry.values) {
                int32_t i = 0;
                uint16_t u = 0;
                if (value.TryGet(i))
                    values.push_back(i);
                else if (value.TryGet(u))
                    values.push_back(u);
            }
            sent.push_back(values);
        }
        return sent;
    }
    // Waits for at least this many messages, so it cannot reveal a surplus. Where the exact number
    // matters, the full list is compared afterwards.
    bool AwaitSent(FixtureJournal::Kind kind, uint16_t number, size_t count) {
        return game.Until([&] { return Sent(kind, number).size() >= count; });
    }
    // Lets the client take the answers of what was sent.
    void Settle() {
        for (int i = 0; i < 10; ++i) game.Turn();
    }
    std::vector<std::string> Toasts() { return game.Toasts(); }
};

// Roles 7 to 12 with data assets, 13 without; 8 and 9 hold slots 0 and 2.
class RoleManagerTest : public ManagersTest {
protected:
    // Records and assets must both be in place before Init, which matches one with the other. Role
    // 7 is not created here: its record comes with the login.
    void SetUp() override {
        ManagersTest::SetUp();
        auto& player = *Global::player();
        // Puts a record straight into the player's data under its rid, without any request to the
        // server.
        auto role = [&](int16_t rid, int16_t state, int32_t pos) {
            auto data = std::make_shared<Ashgrove::RoleData>();
            data->SetRid(rid);
            data->SetState(state);
            data->SetPos(pos);
            player.roles_data.Set(rid, data);
        };
        role(8, 1, 0);
        role(9, 1, 2);
        role(10, 0, -1);
        role(11, 1, 6);  // a slot outside the formation
        role(12, 0, -1);
        role(13, 0, -1);
        // Stops at 12 on purpose, so that role 13 has a record but no asset.
        for (int32_t rid = 7; rid <= 12; ++rid) {
            auto asset = std::make_shared<SrcFramework::RoleEntityData>();
            asset->EntityId = rid;
            game.scene.engine->Assets().AddObject("_实体数据SO/Role/" + std::to_string(rid), asset);
        }
        game.scene.engine->Assets().AddObject("_实体数据SO/Monster/boos/3001",
                                              std::make_shared<SrcFramework::MonsterEntityData>());
        roles = RoleManager::I();
        roles->Init();
        // Opened after Init, so its counters show just the redraws caused by the moves of a test.
        list = UIComponent::OpenUI<UI_RoleList>();
    }
    // Finds the role by its entity id and gives null if no asset was loaded for it, as for 13.
    RoleManager::Role Asset(int32_t rid) {
        for (const auto& role : roles->allRoles)
            if (role->EntityId == rid) return role;
        return nullptr;
    }
    // An empty slot appears as 0, so the position in the result is the slot number.
    std::vector<int32_t> Formation() {
        std::vector<int32_t> ids;
        for (const auto& role : roles->roleList_Battle) ids.push_back(role ? role->EntityId : 0);
        return ids;
    }
    std::vector<int32_t> Roster() {
        std::vector<int32_t> ids;
        for (const auto& role : roles->roleList_InBag) ids.push_back(role->EntityId);
        return ids;
    }
    // State and Pos read the player's record, not the manager's lists. Tests check both, because a
    // move has to keep them in step.
    int32_t State(int32_t rid) { return Global::player()->roles_data[rid]->State(); }
    int32_t Pos(int32_t rid) { return Global::player()->roles_data[rid]->Pos(); }

    RoleManager* roles = nullptr;
    UI_RoleList* list = nullptr;
};

TEST_F(RoleManagerTest, InitPlacesRecordsByStateAndSlotSkippingRolesWithoutAssets) {
    EXPECT_EQ(roles->allRoles.size(), 6u);
    EXPECT_EQ(roles->allBoos.size(), 1u);
    EXPECT_TRUE(roles->allMonster.empty());
    // Roles 8 and 9 keep their slots 0 and 2, and the gap at 1 is not closed up.
    EXPECT_EQ(Formation(), (std::vector<int32_t>{8, 0, 9, 0}));
    // Role 11 claims to be in battle, but its slot 6 does not exist, so it lands in the roster
    // with an error. Role 13 is in neither list.
    EXPECT_EQ(Roster(), (std::vector<int32_t>{7, 10, 11, 12}));
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "角色 11 的出战位置 6 无效"), 1u);
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "角色 13 没有实体数据"), 1u);
}

TEST_F(RoleManagerTest, MovesFillTheFirstFreeSlotEmptyTheOldOneAndStopAtAFullFormation) {
    // Slot 0 is taken by 8, so the first free slot is 1. The record must follow: state 1, position
    // 1.
    roles->RoleMoveToTargetGrid(Asset(7), GridType::战斗角色);
    EXPECT_EQ(Formation(), (std::vector<int32_t>{8, 7, 9, 0}));
    EXPECT_EQ(State(7), 1);
    EXPECT_EQ(Pos(7), 1);
    // Slot 0 is emptied without moving the others up. Role 8 goes to the end of the roster, and
    // its record gets state 0 and position -1.
    roles->RoleMoveToTargetGrid(Asset(8), GridType::背包角色);
    EXPECT_EQ(Formation(), (std::vector<int32_t>{0, 7, 9, 0}));
    EXPECT_EQ(Roster(), (std::vector<int32_t>{10, 11, 12, 8}));
    EXPECT_EQ(State(8), 0);
    EXPECT_EQ(Pos(8), -1);
    // Already where it is asked to go: nothing.
    roles->RoleMoveToTargetGrid(Asset(7), GridType::战斗角色);
    roles->RoleMoveToTargetGrid(Asset(8), GridType::背包角色);
    // Role 10 takes slot 0, which 8 left free, and 11 then takes 3, the last one. Its old invalid
    // slot 6 plays no part.
    roles->RoleMoveToTargetGrid(Asset(10), GridType::战斗角色);
    roles->RoleMoveToTargetGrid(Asset(11), GridType::战斗角色);
    EXPECT_EQ(Formation(), (std::vector<int32_t>{10, 7, 9, 11}));
    // All four slots are taken, so 12 stays in the roster, its record is untouched and an error is
    // logged.
    roles->RoleMoveToTargetGrid(Asset(12), GridType::战斗角色);
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "出战位置已满"), 1u);
    EXPECT_EQ(Roster(), (std::vector<int32_t>{12, 8}));
    EXPECT_EQ(State(12), 0);

    ASSERT_TRUE(AwaitSent(FixtureJournal::Kind::OneWay, 294, 4));
    // Gives a surplus request time to arrive before the exact comparison.
    Settle();
    // Each message is rid, new state, new slot. Seven moves were asked for; the two that changed
    // nothing and the refused one sent no message.
    EXPECT_EQ(Sent(FixtureJournal::Kind::OneWay, 294),
              (std::vector<std::vector<int32_t>>{{7, 1, 1}, {8, 0, -1}, {10, 1, 0}, {11, 1, 3}}));
    // One redraw of the window and one of its grid for each of the four moves that took effect.
    EXPECT_EQ(list->formationRedraws, 4);
    EXPECT_EQ(list->GetSceneObject().GetComponent<RoleGridProbe>()->redraws, 4);
    // The one-way request sends nothing else: no column changes.
    EXPECT_TRUE(server->Journal().Of(FixtureJournal::Kind::Column).empty());
}

TEST_F(ManagersTest, APurchaseGrantsTheGoodOnlyOnSuccessAndToastsEachCode) {
    // The shop window has to be open for the daily purchase, because it holds the list that turns
    // a daily good into its position.
    auto* shop = UIComponent::OpenUI<UI_Shop>();
    shop->daily = {3, 1};  // position 1 is the daily row 1: ten of prop 1034
    const struct {
        ShopType type;
        int32_t good;
        int32_t code;
        std::string toast;
        int32_t prop, gained;
    } cases[] = {
        {ShopType::EveryDay, 1, 0, "购买成功", 1034, 10},
        {ShopType::Prop, 2, 0, "购买成功", 1050, 3},
        {ShopType::Prop, 2, -1, "您要购买的商品不存在,购买失败!", 1050, 0},
        {ShopType::Prop, 2, -2, "资源不足，购买失败!", 1050, 0},
        {ShopType::Prop, 2, -3, "此商品今日已购买过，购买失败!", 1050, 0},
        {ShopType::Prop, 2, -4, "背包已满请先清理背包!", 1050, 0},
        {ShopType::Prop, 2, 7, "", 1050, 0},
    };
    // Counts the requests so far, so that each row waits for its own and is not satisfied by an
    // earlier one.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        server->ScriptReply(298, {Boxed::From(c.code)});
        std::shared_ptr<Ashgrove::PropData> stack;
        // A prop the player does not own counts as 0, so a first purchase is measured like any
        // other.
        const int32_t before = Global::player()->props_data.TryGetValue(c.prop, stack) ? stack->Count() : 0;
        game.toasts->msgQueue.clear();
        ShopManager::I()->ReqBuy(c.type, c.good, 3);
        ASSERT_TRUE(AwaitSent(FixtureJournal::Kind::Call, 298, ++sent));
        // Code 7 gives no toast, so its error line has to end the wait. That line stays in the
        // console, which is why this row comes last: a row after it would stop waiting at once.
        ASSERT_TRUE(game.Until([&] {
            return !game.toasts->msgQueue.empty() ||
                   game.scene.Console().Count(LogLevel::Error, "出现未知错误");
        }));
        const int32_t after = Global::player()->props_data.TryGetValue(c.prop, stack) ? stack->Count() : 0;
        // Refusals must leave the count as it was; the gain appears only with code 0.
        EXPECT_EQ(after - before, c.gained);
        const std::vector<std::string> queued(game.toasts->msgQueue.begin(), game.toasts->msgQueue.end());
        if (c.toast.empty()) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "出现未知错误"), 1u);
        } else {
            ASSERT_FALSE(queued.empty());
            EXPECT_EQ(queued.front(), c.toast);
        }
    }
    // The kind goes as 16 bits, the daily good as its position.
    for (const auto& entry : server->Journal().Of(FixtureJournal::Kind::Call))
        if (entry.number == 298) EXPECT_TRUE(entry.values.at(0).Is<uint16_t>());
    // The first row as sent: kind 1, position 1, amount 3. Position and row id are both 1 here,
    // because daily is {3, 1}.
    EXPECT_EQ(Sent(FixtureJournal::Kind::Call, 298).front(), (std::vector<int32_t>{1, 1, 3}));

    // An unanswered purchase is not left hanging: once the clock passes the deadline, the manager
    // logs the time-out.
    server->ScriptDrop(298, 1);
    ShopManager::I()->ReqBuy(ShopType::Prop, 2, 1);
    ASSERT_TRUE(game.Until([&] { return server->Journal().Of(FixtureJournal::Kind::Dropped).size() == 1; }));
    clock->Advance(5001);
    ASSERT_TRUE(game.Until([&] { return game.scene.Console().Count(LogLevel::Error, "超时") == 1; }));
}

TEST_F(ManagersTest, TaskStepsFollowTheServerAndFinishingTheFirstThreeFinishes1100) {
    auto& player = *Global::player();
    // Writes a task record directly. State 0 is unfinished, 1 is finished and can be claimed, 2 is
    // claimed.
    auto task = [&](int32_t tid, int32_t state) {
        auto data = std::make_shared<Ashgrove::TaskData>();
        data->SetTid(tid);
        data->SetState(state);
        player.task_data.Set(tid, data);
    };
    task(1001, 1);
    task(1002, 2);
    task(1003, 0);
    task(1100, 0);
    task(2000, 0);
    auto* main = UIComponent::OpenUI<UI_Main>();
    auto* window = UIComponent::OpenUI<UI_Task>();
    // One script answers every request of its number until it is replaced, so 0 also covers the
    // follow-up request for 1100.
    server->ScriptReply(306, {Boxed::From(int32_t{0})});
    server->ScriptReply(305, {Boxed::From(int32_t{0})});

    TaskManager::I()->FinishTask(1003);
    // Finishing 1003 leaves 1001, 1002 and 1003 at 1, 2 and 1. None is unfinished, so the manager
    // finishes 1100 by itself. The two steps give two requests and two redraws of the window.
    ASSERT_TRUE(game.Until([&] { return player.task_data[1100]->State() == 1 && window->redraws == 2; }));
    EXPECT_EQ(Sent(FixtureJournal::Kind::Call, 306), (std::vector<std::vector<int32_t>>{{1003}, {1100}}));
    EXPECT_EQ(player.task_data[1100]->State(), 1);
    // Tasks 1001, 1003 and 1100 can now be claimed, which is what the red dot stands for.
    EXPECT_TRUE(main->RedPointShown());
    EXPECT_EQ(window->redraws, 2);

    // Claims only from state 1: 1003 is finished, 2000 is not, 1002 was claimed.
    for (int32_t tid : {2000, 1002, 1001, 1003, 1100}) TaskManager::I()->GetTaskReward(tid);
    // Of the claims that are sent, the one for 1100 goes last, so its new state is a good sign
    // that the earlier ones were answered too.
    ASSERT_TRUE(game.Until([&] { return player.task_data[1100]->State() == 2; }));
    EXPECT_EQ(Sent(FixtureJournal::Kind::Call, 305),
              (std::vector<std::vector<int32_t>>{{1001}, {1003}, {1100}}));
    // No task is left in state 1, so the dot goes out. Task 2000 in state 0 does not keep it lit.
    EXPECT_FALSE(main->RedPointShown());
    EXPECT_EQ(player.task_data[2000]->State(), 0);

    // A refused step changes nothing; an unknown task sends nothing.
    server->ScriptReply(306, {Boxed::From(int32_t{-1})});
    TaskManager::I()->FinishTask(2000);
    TaskManager::I()->FinishTask(4242);
    ASSERT_TRUE(game.Until([&] { return game.scene.Console().Count(LogLevel::Error, "未知错误") == 1; }));
    EXPECT_EQ(player.task_data[2000]->State(), 0);
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "未知错误"), 1u);
    EXPECT_EQ(game.scene.Console().Count(LogLevel::Error, "没有任务 4242"), 1u);
    // The three are 1003, 1100 and the refused 2000. The unknown 4242 was stopped on the client
    // with an error.
    EXPECT_EQ(Sent(FixtureJournal::Kind::Call, 306).size(), 3u);
}

TEST_F(ManagersTest, CurrencyByShopKind) {
    // Kinds 0, 2 and 3 read the same amount, 500, and kind 1 reads the other, 1200. The unknown
    // kinds 5 and -1 give 0 and do not fail.
    const struct {
        int32_t type;
        int64_t amount;
    } cases[] = {{0, 500}, {1, 1200}, {2, 500}, {3, 500}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(ShopManager::I()->GetCByType(c.type), c.amount) << c.type;
}

}  // namespace
}  // namespace game::testing
