/*
 * Runs a skill as a walk over the nodes of its graph. The root stores the sender and the skill in
 * the graph and executes its action children; a target node writes the graph's target list, and
 * the behaviour, buff and effect nodes read it. Because this state lives in the graph and not in
 * the nodes, the sender must be set before the walk starts, and a target node must run before the
 * nodes that use its list. Nodes go on to their children through ActionNode::Execute, so leaving
 * that call out ends the branch.
 */
#include "game/shell/battle/SkillNodes.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/data/config/rows/Skill.h"
#include "game/shell/ArrayExtention.h"
#include "game/shell/EventComponent.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/IBattleStage.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/Random.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework::Node {

namespace {

using Fighters = std::vector<platform::Handle<GameEntity>>;
using Enum::TargetType;

constexpr platform::Color kBlack{0, 0, 0, 1};

// The result has no gaps, so an index into it is no longer a slot number.
Fighters Living(std::span<platform::Handle<GameEntity>> slots) {
    Fighters living;
    for (const auto& slot : slots) {
        if (slot.Alive()) living.push_back(slot);
    }
    return living;
}

// `count` different random fighters of `living`, or all of them when fewer live.
Fighters Pick(const Fighters& living, int32_t count) {
    if (living.empty()) return {};
    // RandomN gets its own copy of the list, so the caller's list stays as it is whatever happens
    // to the copy.
    return *ArrayExtention::RandomN(std::make_shared<Fighters>(living), count);
}

IBattleStage& StageOf(const GameEntity& entity) {
    return entity.Stage();
}

// The sender of the graph's running release; the invalid-operation error when it is gone.
GameEntity& SenderOf(const Graphs::SkillGraph& graph) {
    GameEntity* sender = graph.sender.Get();
    if (sender == nullptr) throw platform::InvalidOperationException("The skill's caster no longer exists.");
    return *sender;
}

// The graph's own shared pointer to `node` (the graph owns its nodes); null when it does not hold it.
std::shared_ptr<SkillEditor::Node> Owned(const SkillEditor::Node& node) {
    // Nodes are matched by address. The held pointer is returned because a new shared pointer made
    // from the raw address would count owners separately and delete the node twice.
    for (const auto& held : GraphOf(node).nodes) {
        if (held.get() == &node) return held;
    }
    return nullptr;
}

}  // namespace

// The locked pointer ends with this call and the reference does not keep the graph alive, so
// another owner must hold the graph while the reference is in use.
Graphs::SkillGraph& GraphOf(const SkillEditor::Node& node) {
    auto graph = std::dynamic_pointer_cast<Graphs::SkillGraph>(node.graph.lock());
    if (!graph)
        throw platform::InvalidOperationException(fmt::format("Node '{0}' has no skill graph.", node.guid));
    return *graph;
}

// ---- root ----

int32_t SkillRootNode::ID() const {
    return GraphOf(*this).Id();
}

void SkillRootNode::PlaySkill(GameEntity& sender, const std::shared_ptr<const cfg::Skill>& model) {
    Graphs::SkillGraph& graph = GraphOf(*this);
    platform::Console::Log(fmt::format("释放技能:{0}", model ? model->Id() : graph.Id()));
    // Sender and skill are set before any child runs, since the nodes read them from the graph.
    // They are not cleared after the walk; the next release overwrites them.
    graph.sender = &sender;
    graph.model = model;
    // The loop runs over a copy, so a change to the root's children during the walk cannot
    // invalidate it.
    const auto current = children;
    for (const auto& child : current) {
        if (auto* action = dynamic_cast<ActionNode*>(child.get())) action->Execute();
    }
}

void SkillRootNode::Init() {
    Graphs::SkillGraph& graph = GraphOf(*this);
    if (graph.root) {
        platform::Console::LogError("一个技能只能由1个Root,请手动删除");
        return;
    }
    // The node must already be in the graph's node list: otherwise Owned returns null and the
    // graph stays without a root.
    graph.root = std::static_pointer_cast<SkillRootNode>(Owned(*this));
}

// ---- targets ----

void TargetSelectNode::Execute() {
    // The new list replaces the old one, so the picks of two target nodes do not add up, and an
    // empty pick leaves the nodes below with nothing to act on.
    GraphOf(*this).targets = GenrateTargets();
    ActionNode::Execute();
}

std::vector<platform::Handle<GameEntity>> TargetSelectNode::GenrateTargets() {
    GameEntity& sender = SenderOf(GraphOf(*this));
    IBattleStage& stage = StageOf(sender);
    // The sides are absolute, not seen from the caster: AllMonster gives the enemy side even when
    // a monster casts the skill.
    const Fighters players = Living(stage.player());
    const Fighters enemies = Living(stage.enemy());
    switch (targetType) {
        case TargetType::Self:
            return {platform::Handle<GameEntity>(&sender)};
        case TargetType::AllPlayer:
            return players;
        case TargetType::AllMonster:
            return enemies;
        case TargetType::RD_Player_1:
        case TargetType::RD_Player_2:
        case TargetType::RD_Player_3:
            // The count is the distance from the group's first value plus one, so RD_Player_3
            // gives 2 + 1 = 3. This holds only while the three values are consecutive; the monster
            // group works the same way.
            return Pick(players,
                        static_cast<int32_t>(targetType) - static_cast<int32_t>(TargetType::RD_Player_1) + 1);
        case TargetType::RD_Monster_1:
        case TargetType::RD_Monster_2:
        case TargetType::RD_Monster_3:
            return Pick(enemies, static_cast<int32_t>(targetType) -
                                     static_cast<int32_t>(TargetType::RD_Monster_1) + 1);
        case TargetType::LowestHPPlayer: {
            // The float ratio as written: the first in slot order wins a tie.
            platform::Handle<GameEntity> lowest;
            float lowestRatio = 0;
            for (const auto& player : players) {
                const float ratio =
                    static_cast<float>(player->HP) / static_cast<float>(player->PanelData.MaxHP);
                // The first player is taken without a comparison, so the starting ratio of 0 never
                // counts. Shares are compared, not points: 50 of 100 HP (0.5) is chosen over 30 of
                // 40 (0.75).
                if (!lowest.WasSet() || ratio < lowestRatio) {
                    lowest = player;
                    lowestRatio = ratio;
                }
            }
            if (!lowest.WasSet()) return {};
            return {lowest};
        }
        case TargetType::Boss: {
            Fighters bosses;
            for (const auto& enemy : enemies) {
                if (enemy->dataConfig && enemy->dataConfig->EntityId >= 3000) bosses.push_back(enemy);
            }
            // With no living boss the skill falls on one random living enemy, or on nobody when
            // the enemy side is empty.
            if (bosses.empty()) return Pick(enemies, 1);
            return bosses;
        }
        default:
            return {};
    }
}

// ---- behaviour ----

int32_t BehaviorNode::SkillNum() const {
    const Graphs::SkillGraph& graph = GraphOf(*this);
    GameEntity& sender = SenderOf(graph);
    if (!sender.dataConfig) throw platform::NullReferenceException("The skill's caster has no data asset.");
    return NumericalManager::GetSkillNum(graph.Id(), *sender.dataConfig);
}

int32_t BehaviorNode::Amount(GameEntity& target) const {
    if (Value_Type == ValueType::PercentNum) {
        // PercentNum is a fraction of the target's maximum, not the caster's: 0.25 on a MaxHP of
        // 2000 gives 500.
        return platform::FloatToInt<int32_t>(PercentNum * static_cast<float>(target.TotalData().MaxHP));
    }
    return SkillNum();
}

void BehaviorNode::Execute() {
    Graphs::SkillGraph& graph = GraphOf(*this);
    GameEntity& sender = SenderOf(graph);
    IBattleStage& stage = StageOf(sender);
    // A copy again: the loop stays valid even if a hit leads to the graph's list being replaced.
    const Fighters targets = graph.targets;
    for (const auto& handle : targets) {
        GameEntity* target = handle.Get();
        if (target == nullptr) continue;
        switch (Behavior_Type) {
            case BehaviorType::Damage:
                target->Hert(sender, Amount(*target));
                break;
            case BehaviorType::Treat:
                target->Treat(Amount(*target));
                break;
            case BehaviorType::AddShield:
                target->AddShield(Amount(*target));
                break;
            case BehaviorType::Steal:
                Steal(*target, stage);
                break;
        }
    }
    ActionNode::Execute();
}

void BehaviorNode::Steal(GameEntity& target, IBattleStage& stage) const {
    if (!target.dataConfig) throw platform::NullReferenceException("The steal's target has no data asset.");
    // Range leaves out its upper bound, hence the + 1. A steal number of 2500 wins on rolls 1 to
    // 2500, a chance of 25%, and a number of 0 cannot win.
    const int32_t roll = platform::Random::Of(target.GetEngine()).Range(1, kStealRolls + 1);
    const platform::Vector3 at = target.GetTransform().Position();
    // The steal number is computed for the target's data asset, not the caster's. Winning takes
    // nothing from the target here; it shows the text and sends the request.
    if (roll <= NumericalManager::GetSkillNum(kStealSkill, *target.dataConfig)) {
        stage.ShowText(TextDisplay::BF_Text, "偷窃成功", at, kBlack);
        SkillManager::SendSteal();
    } else {
        stage.ShowText(TextDisplay::BF_Text, "偷窃失败", at, kBlack);
    }
}

// ---- buffs ----

void BufferNode::Execute() {
    const Fighters targets = GraphOf(*this).targets;
    for (const auto& target : targets) AddBuff(target);
    // A buff ends its branch: the children do not run.
}

// ---- effects ----

void EffectNode::Execute() {
    const Fighters targets = GraphOf(*this).targets;
    for (const auto& handle : targets) {
        GameEntity* target = handle.Get();
        if (target == nullptr) continue;
        const platform::Vector3 at = target->GetTransform().Position();
        // The effect takes the target's x and y but is put at z 0, whatever the target's depth.
        target->Stage().Spawn(eff_PrefabType, {at.x, at.y, 0}, kEffectSeconds);
    }
    ActionNode::Execute();
}

// ---- triggers ----

void TriggerNode::Execute() {
    // Once per node: the event never fires, so a handler per release would only grow the list.
    if (registered_) return;
    registered_ = true;
    // The handler can outlive the graph, so it holds the node weakly: a strong pointer would keep
    // the node alive, and a plain one could dangle. Once the node is gone the handler does
    // nothing.
    std::weak_ptr<SkillEditor::Node> self = Owned(*this);
    Runtime::Component::EventComponent::Register(
        cfg::EnumToString(TriggerEnum::攻击时触发), [self](const Runtime::Component::EventComponent::Args&) {
            // The base version is named on purpose: a plain Execute would dispatch to
            // TriggerNode::Execute, which returns at once because registered_ is set, and the
            // children would not run.
            if (auto node = std::dynamic_pointer_cast<TriggerNode>(self.lock())) node->ActionNode::Execute();
        });
}

}  // namespace SrcFramework::Node
