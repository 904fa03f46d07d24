#include "game/windows/EquipTemplates.h"

#include <string>

#include "game/shell/ShellTypeName.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Forge.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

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
    for (const char* name : {"Btn_分解", "Btn_锁定", "Btn_对比", "Btn_穿戴", "Btn_脱下", "Btn_提升"})
        LabelledButton(panel, name).GetSceneObject().SetActive(false);
    panel.AddComponent<PopEquipPanel>();
}

void BuildForgePage(SceneObject& root, UI_Forge& window) {
    SceneObject& object = parts::Child(root, "ForgePage");
    SceneObject& gridObject = parts::Child(object, "EquipView");
    auto& grid = gridObject.AddComponent<ui::ScrollGrid>();
    SceneObject& cell = parts::Child(gridObject, "Item");
    cell.AddComponent<ui::Image>();
    cell.AddComponent<ui::Button>();
    parts::Widget<ui::Image>(cell, "Icon");
    cell.AddComponent<EquipPolishItemView>();
    grid.AddItemTemplate(cell);
    grid.SetFixedGroupCount(ui::FixedGroupKind::Columns, 4);

    SceneObject& costs = parts::Child(object, "ConsumeList");
    auto& list = costs.AddComponent<ConsumeList>();
    SceneObject& costCell = parts::Child(costs, "ConsumeItem");
    parts::Widget<ui::Image>(costCell, "Image");
    parts::Widget<ui::Text>(costCell, "Text");
    costCell.AddComponent<ConsumeItemView>();
    costCell.SetActive(false);
    list.consumeItem = costCell;
    list.trans = parts::Child(costs, "Content");

    // The page's creation step reads what is set here.
    auto& page = object.AddComponent<ForgePage>();
    page.equip_view = grid;
    page.cs_list = list;
    page.equip_level_tmp = parts::Widget<ui::Text>(object, "EquipLevel_Text");
    page.equip_data_attr_tmp = parts::Widget<ui::Text>(object, "EquipAttr_Text");
    page.equip_data_attr_num_tmp = parts::Widget<ui::Text>(object, "EquipAttrNum_Text");
    SceneObject& slot = parts::Child(object, "Slot");
    page.slot = slot.AddComponent<ui::Image>();
    page.select_icon = parts::Widget<ui::Image>(slot, "Icon");
    page.polish_btn = LabelledButton(object, "Btn_Polish");
    page.promote_btn = LabelledButton(object, "Btn_Promote");
    page.intensify_btn = LabelledButton(object, "Btn_Intensify");
    window._forgePage = page;
}

void BuildForge(SceneObject& root) {
    auto& window = root.AddComponent<UI_Forge>();
    window.coin_tmp = parts::Widget<ui::Text>(root, "Coin_Text");
    window.diamond_tmp = parts::Widget<ui::Text>(root, "Diamond_Text");
    // The tabs lie beside the page: it finds them from its parent.
    SceneObject& tabs = parts::Child(root, "Tabs");
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    bool first = true;
    for (std::string_view path : ForgePage::kTabPaths) {
        auto& toggle = parts::Widget<ui::Toggle>(tabs, std::string(path.substr(path.find('/') + 1)));
        toggle.SetIsOnWithoutNotify(first);
        toggle.SetGroup(&group);
        first = false;
    }
    BuildForgePage(root, window);
}

}  // namespace

void RegisterEquipTemplates(platform::Resources& resources) {
    resources.RegisterTemplate(std::string("UI/") + std::string(SrcFramework::ShortTypeName<UI_Forge>()),
                               BuildForge);
    EquipRequests::InstallHooks();
}

EquipItemView& BuildEquipCell(SceneObject& parent, const char* name) {
    SceneObject& slotObject = parts::Child(parent, name);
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
    dropdown.options = {"全部", "刺客武器", "奶妈武器", "战士武器", "弓兵武器", "副武器", "上衣", "鞋子",
                        "项链", "戒指",     "白",       "绿",       "蓝",       "橙",     "红"};
    SceneObject& gridObject = parts::Child(page, "EquipGrid_View");
    auto& grid = gridObject.AddComponent<ui::ScrollGrid>();
    grid.AddItemTemplate(*BuildEquipCell(gridObject).GetSceneObject().Parent());
    auto& manager = gridObject.AddComponent<EquipGridMgr>();
    manager.equip_Dropdown = dropdown;
    manager.view = grid;
    manager.GenerateNum = generateNum;
    manager.gridFixedType = ui::FixedGroupKind::Columns;
    manager.RowOrColumeCount = columns;
    manager.AutoGen = autoGen;
    return manager;
}

Pop_Equip& BuildPopEquip(SceneObject& parent) {
    SceneObject& root = parts::Child(parent, "Pop_Equip");
    for (const char* name : {"EquipPanel 1", "EquipPanel 2"}) {
        SceneObject& panel = parts::Child(root, name);
        panel.SetActive(false);
        BuildPopEquipPanel(panel);
    }
    parts::Widget<ui::Button>(root, "CloseBtn");
    auto& popup = root.AddComponent<Pop_Equip>();
    root.SetActive(false);
    return popup;
}

}  // namespace game
