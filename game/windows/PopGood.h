#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/records/ShopType.h"
#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The shop's buy popup: a good's title, text and icon, a count slider (hidden for daily goods, which
// sell one bundle) and the buy button, which checks the unit price against the currency held and
// hands the purchase to the shop manager. It lives in the shop window's template; its object is the
// popup. Main thread only.
class PopGood final : public SrcFramework::SrcMonoSingleton<PopGood> {
public:
    static constexpr std::string_view kFullTypeName = "PopGood";
    using TextRef = platform::Handle<platform::ui::Text>;

    TextRef title_tmp, des_tmp, num_slider_value_tmp;
    platform::Handle<platform::ui::Slider> num_slider;
    platform::Handle<platform::ui::Button> buyBtn, cancelBtn;
    platform::Handle<platform::ui::Image> Icon;

    void OnInit() override;
    // Count 1, the slider shown, the popup shown.
    void Show();
    // The buy button's listeners removed, the popup hidden.
    void Hide();
    // Shows the good; the buy button then buys `good_id` of `type` (for a daily good its position in
    // the day's list) and, for a daily good, shows `hasBuyObj` at once.
    void ShowGoodMsg(ShopType type, int32_t priceType, int32_t price, int32_t good_id,
                     const std::string& title, const std::string& des,
                     std::shared_ptr<const platform::Sprite> icon, bool activeBar,
                     platform::Handle<platform::SceneObject> hasBuyObj);

    static std::string CountText(float value);

private:
    void Buy(ShopType type, int32_t priceType, int32_t price, int32_t good_id,
             const platform::Handle<platform::SceneObject>& hasBuyObj);
};

}  // namespace game
