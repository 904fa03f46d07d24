/*
 * Builds the object tree of the bag window in code and registers its builder under the window's
 * template name. BuildBag creates the window component, the tabs and their pages, and links the
 * parts to the components' handles, while the smaller builders make the cell templates and the
 * page contents. Child names are a contract: cells find their parts by name, so a renamed child
 * must be renamed in the code that looks it up.
 */
#include "game/windows/BagTemplates.h"

#include <string>

#include "game/windows/Bag_EquipItem.h"
#include "game/windows/Bag_HoleItem.h"
#include "game/windows/PropTemplates.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Bag.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using parts::Child;
using parts::Widget;
using platform::SceneObject;
namespace ui = platform::ui;

constexpr int32_t kColumns = 5;

// A tab's scroll grid "View" under `tab` with one cell template.
ui::ScrollGrid& TabGrid(SceneObject& tab, SceneObject& (*buildTemplate)(SceneObject&)) {
    // The cell template is built beneath the grid's own object and handed to the grid, which then
    // lays its cells out in five columns.
    auto& grid = Widget<ui::ScrollGrid>(tab, "View");
    grid.AddItemTemplate(buildTemplate(grid.GetSceneObject()));
    grid.SetFixedGroupCount(ui::FixedGroupKind::Columns, kColumns);
    return grid;
}

// Bag_EquipItem::OnCreate looks for "Icon", "LockOBJ" and "GemObj" and for a button on the cell
// itself, so the component is added after them. Both markers start hidden, and SetData switches
// them for each item.
SceneObject& BuildEquipCell(SceneObject& parent) {
    SceneObject& cell = Child(parent, "EquipGrid");
    cell.AddComponent<ui::Image>();
    cell.AddComponent<ui::Button>();
    Widget<ui::Image>(cell, "Icon");
    Child(cell, "LockOBJ").SetActive(false);
    Child(cell, "GemObj").SetActive(false);
    cell.AddComponent<Bag_EquipItem>();
    return cell;
}

// The name comes from the selection panel's constant, so the panel and its template cannot drift
// apart.
SceneObject& BuildGemCell(SceneObject& parent) {
    SceneObject& cell = Child(parent, std::string(View_Bag_GemSelect::kCellTemplate));
    cell.AddComponent<ui::Button>();
    Widget<ui::Image>(cell, "Img_icon");
    Widget<ui::Text>(cell, "Tex_Num");
    return cell;
}

// Built in the look of a closed socket, with Go_Lock showing and the text "未开启";
// Bag_HoleItem::SetData relies on this, as it changes no visuals for a closed socket.
SceneObject& BuildHoleCell(SceneObject& parent) {
    SceneObject& cell = Child(parent, "HoleItem");
    cell.SetActive(false);
    cell.AddComponent<ui::Button>();
    Child(cell, "Go_Lock");
    Widget<ui::Text>(cell, "Tex_Msg").text = "未开启";
    Widget<ui::Image>(cell, "Img_icon");
    cell.AddComponent<Bag_HoleItem>();
    return cell;
}

void BuildEquipTab(SceneObject& tab, View_Bag_Equip& view) {
    auto& dropdown = Widget<ui::Dropdown>(tab, "equip_Dropdown");
    // Order matters to whoever reads the selection by position: 0 is everything, 1 to 9 are kinds
    // of equipment and 10 to 14 are colours. An entry inserted in the middle shifts all later
    // ones.
    dropdown.options = {"全部", "刺客武器", "奶妈武器", "战士武器", "弓兵武器", "副武器", "上衣", "鞋子",
                        "项链", "戒指",     "白",       "绿",       "蓝",       "橙",     "红"};
    view.equip_Dropdown = dropdown;
    view.View = TabGrid(tab, BuildEquipCell);
    SceneObject& info = Child(tab, "Info");
    view.Img_iconFrame = Widget<ui::Image>(info, "Img_iconFrame");
    view.Img_icon = Widget<ui::Image>(info, "Img_icon");
    view.Tex_Quality = Widget<ui::Text>(info, "Tex_Quality");
    view.Tex_Name = Widget<ui::Text>(info, "Tex_Name");
    view.Tex_EquipNum = Widget<ui::Text>(tab, "Tex_EquipNum");
    // The template sits beside "HolesOri" and not inside it, so it is not among that object's
    // children.
    view.holeTemplate = BuildHoleCell(info);
    view.HolesOri = Child(info, "HolesOri");
}

void BuildGemSelect(SceneObject& root, View_Bag_GemSelect& panel) {
    panel.View = TabGrid(root, BuildGemCell);
    panel.Btn_Inlay = Widget<ui::Button>(root, "Btn_Inlay");
    panel.current_Icon = Widget<ui::Image>(root, "current_Icon");
    panel.Tex_SelectName = Widget<ui::Text>(root, "Tex_SelectName");
}

void BuildBag(SceneObject& root) {
    auto& window = root.AddComponent<UI_Bag>();
    SceneObject& tabs = Child(root, "Tabs");
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    window._uiTogGroup = group;
    SceneObject& views = Child(root, "Views");
    // The position ties each tab to its page, and the code below picks pages by number: 0 must
    // stay the equipment page, 1 props, 2 gems and 3 runes.
    const char* names[] = {"Equip", "Prop", "Gem", "Rune"};
    std::vector<SceneObject*> pages;
    for (const char* name : names) pages.push_back(&Child(views, std::string("View_Bag_") + name));
    auto& equip = pages[0]->AddComponent<View_Bag_Equip>();
    BuildEquipTab(*pages[0], equip);
    window._View_Bag_Equip = equip;
    auto& props = pages[1]->AddComponent<View_Bag_Prop>();
    props.View = TabGrid(*pages[1], BuildPropGridSlot);
    window._View_Bag_Prop = props;
    auto& gems = pages[2]->AddComponent<View_Bag_Gem>();
    gems.View = TabGrid(*pages[2], BuildPropGridSlot);
    window._View_Bag_Gem = gems;
    pages[3]->AddComponent<View_Bag_Rune>();
    for (size_t i = 0; i < pages.size(); ++i) {
        auto& toggle = Widget<ui::Toggle>(tabs, std::string("Tab_") + names[i]);
        // Sets the starting state without raising onValueChanged, so the page's visibility is set
        // by hand below: i = 0 is on and shown, 1 to 3 are off and hidden.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        pages[i]->SetActive(i == 0);
        // Captured by value, since the listener outlives this loop and the pages vector.
        platform::Handle<SceneObject> page(pages[i]);
        toggle.onValueChanged.AddListener([page](bool on) {
            if (SceneObject* shown = page.Get()) shown->SetActive(on);
        });
    }
    // Placed under the root and given no tab, so no toggle shows it; an empty socket opens it
    // through OpenPanel.
    SceneObject& select = Child(root, "View_Bag_GemSelect");
    select.SetActive(false);
    auto& panel = select.AddComponent<View_Bag_GemSelect>();
    BuildGemSelect(select, panel);
    window._View_Bag_GemSelect = panel;
}

}  // namespace

void RegisterBagTemplates(platform::Resources& resources) {
    resources.RegisterTemplate("UI/UI_Bag", BuildBag);
}

}  // namespace game
