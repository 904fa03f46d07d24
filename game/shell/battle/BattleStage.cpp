/*
 * Answers the fighters' calls by passing them to the scene singletons that hold the state, so
 * entities depend on one interface instead of on each manager. Apart from the icon list the stage
 * stores nothing itself; managers are looked up at the moment of the call. OnInit publishes the
 * stage to its engine and OnDestroy withdraws it. Effects placed by path and the first monster
 * come straight from the engine's assets, and the end of the battle goes out as a named event.
 */
#include "game/shell/battle/BattleStage.h"

#include <fmt/format.h>

#include "game/shell/EventComponent.h"
#include "game/shell/PoolManager.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/BattleManager.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/EntityData.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/engine/Console.h"

namespace SrcFramework {

void BattleStage::OnInit() {
    IBattleStage::Attach(GetEngine(), this);
}

void BattleStage::OnDestroy() {
    // Withdraws only itself: if another stage has been attached in the meantime, that one stays in
    // place.
    if (IBattleStage::TryOf(GetEngine()) == this) IBattleStage::Attach(GetEngine(), nullptr);
}

void BattleStage::AddAction(std::function<void()> action) {
    BattleManager::I()->AddAction(std::move(action));
}

void BattleStage::ClearAction() {
    BattleManager::I()->ClearAction();
}

bool BattleStage::isCanExce() const {
    return BattleManager::I()->isCanExce;
}

bool BattleStage::GamePause() const {
    return GameManager::I()->GamePause;
}

// A view of the manager's own slots, not a copy: writing to an element changes GameManager, and
// the span must not be kept across a change of the container's size.
std::span<platform::Handle<GameEntity>> BattleStage::enemy() {
    return GameManager::I()->enemy;
}

std::span<platform::Handle<GameEntity>> BattleStage::player() {
    return GameManager::I()->player;
}

void BattleStage::AddTotalDamage(int64_t loss) {
    GameManager::I()->TotalDamage += loss;
}

void BattleStage::ShowText(TextDisplay display, const std::string& text, const platform::Vector3& position,
                           const platform::Color& color) {
    GameManager& game = *GameManager::I();
    // Any value other than DNM_Text and TRE_Text falls through to BF_Text.
    const platform::Handle<platform::FloatingNumberDisplay>& shown =
        display == TextDisplay::DNM_Text   ? game.DNM_Text
        : display == TextDisplay::TRE_Text ? game.TRE_Text
                                           : game.BF_Text;
    // The displays belong to a scene while GameManager outlives it, so a handle that tests false
    // simply drops the text.
    if (shown) shown->Spawn(text, position, color);
}

void BattleStage::CameraShake() {
    PerformanceManager::I()->CameraShake();
}

void BattleStage::StopPerforman() {
    PerformanceManager::I()->StopPerforman();
}

void BattleStage::Spawn(PoolType type, const platform::Vector3& position, float autoKillTime) {
    game::PoolManager::I()->Spawn(type, position, autoKillTime);
}

// Makes a new object on each call, outside the pools that Spawn uses, and sets no lifetime on it.
// An unregistered path is logged and skipped, so the calling skill carries on.
void BattleStage::PlaceEffect(std::string_view templatePath, const platform::Vector3& position) {
    platform::Engine& engine = GetEngine();
    if (!engine.Assets().HasTemplate(templatePath)) {
        platform::Console::LogError(fmt::format("No effect template '{0}'.", templatePath));
        return;
    }
    engine.Instantiate(templatePath).GetTransform().SetPosition(position);
}

// With one icon loaded, index 0 returns it and index 1 returns null, so callers must accept null.
std::shared_ptr<const platform::Sprite> BattleStage::BuffIcon(size_t index) {
    return index < BuffIcons.size() ? BuffIcons[index] : nullptr;
}

GameEntity* BattleStage::GenerateEntity(const std::shared_ptr<EntityData>& data, int32_t posId, bool isPlayer,
                                        int32_t level) {
    return EntitySpawnManager::I()->GenerateEntity(data, posId, isPlayer, level);
}

// Registers the battle assets itself, so it doesn't rely on BattleScene::Build having run. Takes
// the first in LoadAll's order, or null when the folder yields none.
std::shared_ptr<EntityData> BattleStage::FirstMonster() {
    platform::DataAssets& assets = GetEngine().Assets().Data();
    BattleAssets::Register(assets);
    auto monsters = assets.LoadAll<MonsterEntityData>(BattleAssets::kMonsterFolder);
    return monsters.empty() ? nullptr : monsters.front();
}

void BattleStage::GameEnd(bool victory) {
    Runtime::Component::EventComponent::Trigger(kGameEnd, {platform::Boxed(victory)});
}

void BattleStage::ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) {
    SkillManager::I()->ReleaseSkill(attacker, model);
}

BuffManager& BattleStage::Buffs() {
    return *BuffManager::I();
}

}  // namespace SrcFramework
