/*
 * Defines what a fighter does when GameEntity's meters fire: Archer for the roles, Slime for
 * monsters and bosses. Attacks, role skills and the default monster skill are queued on the stage
 * as actions that hold handles and check them again when they run, since fighters may be gone by
 * then. The other monster skills act at once on the fighters living at the call. Direct hits go
 * through Strike, which takes the damage from NumericalManager and passes it to Hert.
 */
#include <fmt/format.h>

#include "game/shell/ArrayExtention.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/IBattleStage.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/PlayerEntity.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/battle/Slime.h"
#include "platform/engine/Console.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

namespace {

constexpr float kEffectSeconds = 2;
constexpr float kHitOffsetX = 0.3f;
constexpr int32_t kSummonLevel = 10;
constexpr platform::Color kBlue{0, 0, 1, 1};
constexpr platform::Color kGrey{0.5f, 0.5f, 0.5f, 1};

using Fighters = std::vector<platform::Handle<GameEntity>>;

// Keeps slot order and drops empty slots, so the entries can be used directly right after the
// call. A list kept for later needs each handle checked again.
Fighters Living(std::span<platform::Handle<GameEntity>> slots) {
    Fighters living;
    for (const auto& slot : slots) {
        if (slot.Alive()) living.push_back(slot);
    }
    return living;
}

// A target at x 5 gets its effect at x 4.7, with z set to 0.
platform::Vector3 HitPoint(GameEntity& target) {
    const platform::Vector3 at = target.GetTransform().Position();
    return {at.x - kHitOffsetX, at.y, 0};
}

// The normal hit of `attacker` on `target`: the effect, the hit, the animation.
void Strike(IBattleStage& stage, GameEntity& attacker, GameEntity& target) {
    stage.Spawn(PoolType::普攻1, HitPoint(target), kEffectSeconds);
    target.Hert(attacker, NumericalManager::GetDamage(attacker, target));
}

void Trigger(GameEntity& entity, const char* name) {
    if (entity.anim) entity.anim->SetTrigger(name);
}

}  // namespace

// ---- player roles ----

void Archer::Attack() {
    IBattleStage& stage = Stage();
    stage.AddAction([self = platform::Handle<Archer>(this)] {
        Archer* archer = self.Get();
        if (archer == nullptr) return;
        IBattleStage& stage = archer->Stage();
        const std::span<platform::Handle<GameEntity>> slots = stage.enemy();
        // The target is drawn when the action runs, not when it is queued, so a fighter that has
        // died in between is not picked.
        GameEntity* target = ArrayExtention::FindRandomNotNull(Fighters(slots.begin(), slots.end())).Get();
        if (target == nullptr) {
            platform::Console::LogError("目标消失");
            return;
        }
        Strike(stage, *archer, *target);
        Trigger(*archer, "atk");
    });
    // From here on the code belongs to the call itself, not to the queued hit: the passives of
    // 1006 and 1001 take effect even if that hit finds no target. Without data the id is 0 and
    // neither applies.
    const int32_t id = dataConfig ? dataConfig->EntityId : 0;
    // The meter was reset before the attack: the gain carries into the next cycle.
    if (id == 1006) ActionValue += SkillNum(120);
    if (id == 1001) ReleaseSkill(2);
}

void Archer::ReleaseSkill(int32_t index) {
    Stage().AddAction([self = platform::Handle<Archer>(this), index] {
        Archer* archer = self.Get();
        if (archer == nullptr) return;
        // Gives null both for a fighter without data and for one whose data is not a role's, so
        // one test covers the two.
        auto* role = dynamic_cast<RoleEntityData*>(archer->dataConfig.get());
        if (role == nullptr) {
            platform::Console::LogError(
                fmt::format("{0}: a role without a role data asset has no skills.", archer->Name()));
            return;
        }
        archer->Stage().ReleaseSkill(*archer, role->GetSkillInfo(index));
    });
}

// ---- monsters and bosses ----

void Slime::Attack() {
    Stage().AddAction([self = platform::Handle<Slime>(this)] {
        Slime* slime = self.Get();
        if (slime == nullptr) return;
        IBattleStage& stage = slime->Stage();
        const Fighters players = Living(stage.player());
        // back() on an empty vector is undefined, so this test has to come first. The target is
        // the living player in the highest slot: with slots 0, 1 and 3 alive, slot 3 is hit.
        if (players.empty()) return;
        Strike(stage, *slime, *players.back());
        Trigger(*slime, "atk");
    });
}

// The index is ignored: the skill follows from the EntityId alone, and a missing data asset counts
// as id 0, which takes the default case.
void Slime::ReleaseSkill(int32_t /*index*/) {
    IBattleStage& stage = Stage();
    const Fighters enemies = Living(stage.enemy());
    const Fighters players = Living(stage.player());
    switch (dataConfig ? dataConfig->EntityId : 0) {
        case 3000:
            Summon();
            break;
        case 3001:
            for (const auto& ally : enemies) {
                const platform::Vector3 at = ally->GetTransform().Position();
                stage.ShowText(TextDisplay::BF_Text, "攻击增加", at, kBlue);
                stage.Spawn(PoolType::增益1, at, kEffectSeconds);
                // Written straight into BuffData without a BufferModel, so no buff timer is
                // attached to it, and each further cast adds another 500.
                ally->BuffData.ATK += 500;
            }
            break;
        case 3002:
            for (const auto& ally : enemies) {
                stage.Spawn(PoolType::治疗1, ally->GetTransform().Position(), kEffectSeconds);
                // Each ally is healed by 30% of its own maximum, so 1000 MaxHP gives 300; Treat
                // caps the result at that maximum.
                ally->Treat(
                    platform::FloatToInt<int32_t>(static_cast<float>(ally->TotalData().MaxHP) * 0.3f));
            }
            break;
        case 3003:
            PoisonPlayers(players);
            break;
        default:
            // The list is copied into the action, so the targets are fixed at the cast: a player
            // who enters a slot later is not struck.
            stage.AddAction([self = platform::Handle<Slime>(this), players] {
                Slime* slime = self.Get();
                if (slime == nullptr || players.empty()) return;
                Trigger(*slime, "atk");
                for (const auto& player : players) {
                    // A player of the list may have died and gone since the skill was queued.
                    if (GameEntity* target = player.Get()) Strike(slime->Stage(), *slime, *target);
                }
            });
            break;
    }
}

void Slime::Summon() {
    IBattleStage& stage = Stage();
    std::span<platform::Handle<GameEntity>> slots = stage.enemy();
    // One cast fills every free slot: with slot 0 alive and 1 and 2 empty, monsters appear in both
    // 1 and 2.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].Alive()) continue;
        // Without a monster to summon the slot stays empty (and the summon stops rather than retrying).
        std::shared_ptr<EntityData> monster = stage.FirstMonster();
        // The slot index doubles as the formation position. A slot beyond the formation gets null
        // from GenerateEntity and ends the summon, while monsters already placed stay.
        GameEntity* summoned =
            monster ? stage.GenerateEntity(monster, static_cast<int32_t>(i), false, kSummonLevel) : nullptr;
        if (summoned == nullptr) {
            platform::Console::LogError("Summon: no monster asset could be spawned.");
            return;
        }
        // A span does not follow its container if that reallocates, so the view is fetched again
        // after the spawn and before the slot is written.
        slots = stage.enemy();
        slots[i] = summoned;
        stage.PlaceEffect(kSummonEffect, summoned->GetTransform().Position());
    }
}

void Slime::PoisonPlayers(const Fighters& players) {
    IBattleStage& stage = Stage();
    // The boss as the poison's attacker: read live while it exists, as it last stood once it is gone.
    const HitSource boss(*this);
    // Each player gets a model of its own, because the model names its bearer and its action
    // captures that bearer's handle.
    for (const auto& player : players) {
        auto model = std::make_shared<BufferModel>();
        model->Buff_Id = kPoisonBuff;
        model->TotalTime = 5;
        model->Interval = 1;
        model->icon = stage.BuffIcon(0);
        model->skillID = -1;
        model->entity = player;
        stage.ShowText(TextDisplay::BF_Text, "附加中毒", player->GetTransform().Position(), kGrey);
        model->action = [bearer = player, boss] {
            GameEntity* target = bearer.Get();
            if (target == nullptr) return;
            IBattleStage& stage = target->Stage();
            stage.Spawn(PoolType::中毒, target->GetTransform().Position(), kEffectSeconds);
            // Worked out anew each time the action runs, from the bearer's PanelData: 2000 MaxHP
            // gives 60. The damage then goes through Hert like a hit, so it can crit and a shield
            // can absorb it.
            const int32_t damage =
                platform::FloatToInt<int32_t>(static_cast<float>(target->PanelData.MaxHP) * 0.03f);
            if (GameEntity* live = boss.entity.Get()) {
                target->Hert(*live, damage);
            } else {
                target->Hert(boss, damage);
            }
        };
        stage.Buffs().AddBuffer(model);
    }
}

}  // namespace SrcFramework
