/*
 * Fights a daily dungeon against randomly drawn monsters and settles a win with the server. The
 * base level's Run calls GenerateEnemys during set-up, and its End starts EndBattle on a victory.
 * `index` selects which reward is shown and which entry counter goes down, and this happens only
 * after the server accepted the request.
 */
#include "game/shell/levels/EverydayLevel.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/LevelRewards.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace game {

std::shared_ptr<EverydayLevel> EverydayLevel::Create(int32_t index, int32_t difficult) {
    auto level = std::make_shared<EverydayLevel>(index, difficult);
    level->Initialize();
    return level;
}

void EverydayLevel::GenerateEnemys() {
    auto& spawner = *SrcFramework::EntitySpawnManager::I();
    spawner.ClearEntity(0);
    const auto& monsters = RoleManager::I()->allMonster;
    // The draw below indexes the first kMonsterKinds assets without looking at the list's size, so
    // a shorter list must be refused first.
    if (monsters.size() < static_cast<size_t>(kMonsterKinds)) {
        throw platform::InvalidOperationException(fmt::format(
            "The daily dungeon needs {0} monster assets; {1} are loaded.", kMonsterKinds, monsters.size()));
    }
    const auto level = static_cast<int32_t>(Global::player()->Level());
    auto& random = platform::Random::Of(platform::Engine::Current());
    for (int32_t i = 0; i < kMonsterKinds; ++i) {
        // The upper bound is exclusive, so the draw gives 0 to 3. kMonsterKinds is both the size
        // of the pool and the number of fighters, and the same monster may come up more than once.
        const auto& asset = monsters[static_cast<size_t>(random.Range(0, kMonsterKinds))];
        PutInFirstEmpty(SrcFramework::GameManager::I()->enemy,
                        spawner.GenerateEntity(asset, i, false, level));
    }
}

platform::Task<> EverydayLevel::EndBattle() {
    RequestPars pars{platform::Boxed::From(index), platform::Boxed::From(difficult)};
    std::optional<Net::Share::RPCModel> reply =
        co_await LevelRewards::Ask(ProtoType::ReqEverydayLevelReward, std::move(pars), "未知错误", false);
    if (!reply) co_return;
    LevelRewards::IntMap props;
    // Only the material dungeon reads values behind the result code; for other indices the short
    // circuit skips Read.
    if (index == 1 && !LevelRewards::Read(*reply, nullptr, &props)) co_return;
    const auto& dungeons = Global::player()->dungeons;
    auto arg = std::make_shared<UIWinArg>();
    arg->Type = WinType::Everyday;
    if (index == 0) {
        // Difficulty 3 shows 3 * 10000 = 30000 coins; the amount is worked out locally, not taken
        // from the reply.
        arg->GetCoins = difficult * kCoinsPerDifficulty;
        dungeons->SyncCoin_count(dungeons->Coin_count() - 1);
    } else if (index == 1) {
        arg->Props = std::move(props);
        dungeons->SyncMaterial_count(dungeons->Material_count() - 1);
    }
    OpenResult(arg);
}

}  // namespace game
