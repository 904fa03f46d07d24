/*
 * Builds a main-line stage from its level row and settles a win. The base level calls
 * GenerateEnemys during set-up, then BeforeReward and EndBattle after a victory, so the task is
 * finished without waiting for the server. Stage progress moves only when the reply was good and
 * the stage had not been cleared before.
 */
#include "game/shell/levels/NormolLevel.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/RoleManager.h"
#include "game/shell/TaskManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/LevelHooks.h"
#include "game/shell/levels/LevelRewards.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Console.h"

namespace game {

std::shared_ptr<NormolLevel> NormolLevel::Create(std::shared_ptr<const cfg::Level> levelConfig) {
    if (!levelConfig) throw platform::ArgumentNullException("levelConfig");
    auto level = std::make_shared<NormolLevel>(std::move(levelConfig));
    level->Initialize();
    return level;
}

void NormolLevel::GenerateEnemys() {
    auto& spawner = *SrcFramework::EntitySpawnManager::I();
    spawner.ClearEntity(0);
    const auto& monsters = RoleManager::I()->allMonster;
    const auto& ids = levelConfig->Monsters();
    for (size_t i = 0; i < ids.size(); ++i) {
        std::shared_ptr<SrcFramework::MonsterEntityData> asset;
        for (const auto& candidate : monsters) {
            if (candidate->EntityId == ids[i]) {
                asset = candidate;
                break;
            }
        }
        // A monster without an asset is logged and skipped while `i` still advances, so the others
        // keep the positions that the row's order gives them.
        if (!asset) {
            platform::Console::LogError(
                fmt::format("关卡 {0} 的怪物 {1} 没有实体数据", levelConfig->ID(), ids[i]));
            continue;
        }
        PutInFirstEmpty(
            SrcFramework::GameManager::I()->enemy,
            spawner.GenerateEntity(asset, static_cast<int32_t>(i), false, levelConfig->MonsterLevel()));
    }
}

void NormolLevel::BeforeReward() {
    // Stage 5, for example, finishes task 5 + 10001 = 10006.
    TaskManager::I()->FinishTask(levelConfig->ID() + kTaskOffset);
}

platform::Task<> NormolLevel::EndBattle() {
    RequestPars pars{platform::Boxed::From(levelConfig->ID())};
    std::optional<Net::Share::RPCModel> reply =
        co_await LevelRewards::Ask(ProtoType::ReqNormalLevelReward, std::move(pars), "未知错误", false);
    if (!reply) co_return;
    LevelRewards::IntList equips;
    LevelRewards::IntMap props;
    if (!LevelRewards::Read(*reply, &equips, &props)) co_return;
    const auto& player = Global::player();
    // Read before the progress moves, since both the diamonds and the sync below depend on the old
    // value. With 5 stored, stage 5 counts as a first clear, shows its diamonds and moves the
    // progress to 6; stage 4 shows 0 diamonds and stops after the result window.
    const int32_t cleared = player->level_data->Level_id();
    const bool firstClear = levelConfig->ID() >= cleared;
    auto arg = std::make_shared<UIWinArg>();
    arg->GetCoins = levelConfig->CoinDrop();
    arg->GetDiamonds = firstClear ? levelConfig->FirstDiamondDrop() : 0;
    arg->GetExpballs = levelConfig->ExpballDrop();
    arg->EquipIds = std::vector<int32_t>(equips.begin(), equips.end());
    arg->Props = std::move(props);
    arg->Type = WinType::Normal;
    OpenResult(arg);
    if (!firstClear) co_return;
    player->level_data->SyncLevel_id(cleared + 1);
    player->offline_data->SyncBattlelevel(player->offline_data->Battlelevel() + 1);
    // The cast gives null for a null panel as well as for one that is no ILevelMap, so the redraw
    // is skipped when no map window is found.
    if (auto* map =
            dynamic_cast<ILevelMap*>(SrcFramework::Runtime::Component::UIComponent::GetPanel("UI_Map")))
        map->RefreshShownLevels();
}

}  // namespace game
