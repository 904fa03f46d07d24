/*
 * Lists the tower tiers as cells and starts a tier's level from its button. RefreshUI makes the
 * cells and passes each one just its tier number; SetData then reads the player's progress itself
 * to choose the label. The click handler asks BossLookups for a ticket before it hands the tier to
 * LevelStarts.
 */
#include "game/windows/UI_Underground.h"

#include <fmt/format.h>

#include "framework/base/helpers/ArrayExtend.h"
#include "game/shell/Global.h"
#include "game/windows/BossLookups.h"
#include "game/windows/LevelStarts.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

constexpr platform::Color kPassed{0, 1, 0, 1};

}  // namespace

void UI_Underground::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    RefreshUI();
}

void UI_Underground::RefreshUI() {
    // Tested before the clearing: without a player the cells already there stay.
    if (!TierOri || !TierPrefab || Global::player() == nullptr) return;
    ArrayExtend::ClearChildObjects(*TierOri);
    auto& engine = platform::Engine::Current();
    // A Tier_num of 3 gives cells 1, 2 and 3; 0 gives none.
    const int32_t reached = Global::player()->Tier_num();
    for (int32_t tier = 1; tier <= reached; ++tier) {
        platform::SceneObject& cell = engine.Instantiate(TierPrefab->GetSceneObject(), TierOri.Get());
        cell.SetActive(true);
        if (auto* item = cell.GetComponent<TierItem>()) item->SetData(tier);
    }
}

void TierItem::Bind() {
    LockText = parts::Find<platform::ui::Text>(GetSceneObject(), "LockText");
    NameText = parts::Find<platform::ui::Text>(GetSceneObject(), "NameText");
    ClickBtn = parts::Find<platform::ui::Button>(GetSceneObject(), "ClickBtn");
}

void TierItem::SetData(int32_t tierNumber) {
    Bind();
    if (NameText) NameText->text = fmt::format("地下{0}层", tierNumber);
    // The highest tier reached is still open: with Tier_num 3, tiers 1 and 2 are passed and 3 is
    // not.
    const bool passed = Global::player() != nullptr && tierNumber < Global::player()->Tier_num();
    if (LockText) {
        LockText->text = passed ? "已通过" : "未通关";
        LockText->color = passed ? kPassed : platform::Color::Red();
    }
    if (!ClickBtn) return;
    // A second SetData on the same cell would otherwise add a second listener, and one click would
    // start two levels.
    ClickBtn->onClick.RemoveAllListeners();
    ClickBtn->onClick.AddListener([tierNumber] {
        if (!BossLookups::Holds(BossLookups::kTowerTicket, 1)) {
            BossLookups::Toast(BossLookups::kNoMaterial);
            return;
        }
        LevelStarts::Tower(tierNumber);
    });
}

}  // namespace game
