/*
 * Fills the enemy side with soldiers and one boss from a boss-table row and settles the reward
 * after a victory. The base level's Run calls GenerateEnemys during set-up, and its End starts
 * EndBattle on a win. EndBattle touches the player record only after the reply was accepted and
 * read in full, so a failed request leaves the entry material and the progress as they were.
 */
#include "game/shell/levels/BoosLevel.h"

#include <fmt/format.h>

#include "game/data/config/EntryText.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/LevelRewards.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Console.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

template <class T>
std::shared_ptr<T> FindAsset(const std::vector<std::shared_ptr<T>>& assets, int32_t id) {
    for (const auto& asset : assets)
        if (asset->EntityId == id) return asset;
    return nullptr;
}

// The fill image of a fighter's HP bar (its child "Fill"), when it has one.
platform::ui::Image* HpFill(SrcFramework::GameEntity& fighter) {
    if (!fighter.bar_Hp) return nullptr;
    platform::SceneObject* fill = fighter.bar_Hp->GetSceneObject().FindChild("Fill");
    return fill != nullptr ? fill->GetComponent<platform::ui::Image>() : nullptr;
}

}  // namespace

std::shared_ptr<BoosLevel> BoosLevel::Create(std::shared_ptr<const cfg::Boos> boosConfig) {
    if (!boosConfig) throw platform::ArgumentNullException("boosConfig");
    auto level = std::make_shared<BoosLevel>(std::move(boosConfig));
    level->Initialize();
    return level;
}

void BoosLevel::GenerateEnemys() {
    auto& spawner = *SrcFramework::EntitySpawnManager::I();
    auto& slots = SrcFramework::GameManager::I()->enemy;
    spawner.ClearEntity(0);
    RoleManager& roles = *RoleManager::I();
    const int32_t level = boosConfig->Level();
    const auto soldier = FindAsset(roles.allMonster, boosConfig->SoliderID());
    const auto boss = FindAsset(roles.allBoos, boosConfig->ID());
    // Missing data is logged but does not stop the set-up: without the soldier asset the boss
    // still appears, and without the boss asset the soldiers do.
    if (!soldier || !boss) {
        platform::Console::LogError(
            fmt::format("首领 {0} 缺少实体数据 (士兵 {1})", boosConfig->ID(), boosConfig->SoliderID()));
    }
    if (soldier) {
        for (int32_t i = 0; i < kSoldiers; ++i)
            PutInFirstEmpty(slots, spawner.GenerateEntity(soldier, i, false, level));
    }
    if (!boss) return;
    // The soldiers take positions 0 to 2, so kSoldiers itself, 3, is the next free position for
    // the boss.
    SrcFramework::GameEntity* fighter = spawner.GenerateEntity(boss, kSoldiers, false, level);
    if (fighter == nullptr) return;
    if (platform::ui::Image* fill = HpFill(*fighter)) fill->color = platform::Color::Red();
    PutInFirstEmpty(slots, fighter);
}

platform::Task<> BoosLevel::EndBattle() {
    RequestPars pars{platform::Boxed::From(boosConfig->ID())};
    std::optional<Net::Share::RPCModel> reply =
        co_await LevelRewards::Ask(ProtoType::ReqBoosLevelReward, std::move(pars), "未知错误", false);
    if (!reply) co_return;
    LevelRewards::IntList equips;
    LevelRewards::IntMap props;
    if (!LevelRewards::Read(*reply, &equips, &props)) co_return;
    const auto& player = Global::player();
    player->RemoveProp(boosConfig->ReqMatID(), 1);
    auto arg = std::make_shared<UIWinArg>();
    // Coins, diamonds and exp balls for the window come from the table row, while equipment and
    // props come from the reply. Entries of other kinds are passed over here.
    for (const std::string& text : boosConfig->RewardList()) {
        // The rows were checked when the table loaded.
        const cfg::EntryText entry = cfg::EntryText::Parse(text);
        if (entry.kind == 0) arg->GetCoins = entry.count;
        if (entry.kind == 1) arg->GetDiamonds = entry.count;
        if (entry.kind == 2) arg->GetExpballs = entry.count;
    }
    arg->EquipIds = std::vector<int32_t>(equips.begin(), equips.end());
    arg->Props = std::move(props);
    arg->Type = WinType::Boss;
    OpenResult(arg);
    // Row ids become progress by subtraction: id 3001 gives 3001 - 2999 = 2. It is written only
    // when the stored value is lower, so beating an earlier boss again does not set the progress
    // back.
    const int32_t progress = boosConfig->ID() - kProgressBase;
    if (player->level_data->Boos_id() < progress) player->level_data->SyncBoos_id(progress);
}

}  // namespace game
