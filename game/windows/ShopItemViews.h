#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/config/rows/Equip_Good.h"
#include "game/data/config/rows/EveryDay_Good.h"
#include "game/data/config/rows/Exchange.h"
#include "game/data/config/rows/Good.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The cells of the shop's four grids. Each is a copy of its grid's item template "Item" and links its
// widgets by their field names under its own object when it is created; SetData draws one row and
// replaces the listeners of the cell's button. Main thread only.

// A good of the equipment page: selecting it shows it in the page's detail panel.
class EquipGoodItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EquipGoodItemView";

    platform::Handle<platform::ui::Text> nameTmp;
    platform::Handle<platform::ui::Button> buyBtn;
    platform::Handle<platform::ui::Image> icon_Img;

    void SetData(const cfg::Equip_Good& good);

protected:
    void OnCreate() override;
};

// A good of the daily page at `index` of the day's list; a bought one shows its mark.
class EverydayItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EverydayItemView";

    platform::Handle<platform::ui::Text> coinTmp, nameTmp;
    platform::Handle<platform::ui::Button> buyBtn;
    platform::Handle<platform::ui::Image> icon_Img, currency_Img;
    platform::Handle<platform::SceneObject> hasBuyObj;

    void SetData(const cfg::EveryDay_Good& good, bool hasBuy, int32_t index);

protected:
    void OnCreate() override;
};

// A good of the exchange page.
class ExchangeItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ExchangeItemView";

    platform::Handle<platform::ui::Text> coinTmp;
    platform::Handle<platform::ui::Button> buyBtn;
    platform::Handle<platform::ui::Image> icon_Img, currency_Img;

    void SetData(const cfg::Exchange& row);

protected:
    void OnCreate() override;
};

// A good of the prop page.
class GoodItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "GoodItemView";

    platform::Handle<platform::ui::Text> coinTmp, nameTmp;
    platform::Handle<platform::ui::Button> buyBtn;
    platform::Handle<platform::ui::Image> icon_Img, currency_Img;

    void SetData(const cfg::Good& row);

protected:
    void OnCreate() override;
};

}  // namespace game
