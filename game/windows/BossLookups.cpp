/*
 * Answers small questions about the game state for several windows: icons come from a linear
 * search of the boss assets, prop counts from the player's record, and toasts go to the message
 * manager.
 */
#include "game/windows/BossLookups.h"

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/EntityData.h"

namespace game {

std::shared_ptr<const platform::Sprite> BossLookups::BossIcon(int32_t bossId) {
    // Null entries are skipped, and the first asset with the id wins.
    for (const auto& asset : RoleManager::I()->allBoos)
        if (asset != nullptr && asset->EntityId == bossId) return asset->Icon;
    return nullptr;
}

int32_t BossLookups::HeldProps(int32_t pid) {
    const auto& player = Global::player();
    if (player == nullptr) return 0;
    std::shared_ptr<Ashgrove::PropData> stack;
    // A prop without an entry, or with a null one, counts as zero.
    if (!player->props_data.TryGetValue(pid, stack) || stack == nullptr) return 0;
    return stack->Count();
}

bool BossLookups::Holds(int32_t pid, int32_t count) {
    return Global::player() != nullptr && Global::player()->isPropEnough(pid, count);
}

void BossLookups::Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

}  // namespace game
