/*
 * Builds the shop window's object tree in code and links its components to their widgets.
 * Registration hands over BuildShop, which creates the header, the tabs and the empty pages, then
 * has one builder per page fill the page it finds by name, and adds the buy popup last. Each tab's
 * listener switches the active state of its own page, and one toggle group holds all the tabs.
 * Names are a contract here: the cells look up their widgets by the names given to the template's
 * children.
 */
#include "game/windows/ShopTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "game/windows/EquipPage.h"
#include "game/windows/EveryDayPage.h"
#include "game/windows/PopGood.h"
#include "game/windows/ShopItemViews.h"
#include "game/windows/ShopPages.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Shop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace game {
namespace {

using parts::Child;
using parts::Widget;
using platform::SceneObject;
namespace ui = platform::ui;

// The popup's count slider.
constexpr float kMostUnits = 99;

// A page's grid with its item template "Item" carrying `Cell`; `widgets` names the template's labels,
// buttons and images (by the cell's field names) and `objects` its plain child objects.
template <class Cell>
ui::ScrollGrid& Grid(SceneObject& page, std::string name, const std::vector<std::string>& labels,
                     const std::vector<std::string>& images, const std::vector<std::string>& objects = {}) {
    auto& grid = Widget<ui::ScrollGrid>(page, std::move(name));
    SceneObject& item = Child(grid.GetSceneObject(), "Item");
    // The cell's handles are not assigned here, unlike the pages' fields. Its OnCreate finds the
    // widgets by the names created below, so a rename has to be made in both places.
    item.AddComponent<Cell>();
    for (const auto& label : labels) Widget<ui::Text>(item, label);
    // Not part of the lists, because all four cell kinds have their button under this name.
    Widget<ui::Button>(item, "buyBtn");
    for (const auto& image : images) Widget<ui::Image>(item, image);
    // Plain objects start hidden. The daily cell's hasBuyObj is shown by SetData once its good is
    // bought.
    for (const auto& object : objects) Child(item, object).SetActive(false);
    // Registered once its children are in place; InitRowGrid later asks the grid for it by the
    // name "Item".
    grid.AddItemTemplate(item);
    return grid;
}

void BuildEveryDayPage(SceneObject& page, UI_Shop& w) {
    auto& p = page.AddComponent<EveryDayPage>();
    p.everyday_grid_view = Grid<EverydayItemView>(page, "everyday_grid_view", {"coinTmp", "nameTmp"},
                                                  {"icon_Img", "currency_Img"}, {"hasBuyObj"});
    p.refresh_good_btn = Widget<ui::Button>(page, "refresh_good_btn");
    p.refresh_time_tmp = Widget<ui::Text>(page, "refresh_time_tmp");
    w.everydayPage = p;
}

void BuildEquipPage(SceneObject& page, UI_Shop& w) {
    auto& p = page.AddComponent<EquipPage>();
    p.good_grid_view = Grid<EquipGoodItemView>(page, "good_grid_view", {"nameTmp"}, {"icon_Img"});
    SceneObject& detail = Child(page, "Detail");
    p.Icon = Widget<ui::Image>(detail, "Icon");
    // Each entry pairs a field's address with its child name, so the loop creates a label and
    // links it in one step. A further label needs only another pair.
    const std::pair<EquipPage::TextRef*, const char*> labels[] = {
        {&p.Name_Tmp, "Name_Tmp"},         {&p.ReqLevel_Tmp, "ReqLevel_Tmp"},
        {&p.Career_Tmp, "Career_Tmp"},     {&p.Quality_Tmp, "Quality_Tmp"},
        {&p.BaseProp_Tmp, "BaseProp_Tmp"}, {&p.BasePropValue_Tmp, "BasePropValue_Tmp"},
    };
    for (const auto& [field, name] : labels) *field = Widget<ui::Text>(detail, name);
    p.ConsumeOri = Child(detail, "ConsumeOri");
    // The cost entry is an image with its count label as a child. It starts hidden, and the page's
    // handle points to the image, not to the label.
    auto& cost = Widget<ui::Image>(detail, "ConsumeItem");
    Widget<ui::Text>(cost.GetSceneObject(), "CountText");
    cost.GetSceneObject().SetActive(false);
    p.ConsumeItem = cost;
    p.BuyButton = Widget<ui::Button>(detail, "BuyButton");
    // A click on an equipment cell reaches the page through this handle; without it, selecting a
    // good would do nothing.
    w.equipPage = p;
}

// Takes no UI_Shop, as BuildPropPage does not either: these two pages are not linked to a field of
// the window.
void BuildExchangePage(SceneObject& page) {
    page.AddComponent<ExchangePage>().exchange_grid_view =
        Grid<ExchangeItemView>(page, "exchange_grid_view", {"coinTmp"}, {"icon_Img", "currency_Img"});
}

void BuildPropPage(SceneObject& page) {
    page.AddComponent<PropPage>().good_grid_view =
        Grid<GoodItemView>(page, "good_grid_view", {"coinTmp", "nameTmp"}, {"icon_Img", "currency_Img"});
}

void BuildPopGood(SceneObject& root) {
    SceneObject& object = Child(root, "PopGood");
    // Deactivated before PopGood is added, so the component joins an object that is already
    // hidden.
    object.SetActive(false);
    auto& pop = object.AddComponent<PopGood>();
    pop.title_tmp = Widget<ui::Text>(object, "title_tmp");
    pop.des_tmp = Widget<ui::Text>(object, "des_tmp");
    pop.num_slider_value_tmp = Widget<ui::Text>(object, "num_slider_value_tmp");
    auto& slider = Widget<ui::Slider>(object, "num_slider");
    // Whole steps from 1 to 99, so the slider stands for neither zero units nor a part of one.
    slider.SetMinValue(1);
    slider.SetMaxValue(kMostUnits);
    slider.SetWholeNumbers(true);
    pop.num_slider = slider;
    pop.buyBtn = Widget<ui::Button>(object, "buyBtn");
    pop.cancelBtn = Widget<ui::Button>(object, "cancelBtn");
    pop.Icon = Widget<ui::Image>(object, "Icon");
}

void BuildShop(SceneObject& root) {
    auto& w = root.AddComponent<UI_Shop>();
    SceneObject& header = Child(root, "Header");
    w.CoinTmp = Widget<ui::Text>(header, "CoinTmp");
    w.DiamondTmp = Widget<ui::Text>(header, "DiamondTmp");
    w.CoinAddBtn = Widget<ui::Button>(header, "CoinAddBtn");
    w.DiamondAddBtn = Widget<ui::Button>(header, "DiamondAddBtn");

    SceneObject& tabs = Child(root, "Tabs");
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    SceneObject& pages = Child(root, "Pages");
    // The first pair is the page the shop starts on, and its toggle becomes the window's default.
    // To start on another page, move its pair to the front.
    const std::pair<const char*, const char*> kinds[] = {
        {"Tab_EveryDay", "EveryDayPage"},
        {"Tab_Equip", "EquipPage"},
        {"Tab_Exchange", "ExchangePage"},
        {"Tab_Prop", "PropPage"},
    };
    for (const auto& [tabName, pageName] : kinds) {
        auto& toggle = Widget<ui::Toggle>(tabs, tabName);
        SceneObject& page = Child(pages, pageName);
        // Compares pointers, not characters. On the first pass pageName is the very pointer held
        // in kinds[0]; the other three names are different literals, so the test is false for
        // them.
        const bool first = pageName == kinds[0].second;
        // Set without a notification and before the toggle joins the group; the page's matching
        // active state is set directly below instead of through a listener.
        toggle.SetIsOnWithoutNotify(first);
        toggle.SetGroup(&group);
        page.SetActive(first);
        // The listener keeps a handle rather than the local reference, and does nothing when the
        // handle no longer leads to an object.
        platform::Handle<SceneObject> shown(page);
        toggle.onValueChanged.AddListener([shown](bool on) {
            if (SceneObject* object = shown.Get()) object->SetActive(on);
        });
        if (first) w.default_toggle = toggle;
    }
    // These names must equal the page names in `kinds`, because the result of FindChild is
    // dereferenced at once.
    BuildEveryDayPage(*pages.FindChild("EveryDayPage"), w);
    BuildEquipPage(*pages.FindChild("EquipPage"), w);
    BuildExchangePage(*pages.FindChild("ExchangePage"));
    BuildPropPage(*pages.FindChild("PropPage"));
    BuildPopGood(root);
}

}  // namespace

void RegisterShopTemplates(platform::Resources& resources) {
    parts::Register<UI_Shop>(resources, BuildShop);
}

}  // namespace game
