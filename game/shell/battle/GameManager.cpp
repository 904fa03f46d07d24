/*
 * Runs the opening of a battle and strengthens the player side by its bonds. ReleaseSkill walks
 * the player slots, spaces the opening skills with waits and then lifts GamePause. AddFetter gets
 * one role count per bond from FetterLevel and feeds it through Scaled into the fighters' panel
 * stats. They share the player slots, and a handle that yields no fighter is skipped.
 */
#include "game/shell/battle/GameManager.h"

#include "game/shell/UIComponent.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/tasks/FrameAwaiters.h"

namespace SrcFramework {

namespace {

// The result is cut toward zero: 55 with 2 roles gives 55 * 1.04 = 57.2, so 57. With 0 roles the
// factor is 1.
int32_t Scaled(int32_t value, int32_t roles) {
    const float factor = static_cast<float>(roles) / 50.0f + 1.0f;
    return platform::FloatToInt<int32_t>(static_cast<float>(value) * factor);
}

}  // namespace

platform::Task<> GameManager::ReleaseSkill() {
    for (size_t i = 0; i < player.size(); ++i) {
        // Resolved afresh on each pass, because a fighter can be destroyed during the wait after
        // an earlier skill.
        GameEntity* fighter = player[i].Get();
        if (fighter == nullptr) continue;
        fighter->ReleaseSkill(0);
        co_await platform::Delay(kOpeningStep);
    }
    co_await platform::NextFrame();
    GamePause = false;
}

void GameManager::OnStart() {
    if (openLoginOnStart) Runtime::Component::UIComponent::OpenUI("UI_Login", UI::UILayerType::Middle);
}

int32_t GameManager::FetterLevel(int32_t bond) const {
    int32_t count = 0;
    for (const auto& slot : player) {
        const GameEntity* fighter = slot.Get();
        if (fighter == nullptr) continue;
        const auto* role = dynamic_cast<const RoleEntityData*>(fighter->dataConfig.get());
        // The bond is tested as a bit mask, so a role with several bond bits counts toward each of
        // them. Fighters whose data asset is no RoleEntityData are left out.
        if (role != nullptr && (static_cast<int32_t>(role->fetterType) & bond) != 0) ++count;
    }
    return count;
}

// Scales PanelData in place, so a second call on the same fighters would compound the bonus.
// CritRate is left as it is.
void GameManager::AddFetter() {
    const int32_t blood = FetterLevel(static_cast<int32_t>(FetterType::血契));
    const int32_t fire = FetterLevel(static_cast<int32_t>(FetterType::火焰));
    const int32_t wall = FetterLevel(static_cast<int32_t>(FetterType::铁壁));
    const int32_t aim = FetterLevel(static_cast<int32_t>(FetterType::精准));
    const int32_t speed = FetterLevel(static_cast<int32_t>(FetterType::神速));
    const int32_t rage = FetterLevel(static_cast<int32_t>(FetterType::暴怒));
    for (const auto& slot : player) {
        GameEntity* fighter = slot.Get();
        if (fighter == nullptr) continue;
        NumericalBase& panel = fighter->PanelData;
        panel.MaxHP = Scaled(panel.MaxHP, blood);
        panel.ATK = Scaled(panel.ATK, fire);
        panel.Defence = Scaled(panel.Defence, wall);
        panel.ArmorPenetration = Scaled(panel.ArmorPenetration, aim);
        panel.ActionSpeed = Scaled(panel.ActionSpeed, speed);
        panel.CriticalDamage = Scaled(panel.CriticalDamage, rage);
        // The bonus comes after set-up: without a refill the raised MaxHP would start part empty.
        fighter->HP = fighter->TotalData().MaxHP;
        if (fighter->bar_Hp) {
            fighter->bar_Hp->SetMaxValue(static_cast<float>(fighter->HP));
            fighter->bar_Hp->SetValue(static_cast<float>(fighter->HP));
        }
    }
}

}  // namespace SrcFramework
