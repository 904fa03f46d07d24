/*
 * Builds the object trees of the prop grid and the prop popup in code and links their widgets to
 * the components that use them. BuildPropGrid calls BuildPropGridSlot for its slot template, then
 * configures the manager. BuildPopProp stands apart and fills the popup's fields directly.
 */
#include "game/windows/PropTemplates.h"

#include <string>

#include "game/windows/PopProp.h"
#include "game/windows/PropGrid.h"
#include "game/windows/PropGridMgr.h"
#include "game/windows/PropItemView.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ScrollGrid.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

using parts::Child;
using parts::Widget;

}  // namespace

SceneObject& BuildPropGridSlot(SceneObject& parent) {
    SceneObject& slot = Child(parent, "PropGrid");
    slot.SetActive(false);
    auto& grid = slot.AddComponent<PropGrid>();
    grid.gridType = SrcFramework::Grid::GridType::物品;
    SceneObject& cell = Child(slot, "Cell");
    cell.AddComponent<ui::Button>();
    // The child names come from PropItemView's own constants because BindParts searches by them; a
    // differing name would leave the icon or count unbound.
    Widget<ui::Image>(cell, std::string(PropItemView::kIcon));
    Widget<ui::Text>(cell, std::string(PropItemView::kNumber));
    // This link serves the template itself; FillPropSlot sets it again for every slot it fills.
    grid.gridItem = cell.AddComponent<PropItemView>();
    return slot;
}

PropGridMgr& BuildPropGrid(SceneObject& parent, int32_t generateNum, int32_t columns, bool autoGen) {
    SceneObject& holder = Child(parent, "PropGridMgr");
    auto& view = Widget<ui::ScrollGrid>(holder, "View");
    // The template slot is built beneath the view's object and then registered with the view,
    // before the manager is linked to it.
    view.AddItemTemplate(BuildPropGridSlot(view.GetSceneObject()));
    auto& manager = holder.AddComponent<PropGridMgr>();
    manager.view = view;
    manager.GenerateNum = generateNum;
    manager.gridFixedType = ui::FixedGroupKind::Columns;
    manager.RowOrColumeCount = columns;
    manager.AutoGen = autoGen;
    return manager;
}

PopProp& BuildPopProp(SceneObject& parent) {
    SceneObject& root = Child(parent, "PopProp");
    root.SetActive(false);
    auto& popup = root.AddComponent<PopProp>();
    popup.PropIcon = Widget<ui::Image>(root, "PropIcon");
    popup.NameTmp = Widget<ui::Text>(root, "NameTmp");
    popup.PriceTmp = Widget<ui::Text>(root, "PriceTmp");
    popup.DescTmp = Widget<ui::Text>(root, "DescTmp");
    popup.CountTmp = Widget<ui::Text>(root, "CountTmp");
    auto& use = Widget<ui::Button>(root, "UseBtn");
    use.GetSceneObject().SetActive(false);
    popup.UseBtn = use;
    popup.UseTmp = Widget<ui::Text>(use.GetSceneObject(), "UseTmp");
    popup.SellBtn = Widget<ui::Button>(root, "SellBtn");
    auto& bar = Widget<ui::Slider>(root, "CountBar");
    bar.SetWholeNumbers(true);
    // With whole numbers and a minimum of 1, the count can be neither zero nor a fraction.
    bar.SetMinValue(1);
    popup.CountBar = bar;
    Widget<ui::Button>(root, "CloseBtn").onClick.AddListener([] {
        Net::Component::SingleCase<PopProp>::Hide(true);
    });
    return popup;
}

}  // namespace game
