/*
 * Builds the object trees of the equipment cell, the grid page and the detail popup in code. Each
 * builder makes children with fixed names, adds their widgets and returns the component its caller
 * works with. BuildEquipGridPage uses BuildEquipCell for the grid's template, and BuildPopEquip
 * fills two panels through BuildPopEquipPanel. In the cell, the panels and the popup, the
 * controlling component is added last, when the named children already exist.
 */
#include "game/windows/EquipTemplates.h"

#include <string>

#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

// A button with a text label child.
ui::Button& LabelledButton(SceneObject& parent, std::string name) {
    auto& button = parts::Widget<ui::Button>(parent, std::move(name));
    parts::Widget<ui::Text>(button.GetSceneObject(), "Text");
    return button;
}

void BuildPopEquipPanel(SceneObject& panel) {
    SceneObject& slot = parts::Child(panel, "Slot");
    slot.AddComponent<ui::Image>();
    parts::Widget<ui::Image>(slot, "Icon");
    for (const char* name :
         {"EquipName_Text", "EquipLevel_Text", "Score_Text", "EquipReqLevel_Text", "EquipReqCareer_Text",
          "EquipType_Text", "EquipProp 1_Text", "EquipProp 2_Text", "附加属性文本", "附加数值文本"})
        parts::Widget<ui::Text>(panel, name);
    // The six action buttons start inactive, so none shows until other code activates it.
    for (const char* name : {"Btn_分解", "Btn_锁定", "Btn_对比", "Btn_穿戴", "Btn_脱下", "Btn_提升"})
        LabelledButton(panel, name).GetSceneObject().SetActive(false);
    panel.AddComponent<PopEquipPanel>();
}

}  // namespace

void RegisterEquipTemplates(platform::Resources& resources) {
    (void)resources;
    EquipRequests::InstallHooks();
}

EquipItemView& BuildEquipCell(SceneObject& parent, const char* name) {
    SceneObject& slotObject = parts::Child(parent, name);
    // The view sits on this inner object, one level below the slot, so a caller that needs the
    // slot takes the parent of the returned view's object.
    SceneObject& cell = parts::Child(slotObject, "Item");
    cell.AddComponent<ui::Image>();
    cell.AddComponent<ui::Button>();
    parts::Widget<ui::Image>(cell, "Icon");
    parts::Widget<ui::Text>(cell, "Tex_Enhance").GetSceneObject().SetActive(false);
    parts::Child(cell, "LockOBJ").SetActive(false);
    parts::Child(cell, "GemObj").SetActive(false);
    auto& view = cell.AddComponent<EquipItemView>();
    slotObject.AddComponent<EquipGrid>();
    return view;
}

EquipGridMgr& BuildEquipGridPage(SceneObject& parent, int32_t generateNum, int32_t columns, bool autoGen) {
    SceneObject& page = parts::Child(parent, "EquipGridPage");
    page.AddComponent<EquipGridPage>();
    auto& dropdown = parts::Widget<ui::Dropdown>(page, "equip_Dropdown");
    // Position 0 is everything, 1 to 9 are kinds of equipment and 10 to 14 are quality colours.
    // Code that reads the chosen index depends on this order.
    dropdown.options = {"全部", "刺客武器", "奶妈武器", "战士武器", "弓兵武器", "副武器", "上衣", "鞋子",
                        "项链", "戒指",     "白",       "绿",       "蓝",       "橙",     "红"};
    SceneObject& gridObject = parts::Child(page, "EquipGrid_View");
    auto& grid = gridObject.AddComponent<ui::ScrollGrid>();
    // The returned view belongs to "Item"; its parent, the slot, is what the grid needs as the
    // template.
    grid.AddItemTemplate(*BuildEquipCell(gridObject).GetSceneObject().Parent());
    auto& manager = gridObject.AddComponent<EquipGridMgr>();
    // These fields are assigned after AddComponent returns, so nothing the manager does during
    // that call can rely on them.
    manager.equip_Dropdown = dropdown;
    manager.view = grid;
    manager.GenerateNum = generateNum;
    manager.gridFixedType = ui::FixedGroupKind::Columns;
    // With the fixed kind set to columns, this is the number of cells in a row: 20 cells at 5
    // columns make 4 rows.
    manager.RowOrColumeCount = columns;
    manager.AutoGen = autoGen;
    return manager;
}

Pop_Equip& BuildPopEquip(SceneObject& parent) {
    SceneObject& root = parts::Child(parent, "Pop_Equip");
    for (const char* name : {"EquipPanel 1", "EquipPanel 2"}) {
        SceneObject& panel = parts::Child(root, name);
        // Each panel is already inactive when PopEquipPanel is attached, whereas the root is still
        // active when Pop_Equip is.
        panel.SetActive(false);
        BuildPopEquipPanel(panel);
    }
    parts::Widget<ui::Button>(root, "CloseBtn");
    auto& popup = root.AddComponent<Pop_Equip>();
    root.SetActive(false);
    return popup;
}

}  // namespace game
