#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/data/config/rows/Boos.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace game {

class BoosRewardItemView;

// The boss window: one cell per row of the boss table, the selected boss with its entry material and
// its reward icons, the challenge button and the sweep panel (SweepView, a child of the window). The
// first row is selected at creation and the last selected row stays selected while the window exists.
// A boss can be fought whenever its entry material is held; the level takes the material after a
// victory. Main thread only.
class UI_Boos final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Boos";
    // The grid item template of a boss cell.
    static constexpr std::string_view kItemTemplate = "BoosItem";

    platform::Handle<platform::ui::ScrollGrid> BoosList;
    platform::Handle<platform::SceneObject> RewardOri;
    platform::Handle<BoosRewardItemView> RewardPrefab;
    platform::Handle<platform::ui::Image> BoosIcon;
    platform::Handle<platform::ui::Image> ReqPropIcon;
    // Its text is the template's; only its colour follows the material held.
    platform::Handle<platform::ui::Text> ReqPropText;
    platform::Handle<platform::ui::Button> ChallengeBtn;
    // The selected boss row; null only while the boss table is empty.
    std::shared_ptr<const cfg::Boos> current_data;

    void OnInit() override;
    platform::SceneObject* OnGetBoosItem(platform::ui::ScrollGrid& view, int32_t index, int32_t row,
                                         int32_t col);
    // The boss image of the selected row.
    void RefreshMiddleUI(const cfg::Boos& data);
    // The entry material's icon and colour, and one reward icon per RewardList entry.
    void RefreshRewardList(const cfg::Boos& data);
    void OnChallengeBtnClick();
    // Makes `data` the selection and redraws the middle and the rewards.
    void Select(const std::shared_ptr<const cfg::Boos>& data);
};

}  // namespace game
