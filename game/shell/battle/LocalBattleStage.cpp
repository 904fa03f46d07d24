/*
 * Runs a battle without drawing and writes what happens to a text log. OnCreate attaches the stage
 * and builds the buff manager. OnFrame takes one queued action at a time and then closes the queue
 * through isCanExce_, which the Wait coroutine opens again after waitTime. AddFighter finds a slot
 * and leaves the building of the fighter to GenerateEntity. The presentation calls end in Record,
 * which stamps each line with the frame.
 */
#include "game/shell/battle/LocalBattleStage.h"

#include <fmt/format.h>

#include "game/data/config/rows/Skill.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/EntityTemplates.h"
#include "game/shell/battle/GameEntity.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/tasks/FrameAwaiters.h"

namespace SrcFramework {

namespace {

// The formation: players on the left, enemies on the right, slot 0 in front.
platform::Vector3 FormationPosition(int32_t posId, bool isPlayer) {
    // Slot 0 stands at 2.0 and slot 3 at 2.0 + 1.5 * 3 = 6.5; for players the sign is flipped,
    // giving -6.5.
    const float x = 2.0f + 1.5f * static_cast<float>(posId);
    return {isPlayer ? -x : x, 0, 0};
}

const char* DisplayName(TextDisplay display) {
    switch (display) {
        case TextDisplay::DNM_Text:
            return "DNM";
        case TextDisplay::TRE_Text:
            return "TRE";
        case TextDisplay::BF_Text:
            return "BF";
    }
    return "?";
}

}  // namespace

void LocalBattleStage::OnCreate() {
    platform::Engine& engine = GetEngine();
    IBattleStage::Attach(engine, this);
    auto& buffs = engine.CreateObject("BuffManager", &GetSceneObject()).AddComponent<BuffManager>();
    // Set here by the stage itself, so the buff manager is started along with it.
    buffs.isStart = true;
    buffs_ = buffs;
}

void LocalBattleStage::OnDestroy() {
    // Detaches only while this stage is still the attached one; a stage attached later in its
    // place keeps its link.
    if (IBattleStage::TryOf(GetEngine()) == this) IBattleStage::Attach(GetEngine(), nullptr);
}

void LocalBattleStage::OnFrame() {
    if (actions_.empty() || !isCanExce_) return;
    // Moved out and popped before it runs, because the action may itself call AddAction or
    // ClearAction and so change the queue.
    std::function<void()> action = std::move(actions_.front());
    actions_.pop_front();
    try {
        action();
    } catch (const std::exception& error) {
        // A failing action is reported and the queue goes on after the wait.
        platform::Console::LogError(platform::FullTextOf(error));
    }
    // Lowered before Wait starts, since the end of that coroutine raises it again. An action that
    // threw a standard exception gets here too and costs the same wait.
    isCanExce_ = false;
    wait_ = Wait();
    wait_.BindTo(*this);
}

platform::Task<> LocalBattleStage::Wait() {
    co_await platform::Delay(waitTime);
    isCanExce_ = true;
}

GameEntity* LocalBattleStage::AddFighter(const std::shared_ptr<EntityData>& data, bool isPlayer,
                                         int32_t level) {
    std::vector<platform::Handle<GameEntity>>& side = isPlayer ? playerSlots : enemySlots;
    for (size_t i = 0; i < side.size(); ++i) {
        // A slot whose fighter has been destroyed counts as empty and is reused.
        if (side[i].Alive()) continue;
        GameEntity* entity = GenerateEntity(data, static_cast<int32_t>(i), isPlayer, level);
        // The slot is filled after GenerateEntity returns, so during Initialized the new fighter
        // is not yet in it.
        side[i] = entity;
        return entity;
    }
    return nullptr;
}

void LocalBattleStage::ShowText(TextDisplay display, const std::string& text,
                                const platform::Vector3& position, const platform::Color&) {
    if (logEnabled) Record(fmt::format("{0} {1} at {2:.2f}", DisplayName(display), text, position.x));
}

void LocalBattleStage::Spawn(PoolType type, const platform::Vector3& position, float) {
    if (logEnabled) Record(fmt::format("effect {0} at {1:.2f}", static_cast<int32_t>(type), position.x));
}

void LocalBattleStage::PlaceEffect(std::string_view templatePath, const platform::Vector3& position) {
    if (logEnabled) Record(fmt::format("effect {0} at {1:.2f}", templatePath, position.x));
}

std::shared_ptr<const platform::Sprite> LocalBattleStage::BuffIcon(size_t index) {
    return index < buffIcons.size() ? buffIcons[index] : nullptr;
}

GameEntity* LocalBattleStage::GenerateEntity(const std::shared_ptr<EntityData>& data, int32_t posId,
                                             bool isPlayer, int32_t level) {
    platform::Engine& engine = GetEngine();
    platform::SceneObject& object = engine.CreateObject(data ? data->Name : "Fighter");
    if (isPlayer) {
        BuildRoleTemplate(object);
    } else {
        BuildMonsterTemplate(object);
    }
    object.GetTransform().SetPosition(FormationPosition(posId, isPlayer));
    GameEntity* entity = object.GetComponent<GameEntity>();
    // Must precede Initialized, which sets the fighter up from this asset.
    entity->dataConfig = data;
    entity->Initialized(level);
    return entity;
}

std::shared_ptr<EntityData> LocalBattleStage::FirstMonster() {
    return monsters.empty() ? nullptr : monsters.front();
}

void LocalBattleStage::GameEnd(bool victory) {
    gameEnds.push_back(victory);
    // Logged even when logEnabled is off, unlike texts, effects and skills.
    Record(fmt::format("GameEnd {0}", victory));
}

void LocalBattleStage::ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) {
    // A null model leaves neither a log line nor a callback.
    if (!model) return;
    if (logEnabled) Record(fmt::format("skill {0} by {1}", model->Id(), attacker.Name()));
    if (onReleaseSkill) onReleaseSkill(attacker, model);
}

BuffManager& LocalBattleStage::Buffs() {
    return *buffs_;
}

void LocalBattleStage::Seed(uint32_t seed) {
    platform::Random::Of(GetEngine()).InitState(seed);
}

void LocalBattleStage::Record(const std::string& line) {
    // A victory in frame 120 reads "120: GameEnd true".
    log.push_back(fmt::format("{0}: {1}", GetEngine().Time().FrameCount(), line));
}

}  // namespace SrcFramework
