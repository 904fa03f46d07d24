/*
 * Builds the object trees of five role windows in code and registers one builder for each window
 * type. A builder adds the window component to the root, creates the children and stores links to
 * them in the window's fields. Small helpers make the repeated parts: star rows, role slots, tab
 * pages and cost labels. Children come before any LinkWidgets call, because that call searches the
 * tree by name. The child names are therefore part of the contract with the components, not mere
 * labels.
 */
#include "game/windows/RoleTemplates.h"

#include <functional>
#include <string>

#include "game/shell/ShellTypeName.h"
#include "game/windows/AttrPointPanel.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipTemplates.h"
#include "game/windows/PropTemplates.h"
#include "game/windows/RoleGrid.h"
#include "game/windows/RoleGridMgr.h"
#include "game/windows/RoleItemView.h"
#include "game/windows/StarLevelUpPanel.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Guide.h"
#include "game/windows/UI_HandBook.h"
#include "game/windows/UI_RoleInfo.h"
#include "game/windows/UI_RoleList.h"
#include "game/windows/UI_RoleSkill.h"
#include "game/windows/UpgradePage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace game {
namespace {

using platform::SceneObject;
using SrcFramework::Grid::GridType;
namespace ui = platform::ui;

// Formation slots, bag cells and their layout; stars a role can reach.
constexpr int kFormationSlots = 4;
// Twenty cells in four columns make five rows.
constexpr int kBagCells = 20;
constexpr int kBagColumns = 4;
// The equipment and prop grids of the role window's bag page.
constexpr int kItemCells = 20;
// Twenty cells in five columns make four rows, for the equipment grid and the prop grid alike.
constexpr int kItemColumns = 5;
// Sets the length of every star row here: role cells, the role window and the star page. A higher
// rank would light all five and show no difference.
constexpr int kStars = 5;
// Shared by the skill window's buttons and the role window's skill icons, so both offer the same
// number of places.
constexpr int kSkills = 3;

using parts::Child;
using parts::Register;
using parts::Widget;

// Creates the images in rank order, so the returned list starts at Star0 and DrawStars lights them
// from there. The row should hold nothing but stars: RoleItemView::LinkWidgets takes every child
// of its row as one, and an extra child would use up a place in the rank.
std::vector<platform::Handle<ui::Image>> Stars(SceneObject& parent, const char* name) {
    SceneObject& row = Child(parent, name);
    std::vector<platform::Handle<ui::Image>> stars;
    for (int i = 0; i < kStars; ++i) stars.emplace_back(&Widget<ui::Image>(row, "Star" + std::to_string(i)));
    return stars;
}

// A role slot with its cell "RoleItemView": icon, button and stars.
RoleGrid& RoleSlot(SceneObject& parent, std::string name, GridType type) {
    auto& slot = Child(parent, std::move(name)).AddComponent<RoleGrid>();
    slot.gridType = type;
    SceneObject& cellObject = Child(slot.GetSceneObject(), "RoleItemView");
    auto& cell = cellObject.AddComponent<RoleItemView>();
    Widget<ui::Image>(cellObject, "role_Icon");
    Widget<ui::Button>(cellObject, "ClickBtn");
    Stars(cellObject, "rankImgs");
    // Must follow the creation of the icon, button and star row, since it finds them by name and
    // would otherwise leave empty handles.
    cell.LinkWidgets();
    // Slot and cell point at each other. These links hold for formation slots as built; for copies
    // in the bag grid, RoleGridMgr sets both again.
    cell.grid = &slot;
    slot.gridItem = &cell;
    return slot;
}

// Formation slots are built once and listed in the window, while the bag gets a single slot as a
// template that its scroll grid copies. Both come from RoleSlot and differ only in name and kind.
void BuildRoleList(SceneObject& root) {
    auto& w = root.AddComponent<UI_RoleList>();
    SceneObject& formation = Child(root, "role_battle_Grid");
    for (int i = 0; i < kFormationSlots; ++i)
        w.role_battle_Grid.emplace_back(&RoleSlot(formation, "Slot" + std::to_string(i), GridType::战斗角色));
    SceneObject& bag = Child(root, "RoleBag");
    auto& view = bag.AddComponent<ui::ScrollGrid>();
    // The template takes its name from RoleGridMgr::kCellTemplate, the same constant the manager
    // passes to NewItem; the two must agree for the item to be found.
    view.AddItemTemplate(
        RoleSlot(bag, std::string(RoleGridMgr::kCellTemplate), GridType::背包角色).GetSceneObject());
    auto& grid = bag.AddComponent<RoleGridMgr>();
    grid.view = &view;
    grid.GenerateNum = kBagCells;
    grid.RowOrColumeCount = kBagColumns;
}

void BuildRoleSkill(SceneObject& root) {
    auto& w = root.AddComponent<UI_RoleSkill>();
    w.skillDesTmp = &Widget<ui::Text>(root, "skillDesTmp");
    w.skillUpgradeTmp = &Widget<ui::Text>(root, "skillUpgradeTmp");
    SceneObject& buttons = Child(root, "skillBtnItems");
    for (int i = 0; i < kSkills; ++i) {
        SceneObject& item = Child(buttons, "Skill" + std::to_string(i));
        item.AddComponent<ui::Button>();
        Widget<ui::Image>(item, "Icon");
        for (const char* label : {"Name_Text", "Level_Text", "Type_Text"}) Widget<ui::Text>(item, label);
        // The window receives the whole item object. Its button, icon and three labels have no
        // fields of their own here and are reached through the item.
        w.skillBtnItems.emplace_back(&item);
    }
    w.UpgradeSkill_Button = &Widget<ui::Button>(root, "UpgradeSkill_Button");
}

void BuildHandBook(SceneObject& root) {
    auto& w = root.AddComponent<UI_HandBook>();
    SceneObject& cell = Child(root, "HandBookCell");
    cell.SetActive(false);
    cell.AddComponent<ui::Button>();
    Widget<ui::Text>(cell, "RoleName_Text");
    Widget<ui::Image>(cell, "RoleIcon_Image");
    // Linking comes last, when the cell's button, name text and icon already exist.
    cell.AddComponent<HandBookRoleItem>().LinkWidgets();
    w.cellTemplate = &cell;
    w.ori = &Child(root, "ori");
    SceneObject& info = Child(root, "infoPanel");
    // The panel starts hidden, and its image and text are left unlinked; the window holds only the
    // panel object.
    info.SetActive(false);
    Widget<ui::Image>(info, "Image_UserIcon");
    Widget<ui::Text>(info, "Text_Info");
    w.infoPanel = &info;
}

// The guide's tabs and pages: what each page explains.
void BuildGuide(SceneObject& root) {
    auto& w = root.AddComponent<UI_Guide>();
    SceneObject& tabs = Child(root, "TabsOri");
    SceneObject& pages = Child(root, "ContentsOri");
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    // Each entry yields one tab and one page with a shared suffix, such as Tab_角色 and Page_角色.
    // Both are added in the same pass, so a tab and its page have the same position under their
    // parents. A new entry extends both sides together.
    const std::pair<const char*, const char*> entries[] = {
        {"角色", "在角色背包中选择角色出战, 升级、升星和加点可以提升角色战力。"},
        {"装备", "装备可以穿戴、强化、洗练和提升品质, 不需要的装备可以分解为材料。"},
        {"战斗", "战斗自动进行, 击败所有敌人即可获得胜利和奖励。"},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        auto& toggle = Widget<ui::Toggle>(tabs, std::string("Tab_") + entries[i].first);
        // Only index 0 starts on, matching the SetActive call for its page below. The state is set
        // without notifying, so building the template triggers no change handlers.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        SceneObject& page = Child(pages, std::string("Page_") + entries[i].first);
        Widget<ui::Text>(page, "Text").text = entries[i].second;
        page.SetActive(i == 0);
    }
    w.TabsOri = &tabs;
    w.ContentsOri = &pages;
}

// A page shown while its tab toggle is on.
SceneObject& Page(SceneObject& pages, ui::Toggle& tab, const char* name, bool shown) {
    SceneObject& page = Child(pages, name);
    // Page and tab get the same starting state by hand, because the listener is added afterwards
    // and acts only on later changes. Two tabs built with shown set to true would start with two
    // pages visible.
    page.SetActive(shown);
    tab.SetIsOnWithoutNotify(shown);
    // The page is captured as a handle, so a toggle that outlives its page finds nothing and does
    // nothing.
    tab.onValueChanged.AddListener([object = platform::Handle<SceneObject>(&page)](bool isOn) {
        if (SceneObject* shownPage = object.Get()) shownPage->SetActive(isOn);
    });
    return page;
}

// Holds two sets of cost labels and buttons, one plain and one marked 5, each linked to a field of
// the same name.
void BuildUpgradePage(SceneObject& page) {
    auto& p = page.AddComponent<UpgradePage>();
    p.need_CoinTmp = &Widget<ui::Text>(page, "need_CoinTmp");
    p.need_ExpTmp = &Widget<ui::Text>(page, "need_ExpTmp");
    p.need5_CoinTmp = &Widget<ui::Text>(page, "need5_CoinTmp");
    p.need5_ExpTmp = &Widget<ui::Text>(page, "need5_ExpTmp");
    p.upgradeBtn = &Widget<ui::Button>(page, "upgradeBtn");
    p.upgrade5Btn = &Widget<ui::Button>(page, "upgrade5Btn");
}

void BuildStarPage(SceneObject& page) {
    auto& p = page.AddComponent<StarLevelUpPanel>();
    // Uses the same star row as the role cells, but the list is stored directly instead of being
    // found by name later.
    p.RankImgs = Stars(page, "RankImgs");
    p.StarUPInfoText = &Widget<ui::Text>(page, "StarUPInfoText");
    p.RoleFragmentImg = &Widget<ui::Image>(page, "RoleFragmentImg");
    p.StarUPButton = &Widget<ui::Button>(page, "StarUPButton");
}

// Returns the panel because the role window keeps a link to it in PointPanel; the upgrade and star
// pages are not linked from the window and return nothing.
AttrPointPanel& BuildPointPage(SceneObject& page) {
    auto& p = page.AddComponent<AttrPointPanel>();
    p.strengthBtn = &Widget<ui::Button>(page, "strengthBtn");
    p.enduranceBtn = &Widget<ui::Button>(page, "enduranceBtn");
    p.luckBtn = &Widget<ui::Button>(page, "luckBtn");
    p.strengthTmp = &Widget<ui::Text>(page, "strengthTmp");
    p.enduranceTmp = &Widget<ui::Text>(page, "enduranceTmp");
    p.luckTmp = &Widget<ui::Text>(page, "luckTmp");
    p.levelUpPointTmp = &Widget<ui::Text>(page, "levelUpPointTmp");
    p.Btn_ResetRolePoint = &Widget<ui::Button>(page, "Btn_ResetRolePoint");
    return p;
}

// A cost label inside a row object that the window may hide.
platform::Handle<ui::Text> Cost(SceneObject& parent, const char* row, const char* label) {
    // The row object exists so that hiding it takes the label along. For example, NeedCoin becomes
    // the parent of UpgradeNeedCoinTmp, and the returned handle refers to the label, not the row.
    return &Widget<ui::Text>(Child(parent, row), label);
}

void BuildRoleInfo(SceneObject& root) {
    auto& w = root.AddComponent<UI_RoleInfo>();
    SceneObject& role = Child(root, "Role");
    w.RoleIcon = &Widget<ui::Image>(role, "RoleIcon");
    SceneObject& skills = Child(role, "RoleSkillIcons");
    for (int i = 0; i < kSkills; ++i)
        w.RoleSkillIcons.emplace_back(&Widget<ui::Image>(skills, "Skill" + std::to_string(i)));
    w.RoleNameTmp = &Widget<ui::Text>(role, "RoleNameTmp");
    w.RoleScoreTmp = &Widget<ui::Text>(role, "RoleScoreTmp");
    w.RoleLevelTmp = &Widget<ui::Text>(role, "RoleLevelTmp");
    w.Tex_Fetter = &Widget<ui::Text>(role, "Tex_Fetter");
    w.PutBagBtn = &Widget<ui::Button>(role, "PutBagBtn");
    w.BattleBtn = &Widget<ui::Button>(role, "BattleBtn");
    w.SkillBtn = &Widget<ui::Button>(role, "SkillBtn");
    w.CareerTmp = &Widget<ui::Text>(role, "CareerTmp");
    w.attrNum_Text = &Widget<ui::Text>(role, "attrNum_Text");
    w.RankImgs = Stars(role, "RankImgs");
    // The wear slots in the worn array's order, each with its caption beside the cell.
    SceneObject& wear = Child(role, "equipGrids");
    // The order of the names decides the index in equipGrids: 主武器 is 0 and 戒指 is 5. Reordering
    // them would show worn items in the wrong slots.
    for (const char* name : {"主武器", "上衣", "鞋子", "副武器", "项链", "戒指"}) {
        EquipItemView& cell = BuildEquipCell(wear, name);
        // Relies on BuildEquipCell placing the cell directly under a slot object that carries the
        // EquipGrid; both the caption and the links below need that parent.
        SceneObject& slot = *cell.GetSceneObject().Parent();
        Widget<ui::Text>(cell.GetSceneObject(), "Text (TMP)").GetSceneObject().SetActive(false);
        Widget<ui::Text>(slot, "SlotName").text = name;
        auto* grid = slot.GetComponent<EquipGrid>();
        // The links are set in both directions, so the slot can reach its cell and the cell its
        // slot.
        grid->gridItem = &cell;
        cell.grid = grid;
        w.equipGrids.emplace_back(grid);
    }

    SceneObject& header = Child(root, "Header");
    w.CoinTmp = &Widget<ui::Text>(header, "CoinTmp");
    w.DiamondTmp = &Widget<ui::Text>(header, "DiamondTmp");
    w.ExpballTmp = &Widget<ui::Text>(header, "ExpballTmp");
    w.CoinAddBtn = &Widget<ui::Button>(header, "CoinAddBtn");
    w.DiamondAddBtn = &Widget<ui::Button>(header, "DiamondAddBtn");

    SceneObject& upgrade = Child(root, "Upgrade");
    w.UpgradeNeedCoinTmp = Cost(upgrade, "NeedCoin", "UpgradeNeedCoinTmp");
    w.UpgradeNeedExpballTmp = Cost(upgrade, "NeedExpball", "UpgradeNeedExpballTmp");
    w.UpgradeNeedBreakTmp = Cost(upgrade, "NeedBreak", "UpgradeNeedBreakTmp");
    w.UpgradeNeedBlueBreakText = Cost(upgrade, "NeedBlueBreak", "UpgradeNeedBlueBreakText");
    w.UpgradeBtn = &Widget<ui::Button>(upgrade, "UpgradeBtn");
    w.ResetBtn = &Widget<ui::Button>(upgrade, "ResetBtn");

    // The tabs and their pages: the equipment bag (shown at every open), level, stars, points.
    SceneObject& tabs = Child(root, "Tabs");
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    SceneObject& pages = Child(root, "Pages");
    // Every tab goes through this helper so that all four toggles share one parent and one group.
    // A toggle made outside it would not take part in the group's switching.
    const auto tab = [&](const char* name) -> ui::Toggle& {
        auto& toggle = Widget<ui::Toggle>(tabs, name);
        toggle.SetGroup(&group);
        return toggle;
    };
    auto& bagTog = tab("bagTog");
    w.bagTog = &bagTog;
    // The only page built as shown; the other three pass false, so the window starts with one tab
    // on and one page visible.
    SceneObject& bag = Page(pages, bagTog, "BagPage", true);
    SceneObject& quick = Child(bag, "QuickResolveBtn");
    w.QuickResolveBtn = &quick.AddComponent<ui::Button>();
    Widget<ui::Text>(quick, "Text").text = "快速分解";
    BuildEquipGridPage(bag, kItemCells, kItemColumns);
    // Passing false for autoGen leaves the cells unmade until GenerateGrid is called.
    BuildPropGrid(bag, kItemCells, kItemColumns, false);
    // The toggle is made first, then its page, then the page's contents. This toggle and the two
    // after it are not stored in the window, since the listener added by Page is enough to switch
    // them; only bagTog is kept.
    BuildUpgradePage(Page(pages, tab("upgradeTog"), "UpgradePage", false));
    BuildStarPage(Page(pages, tab("starTog"), "StarPage", false));
    w.PointPanel = &BuildPointPage(Page(pages, tab("pointTog"), "PointPage", false));
}

}  // namespace

// Each window type must be paired with the builder that adds that same component to its root. A
// new role window needs its own builder and a line here.
void RegisterRoleTemplates(platform::Resources& resources) {
    Register<UI_RoleList>(resources, BuildRoleList);
    Register<UI_RoleInfo>(resources, BuildRoleInfo);
    Register<UI_RoleSkill>(resources, BuildRoleSkill);
    Register<UI_HandBook>(resources, BuildHandBook);
    Register<UI_Guide>(resources, BuildGuide);
}

}  // namespace game
