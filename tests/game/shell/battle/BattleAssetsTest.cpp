/*
 * Checks that roles, monsters and skill graphs load from their JSON files and that broken files
 * are refused. BattleAssets::Register has to run on the data store before anything is loaded from
 * it. The first tests read the game's real files and compare known values, counts and order. The
 * last one feeds hand-made texts to an engine of its own and expects a null result and one console
 * error naming the file, the place in it and the fault.
 */
#include <gtest/gtest.h>

#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillNodes.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestEngine.h"

namespace battle_test {
namespace {

using namespace SrcFramework;

// The game's own asset files.
class BattleAssetFilesTest : public ::testing::Test {
protected:
    // The member is built before this body runs, although it is declared below, so the loaders are
    // registered on a finished store.
    BattleAssetFilesTest() { BattleAssets::Register(resources.Data()); }

    platform::Resources resources{TESSERA_ASSETS_DIR};
};

TEST_F(BattleAssetFilesTest, ARoleAMonsterABossAndAGraphLoadFromTheirFiles) {
    auto role = resources.Data().Load<RoleEntityData>("_实体数据SO/Role/1002");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->EntityId, 1002);
    EXPECT_EQ(role->Name, "索菲亚");
    // The file holds only a path; the loader turns it into the sprite, the same one that a direct
    // load of that path gives.
    EXPECT_EQ(role->Icon, resources.LoadSprite("图标/角色/Role_1002"));
    EXPECT_EQ(role->careerType, cfg::CareerType::法师);
    // A role can have several of these at once: the values are bits, and the file's list is joined
    // by or.
    EXPECT_EQ(static_cast<int32_t>(role->fetterType),
              static_cast<int32_t>(FetterType::火焰) | static_cast<int32_t>(FetterType::暴怒));
    EXPECT_EQ(role->BaseNumer, (NumericalBase{2600, 360, 110, 110, 40, 120, 1600}));

    auto monster = resources.Data().Load<MonsterEntityData>("_实体数据SO/Monster/enemy/2001");
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->Name, "史莱姆");
    // Base attack 120 plus 12 for each of 10 levels gives 240.
    EXPECT_EQ(monster->GetPanelData(10).ATK, 120 + 12 * 10);
    auto boss = resources.Data().Load<MonsterEntityData>("_实体数据SO/Monster/boos/3003");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->EntityId, 3003);

    auto graph = resources.Data().Load<Graphs::SkillGraph>("技能数据/128");
    ASSERT_NE(graph, nullptr);
    // The id comes from the file name, here "128", which is why a graph file named otherwise is
    // refused further down.
    EXPECT_EQ(graph->Id(), 128);
    ASSERT_NE(graph->root, nullptr);
    ASSERT_EQ(graph->root->children.size(), 1u);
    // Children are held as the base node type, so the cast also checks which kind the loader
    // built.
    auto* target = dynamic_cast<Node::TargetSelectNode*>(graph->root->children[0].get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->targetType, Enum::TargetType::RD_Monster_1);
    ASSERT_EQ(target->children.size(), 3u);
    // A cast to a reference throws when the type is wrong, so a different node here fails the test
    // without a null check.
    EXPECT_EQ(dynamic_cast<Node::BehaviorNode&>(*target->children[2]).Behavior_Type, BehaviorType::Steal);
    // The link back to the graph is weak and has to be locked; it must lead to the very object
    // that Load returned.
    EXPECT_EQ(graph->root->graph.lock(), graph);
}

TEST_F(BattleAssetFilesTest, EveryAssetTheLevelsAndSkillsNeedIsThereInFileNameOrder) {
    const auto roles = resources.Data().LoadAll<RoleEntityData>(BattleAssets::kRoleFolder);
    ASSERT_EQ(roles.size(), 10u);
    // Ties place to id, 1000 for the first and 1009 for the last, so a gap or another order fails
    // at the first wrong entry.
    for (size_t i = 0; i < roles.size(); ++i) EXPECT_EQ(roles[i]->EntityId, 1000 + static_cast<int32_t>(i));
    const auto monsters = resources.Data().LoadAll<MonsterEntityData>(BattleAssets::kMonsterFolder);
    ASSERT_EQ(monsters.size(), 6u);
    EXPECT_EQ(monsters.front()->EntityId, 2001);
    EXPECT_EQ(resources.Data().LoadAll<MonsterEntityData>(BattleAssets::kBossFolder).size(), 4u);
    const auto graphs = resources.Data().LoadAll<Graphs::SkillGraph>("技能数据");
    ASSERT_EQ(graphs.size(), 32u);  // one per skill 100 to 131
    for (size_t i = 0; i < graphs.size(); ++i) EXPECT_EQ(graphs[i]->Id(), 100 + static_cast<int32_t>(i));
}

// A graph of one root and the given nodes (JSON object texts, comma-separated).
std::string Graph(const std::string& root, const std::string& nodes) {
    // The texts are joined without any check, so a case can pass nodes that are broken on purpose.
    return R"({"kind": "SkillGraph", "root": ")" + root + R"(", "nodes": [)" + nodes + "]}";
}
// Names a child "t", so a case using this root has to supply that node, unless the missing child
// is the point, as in file 110.
const std::string kRoot = R"({"guid": "r", "type": "SkillRootNode", "children": ["t"]})";
const std::string kTarget =
    R"({"guid": "t", "type": "TargetSelectNode", "targetType": "Self", "children": []})";

// The extra text goes in after the last field and so has to begin with its own comma. careerType
// and fetterType are left out here and must come from it for a complete role.
std::string Role(const std::string& extra) {
    return R"({"kind": "RoleEntityData", "EntityId": 1000, "Name": "n", "Icon": "icon", "Des": "",
        "BaseNumer": {"MaxHP": 1, "ATK": 1, "Defence": 1, "ActionSpeed": 1, "ArmorPenetration": 1, "CritRate": 1, "CriticalDamage": 1},
        "GrowNumer": {"MaxHP": 1, "ATK": 1, "Defence": 1, "ActionSpeed": 1, "ArmorPenetration": 1, "CritRate": 1, "CriticalDamage": 1})" +
           extra + "}";
}

TEST(BattleAssetRefusalTest, BrokenFilesAreRefusedWithTheirFileAndNodeAndNothingElseBreaks) {
    struct Case {
        const char* path;
        std::string text;
        const char* error;
    };
    // A single chain from d0 to d33 below the root. With d0 on level 1, d31 is on level 32, still
    // allowed, and d32 is the first one too deep; d33 only makes the chain go on past the fault.
    std::string deep;
    for (int i = 0; i < 34; ++i) {
        // Each node begins with a comma, because the chain is appended to the root's text.
        deep += R"(, {"guid": "d)" + std::to_string(i) +
                R"(", "type": "TargetSelectNode", "targetType": "Self", "children": [)" +
                (i < 33 ? "\"d" + std::to_string(i + 1) + "\"" : std::string()) + "]}";
    }
    // Most cases have a single fault, so the message is certain. Files 104 and 105 show the
    // difference between two loops: in 104 both the root and "u" name "t", which gives it two
    // parents; in 105 the root names nobody, each node has one parent, and the loop itself is
    // reported. The EntityId 4294967296 is 2 to the power of 32, one more than even an unsigned
    // 32-bit number holds.
    const Case cases[] = {
        {"技能数据/101", Graph("r", kRoot + "," + R"({"guid": "t", "type": "JumpNode", "children": []})"),
         "技能数据/101: node 't': unknown node type 'JumpNode'"},
        {"技能数据/102",
         Graph(
             "r",
             kRoot + "," +
                 R"({"guid": "t", "type": "BehaviorNode", "Behavior_Type": "Damage", "Value_Type": "Normal", "children": []})"),
         "技能数据/102: node 't': missing field 'PercentNum'"},
        {"技能数据/103",
         Graph("r",
               kRoot + "," +
                   R"({"guid": "t", "type": "TargetSelectNode", "targetType": "Everyone", "children": []})"),
         "技能数据/103: node 't': targetType: unknown value 'Everyone'"},
        {"技能数据/104",
         Graph("r", kRoot + "," +
                        R"({"guid": "t", "type": "TargetSelectNode", "targetType": "Self", "children": ["u"]},
                                                     {"guid": "u", "type": "TargetSelectNode", "targetType": "Self", "children": ["t"]})"),
         "技能数据/104: node 't': it has two parents"},
        {"技能数据/105", Graph("r", R"({"guid": "r", "type": "SkillRootNode", "children": []},
                                       {"guid": "t", "type": "TargetSelectNode", "targetType": "Self", "children": ["u"]},
                                       {"guid": "u", "type": "TargetSelectNode", "targetType": "Self", "children": ["t"]})"),
         "技能数据/105: node 't': it is its own ancestor (a cycle)"},
        {"技能数据/106", Graph("r", R"({"guid": "r", "type": "SkillRootNode", "children": ["d0"]})" + deep),
         "技能数据/106: node 'd32': deeper than 32 levels"},
        {"技能数据/107", R"({"kind": "SkillGraph", "nodes": [)" + kTarget + "]}",
         "技能数据/107: graph: missing field 'root'"},
        {"技能数据/108", Graph("t", kTarget), "技能数据/108: node 't': the root is no SkillRootNode"},
        {"技能数据/109",
         Graph("r", kRoot + "," + kTarget + R"(, {"guid": "r2", "type": "SkillRootNode", "children": []})"),
         "技能数据/109: node 'r2': a second root"},
        {"技能数据/110", Graph("r", kRoot), "技能数据/110: node 'r': children: no node 't'"},
        {"技能数据/fire", Graph("r", kRoot + "," + kTarget),
         "技能数据/fire: graph: the file name 'fire' is no skill id"},
        {"技能数据/111",
         Graph(
             "r",
             kRoot + "," +
                 R"({"guid": "t", "type": "BufferNode", "model": {"Buff_Id": 10008, "TotalTime": 0, "Interval": -1, "icon": "icon"}, "children": []})"),
         "技能数据/111: node 't': model: TotalTime: below 1 second"},
        {"技能数据/112", R"({"kind": "SkillGraf"})", "技能数据/112: kind: unknown kind 'SkillGraf'"},
        {"技能数据/113", "{\"kind\": \"SkillGraph\", ", "技能数据/113: kind: the file is no JSON object"},
        {"_实体数据SO/Role/1", Role(R"(, "careerType": "弓兵")"),
         "_实体数据SO/Role/1: entity: missing field 'fetterType'"},
        {"_实体数据SO/Role/2", Role(R"(, "careerType": "弓兵", "fetterType": ["冰霜"])"),
         "_实体数据SO/Role/2: entity: fetterType: unknown value '冰霜'"},
        {"_实体数据SO/Role/3", Role(R"(, "careerType": 8, "fetterType": [])"),
         "_实体数据SO/Role/3: entity: careerType: not a text"},
        {"_实体数据SO/Role/4", Role(R"(, "careerType": "弓兵", "fetterType": [], "Icon2": "")"),
         "_实体数据SO/Role/4: entity: unknown field 'Icon2'"},
        {"_实体数据SO/Role/5", R"({"kind": "RoleEntityData", "EntityId": 4294967296})",
         "_实体数据SO/Role/5: entity: EntityId: out of the 32-bit range"},
        {"_实体数据SO/Role/6",
         R"({"kind": "MonsterEntityData", "EntityId": 1, "Name": "n", "Icon": "missing", "Des": ""})",
         "_实体数据SO/Role/6: entity: Icon: no sprite at 'missing'"},
    };
    platform::TestEngine engine;
    // Gives the path "icon" a sprite, so that the cases using it fail at their own fault and not
    // at the picture. No file is written for "missing", which the last case needs.
    engine.Folder().WriteFile("assets/icon.png", "png");
    platform::Resources& resources = engine->Assets();
    BattleAssets::Register(resources.Data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Puts the text straight under the asset path, so no broken file has to be written to the
        // folder.
        resources.AddText(c.path, c.text);
        // Each text is asked for as both types, since the table mixes graphs and entities; neither
        // may come back.
        EXPECT_EQ(resources.Data().Load<Graphs::SkillGraph>(c.path), nullptr);
        EXPECT_EQ(resources.Data().Load<RoleEntityData>(c.path), nullptr);
        // Counted after both loads: the fault has to be reported exactly once, so the second
        // attempt must not repeat it.
        EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error, c.error), 1u);
    }
    // A good file beside them still loads.
    resources.AddText("技能数据/120", Graph("r", kRoot + "," + kTarget));
    // Loaded from the same store after all the refusals, which shows that a broken file leaves
    // nothing behind that blocks the others.
    EXPECT_NE(resources.Data().Load<Graphs::SkillGraph>("技能数据/120"), nullptr);
}

}  // namespace
}  // namespace battle_test
