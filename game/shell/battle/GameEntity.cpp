/*
 * Carries a fighter from setup to removal. Initialized binds the bars and loads the stats, and
 * OnStart launches two loops that fill the meters and call Attack and ReleaseSkill. Hits arrive in
 * Hert, which applies crit, vulnerability and shield in that order before HP, and calls Die at
 * zero. Die empties the slot and starts a sequence that fades the picture and ends in EndCheck,
 * where the battle may end and the object is destroyed. Slots, buffs and displayed text belong to
 * the IBattleStage, which is looked up on use.
 */
#include "game/shell/battle/GameEntity.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/BufferItemView.h"
#include "game/shell/battle/IBattleStage.h"
#include "game/shell/battle/NumericalManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/tasks/FrameAwaiters.h"
#include "platform/tween/Tweens.h"

namespace SrcFramework {

namespace {

constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr float kBarSeconds = 1;
constexpr float kFlashSeconds = 0.3f;
constexpr float kFadeStart = 1;
constexpr float kFadeSeconds = 1;
constexpr float kEndCheckAt = 2.5f;
constexpr float kMeterMax = 10000;

template <class T>
platform::Handle<T> FindOn(platform::SceneObject& root, std::string_view path) {
    // A missing object throws, while an object without the component comes back as an empty
    // handle.
    platform::SceneObject* child = root.FindChild(path);
    if (child == nullptr) throw platform::NullReferenceException(fmt::format("'{0}' is missing.", path));
    return child->GetComponent<T>();
}

// The maximum goes in first so that the value is set against the new range.
void SetBar(const platform::Handle<platform::ui::Slider>& bar, float max, float value) {
    bar->SetMaxValue(max);
    bar->SetValue(value);
}

}  // namespace

// Takes the fighter's stats and id at this moment next to a handle to it, so a delayed hit can
// still be worked out after the fighter is gone.
HitSource::HitSource(GameEntity& fighter)
    : entity(fighter),
      dataConfig(fighter.dataConfig),
      TotalData(fighter.TotalData()),
      instanceId(fighter.InstanceId()) {}

void GameEntity::Initialized(int32_t Level) {
    // An exception is logged and ends the setup where it happened, so later steps may be undone.
    // That is why code elsewhere tests the bar handles before using them.
    try {
        platform::SceneObject& root = GetSceneObject();
        bar_Hp = FindOn<platform::ui::Slider>(root, "Canvas/Bar_Hp");
        bar_Skill = FindOn<platform::ui::Slider>(root, "Canvas/Bar_Skill");
        bar_Action = FindOn<platform::ui::Slider>(root, "Canvas/Bar_Action");
        bar_Shield = FindOn<platform::ui::Slider>(root, "Canvas/Bar_Shield");
        anim = root.GetComponent<platform::Animator>();
        if (!dataConfig) throw platform::NullReferenceException("The entity has no data asset.");
        PanelData = dataConfig->GetPanelData(Level);
        HP = TotalData().MaxHP;
        SetBar(bar_Hp, static_cast<float>(HP), static_cast<float>(HP));
        ActionValue = 0;
        SetBar(bar_Skill, kMeterMax, 0);
        SetBar(bar_Action, kMeterMax, 0);
        roleSprite->sprite = dataConfig->Icon;
        bar_Shield->SetValue(0);
        bufferPool = FindOn<platform::SpawnedObjectPool>(root, "Canvas/BuffListView");
    } catch (const std::exception& error) {
        platform::Console::LogError(error.what());
    }
}

// ---- meters ----

void GameEntity::OnStart() {
    // The loops have no exit of their own, so each task is kept in a member and bound to this
    // fighter, which ties its life to the fighter's.
    actionMeter_ = ActionMeter();
    actionMeter_.BindTo(*this);
    skillMeter_ = SkillMeter();
    skillMeter_.BindTo(*this);
}

platform::Task<> GameEntity::ActionMeter() {
    while (true) {
        co_await platform::Delay(kMeterStep);
        // Tested after the wait, so steps that fall in a pause are dropped and not made up
        // afterwards.
        if (MetersMayMove()) StepActionMeter();
    }
}

platform::Task<> GameEntity::SkillMeter() {
    while (true) {
        co_await platform::Delay(kMeterStep);
        if (MetersMayMove()) StepSkillMeter();
    }
}

bool GameEntity::MetersMayMove() const {
    const IBattleStage* stage = IBattleStage::TryOf(GetEngine());
    return stage != nullptr && stage->isCanExce() && !stage->GamePause();
}

void GameEntity::StepActionMeter() {
    try {
        // The step that crosses kMeterFull only shows the new value; the attack follows on the
        // next step, and a value exactly at kMeterFull still grows. Stun blocks the gain, not an
        // attack that is already due.
        if (ActionValue > kMeterFull) {
            // Reset before the call, so that what Attack adds to the meter is kept and an Attack
            // that throws is not repeated on the next step.
            ActionValue = 0;
            Attack();
        } else if (!HasBuff(kStunBuff)) {
            ActionValue += TotalData().ActionSpeed;
        }
        if (bar_Action) bar_Action->SetValue(static_cast<float>(ActionValue));
    } catch (const std::exception& error) {
        platform::Console::LogError(platform::FullTextOf(error));
    }
}

void GameEntity::StepSkillMeter() {
    try {
        if (SkillEnergy > kMeterFull) {
            // Here the reset comes after the call: energy gained during ReleaseSkill itself is
            // wiped, and if it throws the meter stays full and the skill is tried again on the
            // next step.
            ReleaseSkill(1);
            SkillEnergy = 0;
        } else if (!HasBuff(kStunBuff)) {
            // A quarter of the action meter's rate: speed 100 adds 100 there and 25 here.
            SkillEnergy += TotalData().ActionSpeed / 4;
        }
        if (bar_Skill) bar_Skill->SetValue(static_cast<float>(SkillEnergy));
    } catch (const std::exception& error) {
        platform::Console::LogError(platform::FullTextOf(error));
    }
}

// ---- hits, heals, shields ----

void GameEntity::Hert(const HitSource& attacker, int32_t Damage) {
    // A fighter that has left its slot has died: a further hit would run its death again (kill
    // passives paid twice, the fade and end check restarted).
    if (!IsInSlot()) return;
    IBattleStage& stage = Stage();
    stage.CameraShake();
    FlashHit();
    if (anim) anim->Play("Hert");

    const int32_t roll = platform::Random::Of(GetEngine()).Range(0, 1000);
    bool crit;
    // A sure-crit buff is spent by the hit that uses it. It is looked up by instance id, so this
    // works for an attacker that no longer exists.
    if (auto sure = stage.Buffs().FindBuff(attacker.instanceId, kSureCritBuff)) {
        crit = true;
        stage.Buffs().RemoveBuffer(attacker.instanceId, sure);
    } else {
        // The rate is in thousandths: with 250, rolls 0 to 250 crit.
        crit = roll <= attacker.TotalData.CritRate;
    }
    const int32_t attackerId = attacker.dataConfig ? attacker.dataConfig->EntityId : 0;
    // Dereferences the attacker's data, so call it only where that is set. The id switch meets
    // this because missing data gives id 0, which matches no case; the vulnerability branch tests
    // for it.
    auto attackerSkillNum = [&](int32_t skillID) {
        return NumericalManager::GetSkillNum(skillID, *attacker.dataConfig);
    };
    if (crit) {
        // CriticalDamage is in thousandths too: 1500 turns 200 damage into 300. The bonus of 1000
        // is added afterwards and so is not multiplied.
        Damage = platform::FloatToInt<int32_t>(static_cast<float>(attacker.TotalData.CriticalDamage) /
                                               1000.0f * static_cast<float>(Damage));
        // Null once the attacker is gone. Passives that change the attacker are then skipped,
        // while the bonus of 1000 needs only its data.
        GameEntity* live = attacker.entity.Get();
        switch (attackerId) {
            case 1000:
                Damage += attackerSkillNum(102);
                break;
            case 1004:
                if (live != nullptr) live->ReleaseSkill(2);
                break;
            case 1007:
                if (live != nullptr) live->BuffData.ATK += attackerSkillNum(123);
                break;
            case 1009:
                if (live != nullptr) live->BuffData.ATK += attackerSkillNum(129);
                break;
            default:
                break;
        }
    }
    if (HasBuff(kVulnerableBuff) && attacker.dataConfig) {
        // Applied on top of the crit, with the percentage read from the attacker's skill data: 50
        // gives a factor of 1.5, so 300 becomes 450.
        Damage = platform::FloatToInt<int32_t>((static_cast<float>(attackerSkillNum(130)) * 0.01f + 1.0f) *
                                               static_cast<float>(Damage));
    }
    const platform::Vector3 at = GetTransform().Position();
    stage.ShowText(TextDisplay::DNM_Text,
                   crit ? fmt::format("暴击:-{0}", Damage) : fmt::format("-{0}", Damage), at, kRed);

    // The shield has no count besides the bar: the slider's value is the shield.
    const float shield = bar_Shield ? bar_Shield->Value() : 0.0f;
    // A shield of 100 takes 30 damage whole and goes down to 70, leaving HP and the damage total
    // alone. A shield of 30 against 100 damage is used up and 70 reaches HP.
    if (shield >= static_cast<float>(Damage)) {
        platform::tween::SliderValue(*bar_Shield, shield - static_cast<float>(Damage), kBarSeconds);
        return;
    }
    if (bar_Shield) platform::tween::SliderValue(*bar_Shield, 0, kBarSeconds);
    const int32_t loss = platform::FloatToInt<int32_t>(static_cast<float>(Damage) - shield);
    // The loss is not capped at the HP left: 50 HP minus 70 gives -20, and the full 70 enters the
    // damage total if this is an enemy.
    HP -= loss;
    if (bar_Hp) platform::tween::SliderValue(*bar_Hp, static_cast<float>(HP), kBarSeconds);
    if (IsEnemySide()) stage.AddTotalDamage(loss);
    if (HP <= 0) Die(attacker);
}

void GameEntity::Treat(int32_t num) {
    IBattleStage& stage = Stage();
    // The receiver's passive: 1003 gets the extra from any heal, whoever casts it.
    if (dataConfig && dataConfig->EntityId == 1003) num += SkillNum(111);
    platform::Vector3 at = GetTransform().Position();
    at.z = 0;
    stage.ShowText(TextDisplay::TRE_Text, fmt::format("+{0}", num), at, kGreen);
    // Only HP is capped, not the number shown: at 900 of 1000, a heal of 300 displays +300 and
    // ends at 1000.
    HP = std::min(HP + num, TotalData().MaxHP);
    if (bar_Hp) platform::tween::SliderValue(*bar_Hp, static_cast<float>(HP), kBarSeconds);
}

void GameEntity::AddShield(int32_t num) {
    Stage().ShowText(TextDisplay::BF_Text, "增加护盾", GetTransform().Position(), kYellow);
    if (!bar_Shield) return;
    // Replaces what is left of an earlier shield: 50 remaining and a new 200 make 200, with the
    // bar rising from 0.
    SetBar(bar_Shield, static_cast<float>(num), 0);
    platform::tween::SliderValue(*bar_Shield, static_cast<float>(num), kBarSeconds);
}

void GameEntity::FlashHit() {
    platform::SceneObject& root = GetSceneObject();
    if (root.ChildCount() == 0) return;
    // Child 0 is the "Sprite" object, which the template builder creates first.
    platform::SpriteRenderer* sprite = root.Child(0).GetComponent<platform::SpriteRenderer>();
    if (sprite == nullptr) return;
    sprite->color = kRed;
    auto whiten = platform::tween::NewSequence(GetEngine());
    whiten->InsertCallback(kFlashSeconds, [flashed = platform::Handle<platform::SpriteRenderer>(sprite)] {
        if (flashed) flashed->color = platform::Color::White();
    });
    // Linked to the sprite, and the callback tests its handle too, so a fighter destroyed within
    // the flash is not touched.
    whiten->LinkTo(*sprite);
}

// ---- death ----

void GameEntity::Die(const HitSource& attacker) {
    IBattleStage& stage = Stage();
    stage.StopPerforman();
    stage.Buffs().RemoveAllBuffer(InstanceId(), false);

    auto anyLiving = [](std::span<platform::Handle<GameEntity>> slots) {
        return std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return slot.Alive(); });
    };
    if (!anyLiving(stage.enemy()) && !anyLiving(stage.player())) {
        stage.ClearAction();
    } else if (GameEntity* killer = attacker.entity.Get(); killer != nullptr && attacker.dataConfig) {
        // Kill passives need a killer that still exists to receive the energy and its data for the
        // amount, hence both tests above.
        const int32_t killerId = attacker.dataConfig->EntityId;
        if (killerId == 1008) {
            killer->SkillEnergy += NumericalManager::GetSkillNum(126, *attacker.dataConfig);
        } else if (killerId == 1009) {
            platform::Console::LogError(fmt::format("死亡技能触发: be{0}", killer->SkillEnergy));
            killer->SkillEnergy += NumericalManager::GetSkillNum(129, *attacker.dataConfig);
            platform::Console::LogError(fmt::format("死亡技能触发: h{0}", killer->SkillEnergy));
        }
    }

    std::span<platform::Handle<GameEntity>> side = IsEnemySide() ? stage.enemy() : stage.player();
    // Emptying the slot is what counts as death: Hert then ignores this fighter, target lists
    // leave it out, and a summon may take the place while the old object is still fading.
    auto slot =
        std::find_if(side.begin(), side.end(), [this](const auto& entry) { return entry.Get() == this; });
    if (slot == side.end()) {
        platform::Console::LogError(fmt::format("this_Index:{0}", -1));
    } else {
        *slot = nullptr;
    }

    if (se) se->Kill();
    se = platform::tween::NewSequence(GetEngine());
    if (roleSprite) se->Insert(kFadeStart, platform::tween::Fade(*roleSprite, 0, kFadeSeconds));
    // Placed after the fade, which runs from 1 to 2, so the object is destroyed only once its
    // picture has vanished.
    se->InsertCallback(kEndCheckAt, [self = platform::Handle<GameEntity>(this)] { EndCheck(self); });
    se->LinkTo(*this);
}

void GameEntity::EndCheck(const platform::Handle<GameEntity>& self) {
    GameEntity* entity = self.Get();
    if (entity == nullptr) return;
    IBattleStage& stage = entity->Stage();
    // The sides are judged now and not at the moment of death, so a side refilled in the meantime,
    // for example by a summon, has not lost.
    auto noneLiving = [](std::span<platform::Handle<GameEntity>> slots) {
        return std::none_of(slots.begin(), slots.end(), [](const auto& slot) { return slot.Alive(); });
    };
    if (noneLiving(stage.enemy())) stage.GameEnd(true);
    if (noneLiving(stage.player())) stage.GameEnd(false);
    entity->GetEngine().Destroy(entity->GetSceneObject());
}

void GameEntity::OnDestroy() {
    if (se) se->Kill();
}

// ---- buff icons ----

void GameEntity::AddBuff(const std::shared_ptr<BufferModel>& model) {
    platform::Console::Log(
        fmt::format("{0}添加Buff:{1}", dataConfig ? dataConfig->Name : "", model->Buff_Id));
    platform::SceneObject& icon = bufferPool->Spawn(&bufferPool->GetSceneObject());
    BufferItemView* view = icon.GetComponent<BufferItemView>();
    if (view == nullptr)
        throw platform::NullReferenceException("The buff icon template has no BufferItemView.");
    view->model = model;
    // The buff id is the key by which RemoveBuff and SetBuffFill find the icon again.
    buffers[model->Buff_Id] = view;
    if (view->icon) {
        // A pooled icon can still carry the fill and picture of its previous buff, so both are set
        // anew.
        view->icon->SetFillAmount(1);
        view->icon->sprite = model->icon;
    }
}

void GameEntity::RemoveBuff(int32_t BuffID) {
    platform::Console::Log(fmt::format("{0}移除Buff:{1}", dataConfig ? dataConfig->Name : "", BuffID));
    auto found = buffers.find(BuffID);
    if (found == buffers.end()) return;
    // The icon or the pool may already be gone; the entry is erased either way.
    if (BufferItemView* view = found->second.Get(); view != nullptr && bufferPool) {
        bufferPool->Despawn(view->GetSceneObject());
    }
    buffers.erase(found);
}

void GameEntity::SetBuffFill(int32_t buffId, float fill) {
    auto found = buffers.find(buffId);
    if (found == buffers.end()) return;
    if (BufferItemView* view = found->second.Get(); view != nullptr && view->icon)
        view->icon->SetFillAmount(fill);
}

bool GameEntity::HasBuff(int32_t buffId) const {
    // Asks the stage's buff manager, which decides whether a buff is active; `buffers` in this
    // class only maps ids to icons.
    return Stage().Buffs().HasBuff(InstanceId(), buffId);
}

bool GameEntity::IsInSlot() const {
    IBattleStage* stage = IBattleStage::TryOf(GetEngine());
    if (stage == nullptr) return false;
    // Searches the fighter's own side only. A fighter just spawned and not yet placed gives false,
    // as does one that has died.
    std::span<platform::Handle<GameEntity>> side = IsEnemySide() ? stage->enemy() : stage->player();
    return std::any_of(side.begin(), side.end(), [this](const auto& slot) { return slot.Get() == this; });
}

IBattleStage& GameEntity::Stage() const {
    return IBattleStage::Of(GetEngine());
}

int32_t GameEntity::SkillNum(int32_t skillID) const {
    // Needs dataConfig to be set; callers test it first or have already matched an id read from
    // it.
    return NumericalManager::GetSkillNum(skillID, *dataConfig);
}

}  // namespace SrcFramework
