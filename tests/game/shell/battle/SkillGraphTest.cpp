/*
 * Plays small skill graphs, written as JSON, on a test stage and checks what they do to the
 * fighters and the stage's log. Load turns the text into a graph, Play starts it at the root, a
 * target node stores its picks on the graph, and effect, behavior and buff nodes act on the picks
 * stored there. Because targets, sender and log outlive a single release, several tests play twice
 * and compare running totals. Draws that decide an outcome are fixed just before the play that
 * uses them.
 */
#include "game/data/config/rows/Skill.h"
#include "game/shell/EventComponent.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/battle/SkillNodes.h"
#include "tests/game/shell/battle/BattleFixture.h"
#include "tests/game/shell/battle/SeededDraw.h"

namespace battle_test {
namespace {

using Enum::TargetType;
using Graphs::SkillGraph;

// One node of a test graph: its guid, type and fields (a JSON fragment) and its children.
std::string N(const std::string& guid, const std::string& typeAndFields, const std::string& children = "") {
    // The children text goes into the array as it is, so it must be quoted guids separated by
    // commas; left empty, it makes a node without children. The fields must not end in a comma, as
    // one is added here.
    return R"({"guid": ")" + guid + R"(", )" + typeAndFields + R"(, "children": [)" + children + "]}";
}
std::string Target(const char* kind) {
    return std::string(R"("type": "TargetSelectNode", "targetType": ")") + kind + "\"";
}
std::string Effect(const char* kind) {
    return std::string(R"("type": "EffectNode", "eff_PrefabType": ")") + kind + "\"";
}
std::string Behavior(const char* kind, const char* value = "Normal", float percent = 0) {
    // std::to_string writes six decimals, so 0.1f appears as 0.100000, which is a valid JSON
    // number.
    return std::string(R"("type": "BehaviorNode", "Behavior_Type": ")") + kind + R"(", "Value_Type": ")" +
           value + R"(", "PercentNum": )" + std::to_string(percent);
}
std::string Buff(int32_t id) {
    // The icon name matches the picture file that the fixture's constructor writes.
    return R"("type": "BufferNode", "model": {"Buff_Id": )" + std::to_string(id) +
           R"(, "TotalTime": 5, "Interval": -1, "icon": "buff"})";
}

class SkillGraphTest : public BattleTest {
protected:
    SkillGraphTest() {
        engine.Folder().WriteFile("assets/buff.png", "png");
        BattleAssets::Register(engine->Assets().Data());
        // Links the stage's release hook to the skill manager, so that a skill released through an
        // entity really plays its graph.
        stage->onReleaseSkill = [](GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) {
            SkillManager::I()->ReleaseSkill(attacker, model);
        };
    }

    // The graph of skill `id` whose root has `rootChildren` (guids) and the further `nodes`.
    std::shared_ptr<SkillGraph> Load(int32_t id, const std::string& rootChildren, const std::string& nodes) {
        const std::string path = "技能数据/" + std::to_string(id);
        // The root always has the guid r, so no other node may use it, and at least one further
        // node is required because a comma follows the root.
        engine->Assets().AddText(path, R"({"kind": "SkillGraph", "root": "r", "nodes": [)" +
                                           N("r", R"("type": "SkillRootNode")", rootChildren) + "," + nodes +
                                           "]}");
        auto graph = engine->Assets().Data().Load<SkillGraph>(path);
        // An ASSERT is not possible in a function that returns a value, so a failed load is
        // recorded here and the null goes back to the caller.
        EXPECT_NE(graph, nullptr);
        return graph;
    }

    static std::shared_ptr<const cfg::Skill> SkillRow(int32_t id) { return TestTables().TBSkill[id]; }

    // The row is looked up by the graph's own id, so the id given to Load decides both the graph
    // and the skill numbers its nodes use.
    void Play(SkillGraph& graph, GameEntity& sender) { graph.root->PlaySkill(sender, SkillRow(graph.Id())); }

    // The targets a lone target node of `kind` picks for `sender`.
    std::vector<platform::Handle<GameEntity>> Targets(TargetType kind, GameEntity& sender) {
        // Built by hand, without JSON or a root: the node finds the sender through its graph, so
        // both links must be set before the targets are asked for.
        auto graph = std::make_shared<SkillGraph>();
        auto node = std::make_shared<Node::TargetSelectNode>();
        node->graph = graph;
        node->targetType = kind;
        graph->nodes.push_back(node);
        graph->sender = &sender;
        return node->GenrateTargets();
    }

    // The "effect" lines of the stage's log, without their frame stamps.
    std::vector<std::string> Effects() const {
        // The log is never cleared here, so the result covers the whole test so far and not just
        // the latest release.
        std::vector<std::string> lines;
        for (const std::string& line : stage->log) {
            if (const size_t at = line.find("effect "); at != std::string::npos)
                lines.push_back(line.substr(at));
        }
        return lines;
    }

    // A role 1000 caster with no crits, owned at skill level 1.
    GameEntity& Caster(int32_t atk = 500) {
        // The record comes first, since a role's panel cannot be computed for a role the player
        // does not own.
        Own(1000);
        return Spawn(Role(1000, Stats(1000, atk, 0, 0)), true);
    }
};

// The order is a, b, e, c, d, f, which logs the kinds 2, 6, 7, 8. Going level by level would run c
// and f before e and log 2, 7, 8, 6.
TEST_F(SkillGraphTest, NodesRunDepthFirstEachBeforeItsChildrenInListOrder) {
    GameEntity& caster = Caster();
    caster.GetTransform().SetPosition({-2, 0, 0});
    auto graph = Load(100, R"("a", "d")",
                      N("a", Target("Self"), R"("b", "c")") + "," + N("b", Effect("技能1"), R"("e")") + "," +
                          N("e", Effect("技能2")) + "," + N("c", Effect("技能3")) + "," +
                          N("d", Target("Self"), R"("f")") + "," + N("f", Effect("技能4")));
    Play(*graph, caster);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"effect 2 at -2.00", "effect 6 at -2.00",
                                                   "effect 7 at -2.00", "effect 8 at -2.00"}));
    EXPECT_EQ(graph->sender.Get(), &caster);
    EXPECT_EQ(graph->model->Id(), 100);
}

TEST_F(SkillGraphTest, TargetKinds) {
    GameEntity& caster = Caster();
    // RD_Monster_3 with two living enemies: both.
    GameEntity& a = Spawn(Monster(2001, Stats(1000, 0, 0, 0)), false);
    GameEntity& b = Spawn(Monster(2002, Stats(1000, 0, 0, 0)), false);
    auto two = Targets(TargetType::RD_Monster_3, caster);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Get(), &a);
    EXPECT_EQ(two[1].Get(), &b);
    // Boss in a main-line stage: no boss among them, so one random living enemy.
    auto none = Targets(TargetType::Boss, caster);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].Get() == &a || none[0].Get() == &b);
    // With five living (more slots than the levels use): three different ones.
    stage->enemySlots.resize(5);
    for (int i = 0; i < 3; ++i) Spawn(Monster(2003 + i, Stats(1000, 0, 0, 0)), false);
    auto three = Targets(TargetType::RD_Monster_3, caster);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NE(three[0].Get(), three[1].Get());
    EXPECT_NE(three[1].Get(), three[2].Get());
    EXPECT_NE(three[0].Get(), three[2].Get());
    // A boss among them: every boss and only bosses.
    GameEntity& boss = *stage->GenerateEntity(Monster(3001, Stats(1000, 0, 0, 0)), 4, false, 1);
    stage->enemySlots[4] = &boss;
    auto bosses = Targets(TargetType::Boss, caster);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(bosses[0].Get(), &boss);
    // This kind picks nobody, even with living fighters on both sides.
    EXPECT_TRUE(Targets(TargetType::Specific_All, caster).empty());
}

TEST_F(SkillGraphTest, LowestHpPlayerByRatioAndTheFirstOnATie) {
    GameEntity& first = Caster();
    GameEntity& second = Spawn(Role(1000, Stats(1000, 0, 0, 0)), true);
    // Both have 1000 MaxHP, so the ratios are 0.5 and 0.4 and the second is picked. At 0.5 each,
    // the one in the earlier slot wins.
    first.HP = 500;
    second.HP = 400;
    auto lowest = Targets(TargetType::LowestHPPlayer, first);
    ASSERT_EQ(lowest.size(), 1u);
    EXPECT_EQ(lowest[0].Get(), &second);
    second.HP = 500;
    lowest = Targets(TargetType::LowestHPPlayer, first);
    ASSERT_EQ(lowest.size(), 1u);
    EXPECT_EQ(lowest[0].Get(), &first);
}

TEST_F(SkillGraphTest, PercentDamageIsTheShareOfTheTargetsTotalMaxHpAndSkipsTheAttackFormula) {
    GameEntity& caster = Caster();
    // The attack formula would give 500 x 500 / 5500 = 45 against this defence, far from the 460
    // that 10 % of 4600 HP makes.
    GameEntity& target = Spawn(Monster(2001, Stats(4600, 0, 5000, 0)), false);
    auto graph =
        Load(101, "\"t\"",
             N("t", Target("AllMonster"), "\"d\"") + "," + N("d", Behavior("Damage", "PercentNum", 0.1f)));
    NextRoll(999);  // no crit
    Play(*graph, caster);
    EXPECT_EQ(target.HP, 4600 - 460);
    EXPECT_EQ(stage->TotalDamage, 460);
}

TEST_F(SkillGraphTest, ABuffsNumberIsTheBearersAndItsChildrenDoNotRun) {
    GameEntity& caster = Caster(500);
    GameEntity& bearer = Spawn(Monster(2001, Stats(1000, 1000, 0, 0)), false);
    // Skill 101 is ATK x 2.2 + 400L: the bearer's 1000 ATK gives 2600 (the caster's 500 would give 1500).
    auto graph = Load(101, "\"t\"",
                      N("t", Target("AllMonster"), "\"b\"") + "," + N("b", Buff(10008), "\"e\"") + "," +
                          N("e", Effect("技能1")));
    Play(*graph, caster);
    EXPECT_EQ(bearer.BuffData.ATK, 2600);
    EXPECT_TRUE(bearer.HasBuff(10008));
    EXPECT_TRUE(Logged("BF 攻击增加"));
    // The effect below the buff node must not appear, although the buff itself was applied to the
    // same target.
    EXPECT_TRUE(Effects().empty());
    // Applied again: still one application, and it ends with its end action.
    Play(*graph, caster);
    EXPECT_EQ(bearer.BuffData.ATK, 2600);
    // No frame passed between the two releases, so 5.2 s outlasts the 5 s of either. Falling back
    // to exactly 0 shows that the bonus was added once and taken off once.
    Frames(260);  // 5.2 s
    EXPECT_EQ(bearer.BuffData.ATK, 0);
    EXPECT_FALSE(bearer.HasBuff(10008));
}

TEST_F(SkillGraphTest, ATriggerNodeListensOnceAndTheBattleNeverRunsItsChildren) {
    GameEntity& caster = Caster();
    auto graph = Load(100, "\"g\"",
                      N("g", R"("type": "TriggerNode", "triggerType": "攻击时触发")", "\"t\"") + "," +
                          N("t", Target("Self"), "\"e\"") + "," + N("e", Effect("技能1")));
    // Both plays reach the trigger node, but the second must not register another handler, or the
    // event below would log two effects.
    Play(*graph, caster);
    Play(*graph, caster);
    EXPECT_TRUE(Effects().empty());
    // Fired by hand, the one handler runs the children once.
    Runtime::Component::EventComponent::Trigger("攻击时触发");
    EXPECT_EQ(Effects().size(), 1u);
    // Takes the handler off again, so that nothing of this graph stays registered under the
    // event's name.
    Runtime::Component::EventComponent::UnRegister("攻击时触发");
}

TEST_F(SkillGraphTest, NodesSkipTargetsDestroyedSinceTheLastRelease) {
    GameEntity& caster = Caster();
    GameEntity& gone = Spawn(Monster(2001, Stats(1000, 0, 0, 0)), false);
    // The effect is a sibling of the target node, not its child, and still finds the target: the
    // picks lie on the graph and stay there for whatever runs later.
    auto graph =
        Load(101, R"("t", "later")", N("t", Target("AllMonster")) + "," + N("later", Effect("技能1")));
    Play(*graph, caster);
    ASSERT_EQ(Effects().size(), 1u);
    engine->Destroy(gone.GetSceneObject());
    // The frame lets the destruction be carried out before the old handle is used again.
    Frames(1);
    // Without a target node nothing replaces the list put in below, so the effect, the damage and
    // the buff all meet the dead handle.
    auto effects =
        Load(102, R"("e", "d", "b")",
             N("e", Effect("技能1")) + "," + N("d", Behavior("Damage")) + "," + N("b", Buff(10008)));
    effects->targets = graph->targets;  // left over from a release before the target was destroyed
    Play(*effects, caster);
    EXPECT_EQ(Effects().size(), 1u);
}

// The draw runs from 1 to 10000 and succeeds up to 505, a chance of 5.05 %, so 505 and 506 test
// both sides of the limit.
TEST_F(SkillGraphTest, StealAtLevelOneSucceedsOnARollOf505InTenThousand) {
    Own(1009);
    GameEntity& thief = Spawn(Role(1009, Stats(1000, 0, 0, 0)), true);
    GameEntity& mark = Spawn(Monster(2001, Stats(1000, 0, 0, 0)), false);
    mark.GetTransform().SetPosition({3, 0, 0});
    auto graph = Load(131, "\"t\"", N("t", Target("AllMonster"), "\"s\"") + "," + N("s", Behavior("Steal")));
    // Must stand directly before the play, as any draw in between would use up the seeded value.
    // The range has to match the one the steal draws from, or the same seed would yield another
    // number.
    SeedNextDraw(*engine, 1, 10001, 505);
    Play(*graph, thief);
    EXPECT_TRUE(Logged("BF 偷窃成功 at 3.00"));
    // Checked before the second play, because its failure line stays in the same log.
    EXPECT_FALSE(Logged("偷窃失败"));
    SeedNextDraw(*engine, 1, 10001, 506);
    Play(*graph, thief);
    EXPECT_TRUE(Logged("BF 偷窃失败 at 3.00"));
    EXPECT_EQ(mark.HP, 1000);
}

TEST_F(SkillGraphTest, ReleaseFindsTheGraphOfTheSkillOrLogsThatThereIsNone) {
    GameEntity& caster = Caster();
    Load(100, "\"t\"", N("t", Target("Self"), "\"e\"") + "," + N("e", Effect("技能1")));
    SkillManager::I()->ReleaseSkill(caster, SkillRow(100));
    EXPECT_EQ(Effects().size(), 1u);
    SkillManager::I()->ReleaseSkill(caster, SkillRow(101));
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Info, "1000 没有匹配的技能 101"), 1u);
    // A null skill is accepted and plays nothing; the final count of two leaves no room for an
    // effect from it.
    SkillManager::I()->ReleaseSkill(caster, nullptr);
    // Through the entity: the role's opening skill, queued and run by the stage.
    caster.ReleaseSkill(0);
    Frames(1);
    EXPECT_EQ(Effects().size(), 2u);
}

}  // namespace
}  // namespace battle_test
