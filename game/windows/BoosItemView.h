#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/config/rows/Boos.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class UI_Boos;

// One boss cell of the boss window's grid: the boss's image, name and level; its button selects the
// boss in the window. Main thread only.
class BoosItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "BoosItemView";

    platform::Handle<platform::ui::Image> BoosIcon;
    platform::Handle<platform::ui::Text> NameText, LevelText;
    platform::Handle<platform::ui::Button> SelectBtn;
    std::shared_ptr<const cfg::Boos> data;
    platform::Handle<UI_Boos> ui;

    // The cell shows row `index` of the boss table (file order) and selects it in `window`.
    void SetData(int32_t index, UI_Boos& window);
    // Finds the widgets among the cell's children ("BoosIcon", "NameText", "LevelText", "SelectBtn").
    void Bind();

protected:
    void OnCreate() override;
};

// One reward icon of the boss window: the icon of the entry's kind (coins, diamonds, exp balls or a
// prop); the amount is not shown.
class BoosRewardItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "BoosRewardItemView";

    platform::Handle<platform::ui::Image> RewardIcon;

    // `rewardStr` is a "kind_amount" entry of a boss row's RewardList.
    void SetData(const std::string& rewardStr);
    // Finds the icon: the image on the cell itself.
    void Bind();
};

}  // namespace game
