#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/base/component/SingleCase.h"
#include "game/data/config/rows/Prop.h"
#include "game/data/records/Records.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The prop popup: a stack's name, description and sale price for the count on the slider; the use
// button (request 308; 80 fragments compose a role, gems go three at a time) and the sale button
// (request 301). On success the spent props leave the record through RemoveProp; everything else comes
// with the server's pushes. Shown by the prop cells (Show), hidden as a whole (SingleCase Hide). The
// button listeners live only while it is shown. Main thread only.
class PopProp final : public Net::Component::SingleCase<PopProp> {
public:
    static constexpr std::string_view kFullTypeName = "PopProp";

    platform::Handle<platform::ui::Image> PropIcon;
    platform::Handle<platform::ui::Text> NameTmp, PriceTmp, DescTmp, CountTmp;
    // The caption of the use button.
    platform::Handle<platform::ui::Text> UseTmp;
    platform::Handle<platform::ui::Button> UseBtn, SellBtn;
    platform::Handle<platform::ui::Slider> CountBar;
    int32_t useCount = 0;
    std::shared_ptr<const cfg::Prop> propConfig;

    // Role fragments: the fragment of role r is prop r; this many compose the role.
    static constexpr int32_t kFirstFragment = 1000;
    static constexpr int32_t kLastFragment = 1031;
    static constexpr int32_t kFragmentsPerRole = 80;
    // Gems are composed this many at a time.
    static constexpr int32_t kGemsPerUse = 3;
    static constexpr int32_t kGemType = 2;

    // Shows the popup on a stack with the count 1.
    void Show(const std::shared_ptr<Ashgrove::PropData>& propData);
    // Tests the count and the kind, starts request 308 and hides the popup.
    void UseProp(int32_t propID, int32_t count);
    // Starts request 301 and returns at once; the popup hides when the answer comes.
    void SellProp(int32_t propID, int32_t count);
    // Request 308; starts and returns at once. `isRole` is not read.
    static void ReqUseProp(int32_t propID, int32_t count, bool isRole = false);
    // Whether the player's stack of `propID` holds at least `count`; otherwise the toast "道具数量不足!".
    static bool isPropEnough(int32_t propID, int32_t count);

    static bool IsFragment(int32_t propID) { return propID >= kFirstFragment && propID <= kLastFragment; }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void ShowCount();
    static platform::Task<> SendUse(int32_t propID, int32_t count);
    static platform::Task<> SendSale(int32_t propID, int32_t count);
};

}  // namespace game
