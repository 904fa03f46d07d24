#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/battle/IBattleStage.h"
#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"

namespace SrcFramework {

class BuffManager;
class GameEntity;

// A small in-process battle stage for tests and the benchmark: an action queue with its wait, the
// pause flag, four slots a side at fixed formation positions, the entity templates, a buff manager and
// an event log of everything the fighters show (texts, effects, skills, the end
// event) stamped with the frame. Nothing is drawn. Attaches itself to its engine when created. Main
// thread only.
class LocalBattleStage : public platform::Component, public IBattleStage {
public:
    static constexpr size_t kSlots = 4;

    // Seconds of game time after each action.
    float waitTime = 0.5f;
    bool isCanExce_ = true;
    bool GamePause_ = false;
    int64_t TotalDamage = 0;
    std::vector<platform::Handle<GameEntity>> enemySlots = std::vector<platform::Handle<GameEntity>>(kSlots);
    std::vector<platform::Handle<GameEntity>> playerSlots = std::vector<platform::Handle<GameEntity>>(kSlots);
    // The role manager's monsters (the boss summon takes the first) and the game's buff icons.
    std::vector<std::shared_ptr<EntityData>> monsters;
    std::vector<std::shared_ptr<const platform::Sprite>> buffIcons;
    // Stands in for the skill graphs: called for every role skill released (may be empty).
    std::function<void(GameEntity&, const std::shared_ptr<const cfg::Skill>&)> onReleaseSkill;
    // Every outcome of "GameEnd", in order.
    std::vector<bool> gameEnds;
    // One line per thing shown or done, "frame: what".
    std::vector<std::string> log;
    bool logEnabled = true;

    // Seeds the engine's random.
    void Seed(uint32_t seed);
    // A fighter of `data` put into the first empty slot of its side; null when the side is full.
    GameEntity* AddFighter(const std::shared_ptr<EntityData>& data, bool isPlayer, int32_t level);
    size_t QueuedActions() const { return actions_.size(); }
    // Whether neither side has ended the battle yet.
    bool Running() const { return gameEnds.empty(); }

    // ---- IBattleStage ----
    void AddAction(std::function<void()> action) override { actions_.push_back(std::move(action)); }
    void ClearAction() override { actions_.clear(); }
    bool isCanExce() const override { return isCanExce_; }
    bool GamePause() const override { return GamePause_; }
    std::span<platform::Handle<GameEntity>> enemy() override { return enemySlots; }
    std::span<platform::Handle<GameEntity>> player() override { return playerSlots; }
    void AddTotalDamage(int64_t loss) override { TotalDamage += loss; }
    void ShowText(TextDisplay display, const std::string& text, const platform::Vector3& position,
                  const platform::Color& color) override;
    void CameraShake() override { ++cameraShakes; }
    void StopPerforman() override {}
    void Spawn(PoolType type, const platform::Vector3& position, float autoKillTime) override;
    void PlaceEffect(std::string_view templatePath, const platform::Vector3& position) override;
    std::shared_ptr<const platform::Sprite> BuffIcon(size_t index) override;
    GameEntity* GenerateEntity(const std::shared_ptr<EntityData>& data, int32_t posId, bool isPlayer,
                               int32_t level) override;
    std::shared_ptr<EntityData> FirstMonster() override;
    void GameEnd(bool victory) override;
    void ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) override;
    BuffManager& Buffs() override;

    int32_t cameraShakes = 0;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Record(const std::string& line);
    platform::Task<> Wait();

    std::deque<std::function<void()>> actions_;
    platform::Handle<BuffManager> buffs_;
    platform::Task<> wait_;
};

}  // namespace SrcFramework
