#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/battle/IBattleStage.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {

class BuffManager;

// The game's battle stage: what the fighters need of the battle scene, answered by its managers (the
// action queue of BattleManager, the slots, displays and pause flag of GameManager, the spawner, the
// effect pools, the camera effects, the skill graphs, the buffs, the named event "GameEnd").
// Attaches itself to its engine when created. Main thread only.
class BattleStage : public SrcMonoSingleton<BattleStage>, public IBattleStage {
public:
    static constexpr std::string_view kFullTypeName = "BattleStage";
    static constexpr const char* kGameEnd = "GameEnd";

    // Scene data: the game's buff icons (the boss poison shows the first).
    std::vector<std::shared_ptr<const platform::Sprite>> BuffIcons;

    void OnInit() override;

    void AddAction(std::function<void()> action) override;
    void ClearAction() override;
    bool isCanExce() const override;
    bool GamePause() const override;
    std::span<platform::Handle<GameEntity>> enemy() override;
    std::span<platform::Handle<GameEntity>> player() override;
    void AddTotalDamage(int64_t loss) override;
    void ShowText(TextDisplay display, const std::string& text, const platform::Vector3& position,
                  const platform::Color& color) override;
    void CameraShake() override;
    void StopPerforman() override;
    void Spawn(PoolType type, const platform::Vector3& position, float autoKillTime) override;
    void PlaceEffect(std::string_view templatePath, const platform::Vector3& position) override;
    std::shared_ptr<const platform::Sprite> BuffIcon(size_t index) override;
    GameEntity* GenerateEntity(const std::shared_ptr<EntityData>& data, int32_t posId, bool isPlayer,
                               int32_t level) override;
    std::shared_ptr<EntityData> FirstMonster() override;
    void GameEnd(bool victory) override;
    void ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) override;
    BuffManager& Buffs() override;

protected:
    void OnDestroy() override;
};

}  // namespace SrcFramework
