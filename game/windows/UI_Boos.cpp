/*
 * Keeps one boss row selected and draws everything from it. Creation picks the first table row,
 * fills the grid through a callback and draws the selection; Select swaps the row and draws again.
 * The challenge button reads the same row, so it starts the boss last selected.
 */
#include "game/windows/UI_Boos.h"

#include "framework/base/helpers/ArrayExtend.h"
#include "game/shell/Global.h"
#include "game/windows/BoosItemView.h"
#include "game/windows/BossLookups.h"
#include "game/windows/LevelStarts.h"
#include "platform/engine/Engine.h"

namespace game {

void UI_Boos::OnInit() {
    UIBase::OnInit();
    if (ChallengeBtn) ChallengeBtn->onClick.AddListener([this] { OnChallengeBtnClick(); });
    const auto& rows = Global::tables().TBBoos.DataList();
    if (!rows.empty()) current_data = rows.front();
    if (BoosList) {
        // The grid keeps the callback, so it captures a handle instead of `this`; once the window
        // is gone it returns no cell.
        platform::Handle<UI_Boos> self(this);
        BoosList->Init(static_cast<int32_t>(rows.size()),
                       [self](platform::ui::ScrollGrid& view, int32_t index, int32_t row,
                              int32_t col) -> platform::SceneObject* {
                           UI_Boos* window = self.Get();
                           return window != nullptr ? window->OnGetBoosItem(view, index, row, col) : nullptr;
                       });
    }
    if (current_data) {
        RefreshMiddleUI(*current_data);
        RefreshRewardList(*current_data);
    }
}

platform::SceneObject* UI_Boos::OnGetBoosItem(platform::ui::ScrollGrid& view, int32_t index, int32_t,
                                              int32_t) {
    if (index < 0) return nullptr;
    platform::SceneObject& item = view.NewItem(kItemTemplate);
    if (auto* cell = item.GetComponent<BoosItemView>()) cell->SetData(index, *this);
    return &item;
}

void UI_Boos::RefreshMiddleUI(const cfg::Boos& data) {
    if (BoosIcon) BoosIcon->sprite = BossLookups::BossIcon(data.ID());
}

void UI_Boos::RefreshRewardList(const cfg::Boos& data) {
    if (ReqPropIcon) ReqPropIcon->sprite = Global::I()->PropIcon(data.ReqMatSpriteName());
    // One unit of the material is enough for white; holding none gives red.
    if (ReqPropText)
        ReqPropText->color =
            BossLookups::Holds(data.ReqMatID(), 1) ? platform::Color::White() : platform::Color::Red();
    if (!RewardOri || !RewardPrefab) return;
    // The old icons go first, otherwise each selection would append its rewards to those of the
    // boss before.
    ArrayExtend::ClearChildObjects(*RewardOri);
    auto& engine = platform::Engine::Current();
    for (const std::string& entry : data.RewardList()) {
        platform::SceneObject& icon = engine.Instantiate(RewardPrefab->GetSceneObject(), RewardOri.Get());
        // A copy takes over the template's active state, so it is switched on explicitly.
        icon.SetActive(true);
        if (auto* view = icon.GetComponent<BoosRewardItemView>()) view->SetData(entry);
    }
}

void UI_Boos::OnChallengeBtnClick() {
    if (!current_data) return;
    // Tested again at the click, because the amount held can change after the colour was drawn.
    if (!BossLookups::Holds(current_data->ReqMatID(), 1)) {
        BossLookups::Toast(BossLookups::kNoMaterial);
        return;
    }
    LevelStarts::Boss(current_data);
}

void UI_Boos::Select(const std::shared_ptr<const cfg::Boos>& data) {
    // A null row is ignored, so the previous selection and its picture stay.
    if (!data) return;
    current_data = data;
    RefreshMiddleUI(*data);
    RefreshRewardList(*data);
}

}  // namespace game
