#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/shell/battle/BufferModel.h"
#include "game/shell/battle/EntityData.h"
#include "game/shell/battle/HitSource.h"
#include "game/shell/battle/NumericalBase.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tasks/Task.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Slider.h"

namespace SrcFramework {

class BufferItemView;
class IBattleStage;

// The base of all battle entities.
class Entity : public platform::Component {};

// One fighter on the battle field, on an object made from an entity template and bound to a data asset.
// It owns its stat records, HP, the action and skill meters and the bars above it; it takes hits, heals
// and shields, shows buff icons and leaves its slot when it dies. Its attacks and skills are queued on
// the battle stage (IBattleStage), which runs them one at a time. Queued actions and timeline callbacks
// hold handles to it, never the fighter itself. Main thread only.
class GameEntity : public Entity {
public:
    // Buff ids the entity itself tests.
    static constexpr int32_t kSureCritBuff = 10001;
    static constexpr int32_t kStunBuff = 10013;
    static constexpr int32_t kVulnerableBuff = 10015;
    // The meters' step, and the value above which a meter fires.
    static constexpr float kMeterStep = 0.02f;
    static constexpr int32_t kMeterFull = 9999;

    std::shared_ptr<EntityData> dataConfig;
    // Current hit points; damage can drive it below 0.
    int32_t HP = 0;
    int32_t SkillEnergy = 0;
    int32_t ActionValue = 0;
    NumericalBase PanelData;
    NumericalBase BuffData;
    NumericalBase AddData;
    std::shared_ptr<platform::tween::Sequence> se;
    platform::Handle<platform::ui::Slider> bar_Hp, bar_Shield, bar_Skill, bar_Action;
    platform::Handle<platform::SpriteRenderer> roleSprite;
    platform::Handle<platform::SpawnedObjectPool> bufferPool;
    // The buff icons shown, by buff id.
    std::map<int32_t, platform::Handle<BufferItemView>> buffers;
    platform::Handle<platform::Animator> anim;

    // PanelData + BuffData + AddData, computed afresh.
    NumericalBase TotalData() const { return PanelData + BuffData + AddData; }

    // Set-up right after the spawner set `dataConfig`: bars, panel stats at `Level`, HP, meters, picture
    // and icon pool. An error is logged and leaves the entity as far as it got.
    virtual void Initialized(int32_t Level);
    virtual void Attack() {}
    // 0 the opening skill, 1 the skill of a full meter, 2 the passive skill.
    virtual void ReleaseSkill(int32_t /*index*/) {}
    // A hit of `Damage` from `attacker`: crit, vulnerability, shield, HP, death. A fighter that is no
    // longer in its slot (it has died) ignores it.
    virtual void Hert(const HitSource& attacker, int32_t Damage);
    virtual void Treat(int32_t num);
    // A new shield of `num` points, replacing what is left of the old one.
    virtual void AddShield(int32_t num);

    // Shows the icon of a buff applied for the first time, and takes it away.
    void AddBuff(const std::shared_ptr<BufferModel>& model);
    void RemoveBuff(int32_t BuffID);
    // The fill of the icon of `buffId`, when it is shown.
    void SetBuffFill(int32_t buffId, float fill);
    bool HasBuff(int32_t buffId) const;

    // Whether this fighter stands in a slot of its side.
    bool IsInSlot() const;
    // The side this fighter's slot is looked up in: monsters and bosses are enemies.
    virtual bool IsEnemySide() const { return false; }

    // The battle stage of this fighter's engine.
    IBattleStage& Stage() const;
    // The skill number of `skillID` for this fighter's data asset.
    int32_t SkillNum(int32_t skillID) const;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::Task<> ActionMeter();
    platform::Task<> SkillMeter();
    bool MetersMayMove() const;
    void StepActionMeter();
    void StepSkillMeter();

    void FlashHit();
    void Die(const HitSource& attacker);
    static void EndCheck(const platform::Handle<GameEntity>& self);

    platform::Task<> actionMeter_;
    platform::Task<> skillMeter_;
};

}  // namespace SrcFramework
