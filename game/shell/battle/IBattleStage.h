#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "game/shell/battle/PoolType.h"
#include "platform/engine/Assets.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"

namespace cfg {
class Skill;
}
namespace platform {
class Engine;
}

namespace SrcFramework {

class BuffManager;
class EntityData;
class GameEntity;

// What the battle entities need of the battle stage around them: the action queue and its flags, both
// sides' slots, the floating-text displays and the damage total, camera effects, effect spawns, the
// spawner, the named end event and the role skills. The game's battle scene implements it; tests and
// the benchmark use LocalBattleStage. The stage registers itself for its engine (Attach) and the
// entities find it through Of. Main thread only.
// The three floating-text displays of the battle stage.
enum class TextDisplay { DNM_Text, TRE_Text, BF_Text };

class IBattleStage {
public:
    virtual ~IBattleStage() = default;

    // The stage attached to `engine`; the invalid-operation error when none is.
    static IBattleStage& Of(platform::Engine& engine);
    static IBattleStage* TryOf(platform::Engine& engine);
    // Makes `stage` the stage of `engine` (null detaches).
    static void Attach(platform::Engine& engine, IBattleStage* stage);

    // ---- action queue (one attack or skill at a time, a wait between them) ----
    virtual void AddAction(std::function<void()> action) = 0;
    virtual void ClearAction() = 0;
    // True while the queue may run its next action; the meters move only then.
    virtual bool isCanExce() const = 0;
    // While true no meter moves.
    virtual bool GamePause() const = 0;

    // ---- both sides' slots: an empty slot reads as no living fighter ----
    virtual std::span<platform::Handle<GameEntity>> enemy() = 0;
    virtual std::span<platform::Handle<GameEntity>> player() = 0;
    // HP taken from enemies in the current battle.
    virtual void AddTotalDamage(int64_t loss) = 0;

    // ---- presentation ----
    // Shows `text` at `position` on one of the floating-text displays (DNM_Text damage, TRE_Text healing,
    // BF_Text buff texts).
    virtual void ShowText(TextDisplay display, const std::string& text, const platform::Vector3& position,
                          const platform::Color& color) = 0;
    virtual void CameraShake() = 0;
    // Stops the battle-start slide and the camera shake.
    virtual void StopPerforman() = 0;
    // One effect of `type` at `position`, returned after `autoKillTime` seconds (-1: kept).
    virtual void Spawn(PoolType type, const platform::Vector3& position, float autoKillTime) = 0;
    // A copy of the effect template at `templatePath` placed at `position` (the boss's summon effect).
    virtual void PlaceEffect(std::string_view templatePath, const platform::Vector3& position) = 0;
    // Entry `index` of the game's buff icons; null when there is none.
    virtual std::shared_ptr<const platform::Sprite> BuffIcon(size_t index) = 0;

    // ---- spawning ----
    // A new fighter of `data` at formation position `posId` of one side, initialised at `level`; not
    // put into a slot. Null when it could not be made.
    virtual GameEntity* GenerateEntity(const std::shared_ptr<EntityData>& data, int32_t posId, bool isPlayer,
                                       int32_t level) = 0;
    // The first monster asset of the role manager (the boss summon's fighter); null when none.
    virtual std::shared_ptr<EntityData> FirstMonster() = 0;

    // ---- the rest of the battle ----
    // Triggers the named event "GameEnd" with the battle's outcome.
    virtual void GameEnd(bool victory) = 0;
    // Plays the skill graph of `model` for `attacker` (nothing when `model` is null).
    virtual void ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) = 0;
    virtual BuffManager& Buffs() = 0;
};

}  // namespace SrcFramework
