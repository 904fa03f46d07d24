// The server's pushes over loopback from the fixture to the game-state holder, one table of cases,
// each on a freshly logged-in player: the column changes of the root record (gain or not, a column
// not stored, an unknown column, a value of the wrong kind), new equipment (resolved at once by its
// quality setting, with and without the gain popup, of an unknown row), the prop texts (well-formed and
// with a broken part), a new and a re-sent role, an absent task, a prop map, and pushes that come
// before the holder receives any.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameStateScene.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/Records.h"
#include "game/shell/EventComponent.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/EntityData.h"

namespace game::testing {
namespace {

using Ashgrove::EquipData;
using Ashgrove::RoleData;
using fixture::Push;
using platform::Boxed;
using SrcFramework::Runtime::Component::EventComponent;

// The managers' side, recorded.
struct RecordingHooks final : IGameStateHooks {
    // Registers itself for as long as it lives. As a member of the test fixture it is in place
    // before SetUp builds the scene, and it is removed again when the fixture is destroyed, so a
    // later test does not call into a dead recorder.
    RecordingHooks() { Set(this); }
    ~RecordingHooks() override { Set(nullptr); }
    void CreateNewRole(const std::shared_ptr<RoleData>& data) override { created.push_back(data->Rid()); }
    void ResolveEquip(int32_t id, int32_t quality) override { resolved.emplace_back(id, quality); }
    void RefreshEquipGrid() override { ++gridRefreshes; }
    std::vector<int32_t> created;
    std::vector<std::pair<int32_t, int32_t>> resolved;
    int gridRefreshes = 0;
};

// Boxes the enum value with its own type, not as a plain integer.
Boxed Column(AshgroveHashProto member) {
    return Boxed::From(member);
}

// An item has its own id, which is its key in the bag, and an equip_id, which picks its row in the
// equipment table. In the cases below 5001 is a known row and 1 is not.
std::shared_ptr<EquipData> Item(int32_t id, int16_t equipId, int16_t quality) {
    auto item = std::make_shared<EquipData>();
    item->SetId(id);
    item->SetEquip_id(equipId);
    item->SetQuality(quality);
    return item;
}

std::shared_ptr<RoleData> Role(int16_t rid, int16_t level) {
    auto role = std::make_shared<RoleData>();
    role->SetRid(rid);
    role->SetLevel(level);
    return role;
}

class GlobalPushesTest;

// One row of the table: what the fixture sends and what must hold afterwards. The check runs once
// the marker call behind the pushes has arrived, so it can read the final state without waiting.
struct PushCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Made when the case runs: the values need the registered types.
    std::function<std::vector<Push>()> pushes;
    std::function<void(GlobalPushesTest&)> check;
    // Log in without StartRpc: the pushes find no receiver.
    bool beforeStartRpc = false;
    // Settings stored before the pushes.
    std::vector<std::pair<std::string, int32_t>> settings = {};
};

// Adds to the logged-in scene a recorder for the manager hooks and one for three column events.
// The helpers and records are public because the checks are free lambdas that get the fixture as
// an argument.
class GlobalPushesTest : public GameStateTest, public ::testing::WithParamInterface<PushCase> {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        for (const char* name : {"USERINFO_COIN", "USERINFO_NICK", "USERINFO_LEVEL"})
            EventComponent::Register(name, [this, name](const EventComponent::Args& args) {
                // An event fired without arguments is recorded with an empty box, so it still
                // counts.
                events.emplace_back(name, args.empty() ? Boxed() : args[0]);
            });
    }
    void TearDown() override {
        // The handlers capture this fixture while the registration is static, so they are taken
        // out before the scene goes down and the fixture is destroyed.
        for (const char* name : {"USERINFO_COIN", "USERINFO_NICK", "USERINFO_LEVEL"})
            EventComponent::UnRegister(name);
        GameStateTest::TearDown();
    }

public:
    Ashgrove::UserinfoData& Player() { return *Global::player(); }
    // An absent stack reads as 0, so a check for 0 also covers a prop that was not added at all.
    int32_t Props(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Player().props_data.TryGetValue(pid, stack) ? stack->Count() : 0;
    }
    int ConsoleErrors(const std::string& fragment) {
        int count = 0;
        // The comparison yields true or false, which adds 1 or 0.
        for (const auto& line : game.scene.Console().Lines())
            count += line.level == platform::LogLevel::Error && line.text.find(fragment) != std::string::npos;
        return count;
    }

    RecordingHooks hooks;
    std::vector<std::pair<std::string, Boxed>> events;
};

TEST_P(GlobalPushesTest, AppliesOrDropsThePush) {
    const PushCase& c = GetParam();
    for (const auto& [key, value] : c.settings) game.scene.engine->Settings().SetInt(key, value);
    // Without StartRpc the holder gets no calls, but Push still succeeds: its marker has a
    // receiver of its own, added to the client directly.
    ASSERT_TRUE(LogIn("alice", !c.beforeStartRpc));
    ASSERT_TRUE(Push(c.pushes()));
    c.check(*this);
}

// Each case starts from alice's record in the fixture's world, and the expected values build on
// it: 500 coins, the nick Alice, one task, two of prop 1061, and a role 7 that wears something in
// slot 2.
const PushCase kCases[] = {
    {"CoinHigherShowsItsGain",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange", 0, {Column(AshgroveHashProto::USERINFO_COIN), Boxed::From(int64_t{800})}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().Coin(), 800);
         // The toast shows the difference and not the new total: 800 - 500 = 300.
         EXPECT_EQ(t.game.IconToasts(),
                   (std::vector<std::pair<std::string, std::string>>{{"获得金币!", "+300"}}));
         ASSERT_EQ(t.events.size(), 1u);
         EXPECT_EQ(t.events[0].first, "USERINFO_COIN");
         EXPECT_EQ(t.events[0].second.Get<int64_t>(), 800);
     }},
    {"CoinLowerIsStoredSilentlyAndStillFires",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange", 0, {Column(AshgroveHashProto::USERINFO_COIN), Boxed::From(int64_t{100})}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().Coin(), 100);
         // Going from 500 down to 100 is no gain, so there is no toast, yet the value is stored
         // and the event fires.
         EXPECT_TRUE(t.game.IconToasts().empty());
         ASSERT_EQ(t.events.size(), 1u);
         EXPECT_EQ(t.events[0].second.Get<int64_t>(), 100);
     }},
    {"LevelUpToasts",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange", 0, {Column(AshgroveHashProto::USERINFO_LEVEL), Boxed::From(int64_t{5})}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().Level(), 5);
         EXPECT_EQ(t.game.Toasts(), std::vector<std::string>{"玩家等级提升至:5"});
     }},
    {"NickIsNotStoredButFires",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange",
              0,
              {Column(AshgroveHashProto::USERINFO_NICK), Boxed::From(std::string("Eve"))}}};
     },
     [](GlobalPushesTest& t) {
         // The record keeps its old nick although the event for the column has fired.
         EXPECT_EQ(t.Player().Nick(), std::optional<std::string>("Alice"));
         ASSERT_EQ(t.events.size(), 1u);
         EXPECT_EQ(t.events[0].first, "USERINFO_NICK");
     }},
    {"UnknownColumnIsDropped",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange",
              0,
              {Boxed::From(static_cast<AshgroveHashProto>(999)), Boxed::From(int64_t{1})}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_TRUE(t.events.empty());
         EXPECT_EQ(t.ConsoleErrors("OnUserInfoChange"), 1);
     }},
    {"WrongKindIsDropped",
     [] {
         // 900 would fit the column, but it is boxed as int32_t where the coin cases send int64_t.
         // The holder does not convert, so the push is dropped with an error.
         return std::vector<Push>{
             {"OnUserInfoChange", 0, {Column(AshgroveHashProto::USERINFO_COIN), Boxed::From(int32_t{900})}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().Coin(), 500);
         EXPECT_TRUE(t.events.empty());
         EXPECT_EQ(t.ConsoleErrors("OnUserInfoChange"), 1);
     }},
    {"EquipmentOfAResolvedQualityGoesTo311",
     [] {
         return std::vector<Push>{{"OnAddNewEquip", 0, {Boxed::From(Item(90, 5001, 3)), Boxed::From(true)}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_TRUE(t.Player().equips_data_inbag.ContainsKey(90));
         EXPECT_EQ(t.game.Toasts(), std::vector<std::string>{"获得的装备已被分解!"});
         // The setting Quality3 = 1 matches the item's quality 3. The item still enters the bag,
         // but it goes straight to the resolve hook as (90, 3), with neither the gain popup that
         // the push asked for nor a redraw of the grid.
         EXPECT_EQ(t.hooks.resolved, (std::vector<std::pair<int32_t, int32_t>>{{90, 3}}));
         EXPECT_TRUE(t.game.IconToasts().empty());
         EXPECT_EQ(t.hooks.gridRefreshes, 0);
     },
     false,
     {{"Quality3", 1}}},
    {"EquipmentWithoutMessageOnlyRedrawsTheGrid",
     [] {
         // The second argument asks for the gain popup; false leaves only the storing and the
         // redraw.
         return std::vector<Push>{{"OnAddNewEquip", 0, {Boxed::From(Item(91, 5001, 1)), Boxed::From(false)}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_TRUE(t.Player().equips_data_inbag.ContainsKey(91));
         EXPECT_TRUE(t.game.IconToasts().empty());
         EXPECT_TRUE(t.hooks.resolved.empty());
         EXPECT_EQ(t.hooks.gridRefreshes, 1);
     }},
    {"EquipmentWithMessageShowsItsColouredName",
     [] {
         return std::vector<Push>{{"OnAddNewEquip", 0, {Boxed::From(Item(92, 5001, 1)), Boxed::From(true)}}};
     },
     [](GlobalPushesTest& t) {
         const auto& row = Global::tables().TBEquip.Get(5001);
         const auto shown = t.game.IconToasts();
         ASSERT_EQ(shown.size(), 1u);
         EXPECT_EQ(shown[0].first, "获得新装备!");
         // The item's quality is the index into the colours: quality 1 takes entry 1, wrapped
         // around the name from the table row.
         EXPECT_EQ(shown[0].second, Global::ColorTag(Configs::Q_Color()[1]) + row->Name() + "</color>");
         EXPECT_EQ(t.hooks.gridRefreshes, 1);
     }},
    {"EquipmentOfAQualityWithoutColourKeepsTheItem",
     [] {
         // Quality 5 has no colour, so building the popup text fails. The item is stored by then
         // and the grid is still redrawn; just the popup is lost, with one error.
         return std::vector<Push>{{"OnAddNewEquip", 0, {Boxed::From(Item(94, 5001, 5)), Boxed::From(true)}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_TRUE(t.Player().equips_data_inbag.ContainsKey(94));
         EXPECT_TRUE(t.game.IconToasts().empty());
         EXPECT_EQ(t.ConsoleErrors("OnAddNewEquip"), 1);
         EXPECT_EQ(t.hooks.gridRefreshes, 1);
     }},
    {"EquipmentOfAnUnknownRowIsDropped",
     [] {
         return std::vector<Push>{{"OnAddNewEquip", 0, {Boxed::From(Item(93, 1, 1)), Boxed::From(true)}}};
     },
     [](GlobalPushesTest& t) {
         // The row is looked up before the item is stored, so an item without a row leaves the bag
         // unchanged.
         EXPECT_FALSE(t.Player().equips_data_inbag.ContainsKey(93));
         EXPECT_EQ(t.ConsoleErrors("OnAddNewEquip"), 1);
     }},
    {"PropTextAddsEachPart",
     [] {
         // Parts are split by ';' and each is a prop id and a count joined by '_': two of 1001 and
         // five of 1002.
         return std::vector<Push>{{"OnAddProp", 0, {Boxed::From(std::string("1001_2;1002_5"))}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Props(1001), 2);
         EXPECT_EQ(t.Props(1002), 5);
     }},
    {"PropTextStopsAtABrokenPart",
     [] {
         return std::vector<Push>{{"OnAddProp", 0, {Boxed::From(std::string("1001_2;x_5;1002_1"))}}};
     },
     [](GlobalPushesTest& t) {
         // Parts are applied from left to right without rollback: 1001_2 is kept, x_5 fails, and
         // 1002_1 behind it is not reached.
         EXPECT_EQ(t.Props(1001), 2);
         EXPECT_EQ(t.Props(1002), 0);
         EXPECT_EQ(t.ConsoleErrors("OnAddProp"), 1);
     }},
    {"NewRoleGetsSixEmptySlots",
     [] {
         return std::vector<Push>{{"OnAddNewRole", 0, {Boxed::From(Role(8, 1))}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().roles_data[8]->Level(), 1);
         const auto& worn = t.Player().equips_data_role_wear[8];
         // A new role gets its full row of slots at once, so code that indexes a slot finds null
         // and not a short array.
         ASSERT_EQ(worn.size(), 6u);
         for (const auto& slot : worn) EXPECT_EQ(slot, nullptr);
         EXPECT_EQ(t.hooks.created, std::vector<int32_t>{8});
     }},
    {"ResentRoleKeepsWhatItWears",
     [] {
         return std::vector<Push>{{"OnAddNewRole", 0, {Boxed::From(Role(7, 9))}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().roles_data[7]->Level(), 9);
         const auto& worn = t.Player().equips_data_role_wear[7];
         ASSERT_EQ(worn.size(), 6u);
         // The role record is replaced, with level 9 now, but its worn items are not reset to six
         // empty slots. The create hook is called for a known role too.
         EXPECT_NE(worn[2], nullptr);
         EXPECT_EQ(t.hooks.created, std::vector<int32_t>{7});
     }},
    {"AbsentTaskIsIgnored",
     [] {
         // An empty box stands for a null task. It is skipped quietly: the one task stays and no
         // error is logged.
         return std::vector<Push>{{"OnAddTask", 0, {Boxed()}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_EQ(t.Player().task_data.Count(), 1);
         EXPECT_EQ(t.ConsoleErrors("OnAddTask"), 0);
     }},
    {"PropMapAddsEveryEntryInOrder",
     [] {
         return std::vector<Push>{{"OnAddPropDic", 0, {Boxed::From([] {
                                       fixture::IntMap props;
                                       props.Add(1061, 3);
                                       props.Add(1033, 1);
                                       return props;
                                   }())}}};
     },
     [](GlobalPushesTest& t) {
         // Counts add to what the player has: 2 + 3 = 5 for prop 1061, while 1033 starts from
         // nothing.
         EXPECT_EQ(t.Props(1061), 5);
         EXPECT_EQ(t.Props(1033), 1);
     }},
    {"OnlyTheTableIsCallable",
     [] {
         // Names outside the holder's table of callable pushes. Were they run, a dialog or a quit
         // request could show; the marker behind them still arrives, so the connection survives
         // them.
         return std::vector<Push>{{"OnConnectLost", 0, {}}, {"StartRpc", 0, {}}, {"InitConfig", 0, {}}};
     },
     [](GlobalPushesTest& t) {
         EXPECT_FALSE(t.game.DialogShown());
         EXPECT_FALSE(t.game.scene.engine->App().QuitRequested());
     }},
    {"PushesBeforeStartRpcAreDropped",
     [] {
         return std::vector<Push>{
             {"OnUserInfoChange", 0, {Column(AshgroveHashProto::USERINFO_COIN), Boxed::From(int64_t{800})}},
             {"OnAddProp", 0, {Boxed::From(std::string("1001_2"))}}};
     },
     [](GlobalPushesTest& t) {
         // The pushes are dropped and not kept for later: coins, props and events are as they were
         // at login.
         EXPECT_EQ(t.Player().Coin(), 500);
         EXPECT_EQ(t.Props(1001), 0);
         EXPECT_TRUE(t.events.empty());
     },
     true},
};

// The name function replaces the default numeric suffix, so a failure shows the case, as in
// AppliesOrDropsThePush/LevelUpToasts.
INSTANTIATE_TEST_SUITE_P(Pushes, GlobalPushesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The worn arrays of a login record arrive at whatever length the server sent; the holder keeps six.
TEST_F(GameStateTest, ALoginRecordKeepsSixWornSlotsPerRole) {
    auto player = server->World().Snapshot("alice");
    // One array too long and one too short. The item at index 7 lies beyond the six slots and is
    // cut off; the array of three is filled up and must keep its item at index 2.
    Ashgrove::UserinfoData::WornItems eight(8), three(3);
    eight[7] = std::make_shared<EquipData>();
    three[2] = player->equips_data_role_wear[7][2];
    player->equips_data_role_wear.Set(7, eight);
    player->equips_data_role_wear.Set(8, three);
    // The scripted reply carries what LogIn reads: a result of 0, which it takes as success, and
    // then the record.
    server->ScriptReply(fixture::kLogin, {Boxed::From(int32_t{0}), Boxed::From(player)});
    ASSERT_TRUE(LogIn());
    for (const int32_t rid : {7, 8})
        EXPECT_EQ(Global::player()->equips_data_role_wear[rid].size(), 6u) << rid;
    EXPECT_NE(Global::player()->equips_data_role_wear[8][2], nullptr);
    // One warning for each corrected role, so two in all.
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Warning, "已按6格保存"), 2u);
}

// With no hooks registered, the new-role push reaches the role manager of this library.
TEST_F(GameStateTest, ANewRoleWithoutRegisteredHooksGoesToTheRoleManager) {
    // This test uses the base fixture, which has no recorder, so the push takes the default way to
    // the role manager.
    auto asset = std::make_shared<SrcFramework::RoleEntityData>();
    // The manager finds the asset by its entity id, which therefore equals the pushed role's id,
    // 8.
    asset->EntityId = 8;
    RoleManager::I()->allRoles = {asset};
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Push({{"OnAddNewRole", 0, {Boxed::From(Role(8, 1))}}}));
    EXPECT_EQ(RoleManager::I()->roleList_InBag, std::vector<RoleManager::Role>{asset});
}

}  // namespace
}  // namespace game::testing
