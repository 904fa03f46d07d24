#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/shell/ActionNode.h"
#include "game/shell/battle/BufferModel.h"
#include "game/shell/battle/SkillEnums.h"
#include "platform/engine/Handle.h"

namespace cfg {
class Skill;
}

namespace SrcFramework {
class GameEntity;
class IBattleStage;
namespace Graphs {
class SkillGraph;
}
}  // namespace SrcFramework

// The node kinds of a skill graph. Each node does its work when it runs, then runs its children in
// order (depth first); a buff node ends its branch and a trigger node's children wait for an event that
// the battle never fires. Every node skips a target that no longer exists. Main thread only.
namespace SrcFramework::Node {

// The graph a node belongs to; the invalid-operation error when it is gone or is no skill graph.
Graphs::SkillGraph& GraphOf(const SkillEditor::Node& node);

// The graph's start. Not an action node: the release runs the action nodes among its children.
class SkillRootNode : public SkillEditor::Node {
public:
    // Not read by the battle.
    float StartTime = 0;

    // The graph's id (its skill id).
    int32_t ID() const;
    // Plays the graph for `sender`: the graph remembers the sender and the skill, then every action node
    // among the root's children runs in order.
    void PlaySkill(GameEntity& sender, const std::shared_ptr<const cfg::Skill>& model);
    // The editor's creation step: this node becomes the graph's root unless the graph has one already,
    // which is logged as an error and changes nothing.
    void Init() override;
};

// Picks the targets of the nodes below it.
class TargetSelectNode : public ActionNode {
public:
    Enum::TargetType targetType = Enum::TargetType::Self;
    // Not read by the battle.
    int32_t targetNum = 0;
    std::vector<int32_t> targetIndexList;

    void Execute() override;
    // The fighters of `targetType` among the living, in slot order.
    std::vector<platform::Handle<GameEntity>> GenrateTargets();
};

// Damages, heals, shields or steals from every target.
class BehaviorNode : public ActionNode {
public:
    static constexpr int32_t kStealSkill = 131;
    // A roll from 1 to kStealRolls at or below the steal number succeeds.
    static constexpr int32_t kStealRolls = 10000;

    // Not read by the battle.
    float DelayTime = 0;
    BehaviorType Behavior_Type = BehaviorType::Damage;
    ValueType Value_Type = ValueType::Normal;
    float PercentNum = 0;

    // The graph's skill number for the graph's sender.
    int32_t SkillNum() const;
    void Execute() override;

private:
    int32_t Amount(GameEntity& target) const;
    void Steal(GameEntity& target, IBattleStage& stage) const;
};

// Applies its buff template to every target; nodes below it do not run.
class BufferNode : public ActionNode {
public:
    // The template: Buff_Id, TotalTime, Interval and icon are used.
    BufferModel model;

    void Execute() override;
    // One buff of the template on `tar`, its number computed for the bearer's data asset.
    void AddBuff(const platform::Handle<GameEntity>& tar);
};

// Shows an effect at every target.
class EffectNode : public ActionNode {
public:
    static constexpr float kEffectSeconds = 2;

    PoolType eff_PrefabType = PoolType::普攻1;

    void Execute() override;
};

// Runs its children when the named event "攻击时触发" fires (which the battle never does).
class TriggerNode : public ActionNode {
public:
    TriggerEnum triggerType = TriggerEnum::攻击时触发;

    // Adds its handler once per node; later releases add nothing.
    void Execute() override;

private:
    bool registered_ = false;
};

}  // namespace SrcFramework::Node
