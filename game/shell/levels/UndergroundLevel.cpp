/*
 * Runs a tower battle whose enemies grow with the tier, against a countdown. The constructor works
 * out the tier's stats once, GenerateEnemys scales them by a random factor for each enemy,
 * AfterStart launches the clock, and EndBattle settles a win. The clock watches the inherited
 * isEnd flag, which End sets. Background, factors and looks are drawn from the engine's one
 * random, so changing the order of the draws changes what a seed gives.
 */
#include "game/shell/levels/UndergroundLevel.h"

#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/LevelHooks.h"
#include "game/shell/levels/LevelRewards.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

namespace {

// These are multiplied by the tier for the result window: tier 3 shows 15000 coins, 750 diamonds
// and 1500 exp balls.
constexpr int32_t kCoinsPerTier = 5000;
constexpr int32_t kDiamondsPerTier = 250;
constexpr int32_t kExpballsPerTier = 500;

// a x k + k in single precision, truncated.
int32_t Grown(float a, int32_t k) {
    // Each step has a float of its own to keep the rounding in single precision; a wider
    // intermediate could land on the other side of a whole number and truncate differently.
    const float kf = static_cast<float>(k);
    const float product = a * kf;
    const float sum = product + kf;
    return platform::FloatToInt<int32_t>(sum);
}

}  // namespace

UndergroundLevel::UndergroundLevel(int32_t tier) : tierNumber(tier), m_Numeric(TierStats(tier)) {}

std::shared_ptr<UndergroundLevel> UndergroundLevel::Create(int32_t tierNumber) {
    auto level = std::make_shared<UndergroundLevel>(tierNumber);
    level->Initialize();
    platform::Console::Log(fmt::format("tier:{0}", tierNumber));
    return level;
}

SrcFramework::NumericalBase UndergroundLevel::TierStats(int32_t tierNumber) {
    // A single-precision power: the double result of the float operands, rounded to float.
    const auto a = static_cast<float>(std::pow(static_cast<double>(tierNumber), static_cast<double>(1.8f)));
    // Tier 1 gives a = 1, so MaxHP is 2300 + 2300 = 4600 and ATK is 240. ActionSpeed grows
    // linearly, from 102 at tier 1, and the two critical values do not depend on the tier.
    SrcFramework::NumericalBase stats;
    stats.MaxHP = Grown(a, 2300);
    stats.ATK = Grown(a, 120);
    stats.Defence = Grown(a, 138);
    stats.ActionSpeed = 2 * tierNumber + 100;
    stats.ArmorPenetration = Grown(a, 69);
    stats.CritRate = 500;
    stats.CriticalDamage = 1500;
    return stats;
}

int32_t UndergroundLevel::BackgroundIndex() {
    // Each call draws anew and shifts the random values that follow. Run calls it once, before the
    // enemies are made.
    return platform::Random::Of(platform::Engine::Current()).Range(0, kBackgrounds);
}

void UndergroundLevel::GenerateEnemys() {
    auto& spawner = *SrcFramework::EntitySpawnManager::I();
    spawner.ClearEntity(0);
    const auto& monsters = RoleManager::I()->allMonster;
    // Both monsters.front() and the random look below need at least one asset.
    if (monsters.empty())
        throw platform::InvalidOperationException("The tower needs a monster asset; none is loaded.");
    auto& random = platform::Random::Of(platform::Engine::Current());
    for (int32_t i = 0; i < 4; ++i) {
        // Every enemy is made from the first asset at level 1; its strength then comes from
        // BuffData and its appearance from the icon of a randomly chosen asset.
        SrcFramework::GameEntity* enemy = spawner.GenerateEntity(monsters.front(), i, false, 1);
        if (enemy == nullptr) continue;
        // Each enemy's factor comes from a generator of its own, seeded from the game's random so that a
        // seed replays the tower.
        std::mt19937 own(static_cast<uint32_t>(random.Range(0, std::numeric_limits<int32_t>::max())));
        // The + 1 makes kMaxFactor itself reachable. The factor is a percentage: an r of 110 would
        // multiply the tier's stats by 1.1.
        const int32_t r = kMinFactor + static_cast<int32_t>(own() % (kMaxFactor - kMinFactor + 1));
        enemy->BuffData = m_Numeric * (static_cast<float>(r) / 100.0f);
        // Set up at level 1, the enemy would start far below its new total: HP and bar are refilled.
        enemy->HP = enemy->TotalData().MaxHP;
        if (enemy->bar_Hp) {
            enemy->bar_Hp->SetMaxValue(static_cast<float>(enemy->HP));
            enemy->bar_Hp->SetValue(static_cast<float>(enemy->HP));
        }
        const auto& look =
            monsters[static_cast<size_t>(random.Range(0, static_cast<int32_t>(monsters.size())))];
        if (enemy->roleSprite) enemy->roleSprite->sprite = look->Icon;
        platform::Console::Log(fmt::format("怪物{0}攻击力:{1}", i, enemy->TotalData().ATK));
        PutInFirstEmpty(SrcFramework::GameManager::I()->enemy, enemy);
    }
}

void UndergroundLevel::AfterStart() {
    // The coroutine's frame keeps the shared pointer, so isEnd and startTime stay valid across its
    // waits.
    StartTimer(shared_from_this()).Forget();
}

platform::Task<> UndergroundLevel::StartTimer(std::shared_ptr<BaseLevel> self) {
    (void)self;
    startTime = 0;
    while (!isEnd) {
        auto second = platform::Delay(1);
        co_await second;
        // The battle may end during the one-second wait; without this second check a finished
        // battle could still get a new countdown line or the time-out dialog.
        if (isEnd) break;
        ++startTime;
        const std::string line = fmt::format("剩余时间{0}秒", kTimeLimit - startTime);
        if (auto* hud =
                dynamic_cast<ILevelHud*>(SrcFramework::Runtime::Component::UIComponent::GetPanel("UI_Game")))
            hud->ShowLevelName(line);
        platform::Console::Log(line);
        // After n waits the line shows kTimeLimit - n, so it reads 0 in the same pass that opens
        // the dialog and leaves the loop.
        if (startTime >= kTimeLimit) {
            PopMessageMananger::I()->ShowDialog(kTimeOutText, "", &BackToLobby, {});
            break;
        }
    }
}

platform::Task<> UndergroundLevel::EndBattle() {
    RequestPars pars{platform::Boxed::From(tierNumber)};
    std::optional<Net::Share::RPCModel> reply = co_await LevelRewards::Ask(
        ProtoType::ReqUndergroundLevelReward, std::move(pars), "发生未知错误, 结算失败!", true);
    if (!reply) co_return;
    LevelRewards::IntMap props;
    if (!LevelRewards::Read(*reply, nullptr, &props)) co_return;
    const auto& player = Global::player();
    // The ticket is spent only here, after the reply was accepted and its props were read; the
    // earlier returns leave it with the player.
    player->RemoveProp(kTicket, 1);
    auto arg = std::make_shared<UIWinArg>();
    arg->GetCoins = tierNumber * kCoinsPerTier;
    arg->GetDiamonds = tierNumber * kDiamondsPerTier;
    arg->GetExpballs = tierNumber * kExpballsPerTier;
    arg->Props = std::move(props);
    arg->Type = WinType::Underground;
    OpenResult(arg);
    // A win does not pass through BackToLobby, which resets the speed on the defeat road, so it is
    // reset here.
    platform::Engine::Current().Time().SetTimeScale(1);
    player->SetTier_num(player->Tier_num() + 1);
}

}  // namespace game
