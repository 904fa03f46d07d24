/*
 * Builds the object trees of the level map, the battle HUD, the result window and their small
 * cards in code. `RegisterLevelTemplates` ties each builder to a resource path; a builder receives
 * an empty root, adds the window or cell component, creates the children and stores them in the
 * component's fields. The windows keep their cards as path strings, which lead back to the card
 * builders registered here. Child names matter where a component looks its widgets up by name, as
 * the level cell does.
 */
#include "game/windows/LevelTemplates.h"

#include <string>

#include "game/windows/FetterItem.h"
#include "game/windows/LevelItemViews.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Game.h"
#include "game/windows/UI_Map.h"
#include "game/windows/UI_Win.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ScrollGrid.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

// These paths serve twice, as the key a card is registered under and as the prefab path a window
// stores, so one constant keeps the two equal.
constexpr const char* kTrophyCard = "Prefabs/UI/TrophyItem";
constexpr const char* kFetterLine = "Prefabs/UI/FetterItem";
constexpr const char* kRoleInfo = "Prefabs/UI/RoleInfoItem";
// One bond mark per formation slot.
constexpr int kBondMarks = 4;

using parts::Child;
using parts::Widget;

// A button with an image (the speed buttons are tinted).
ui::Button& ImageButton(SceneObject& parent, std::string name) {
    // The image goes on the button's own object, so code that holds the button can reach it there
    // with `GetComponent`.
    SceneObject& object = Child(parent, std::move(name));
    object.AddComponent<ui::Image>();
    return object.AddComponent<ui::Button>();
}

void BuildTrophyCard(SceneObject& root) {
    auto& card = root.AddComponent<TrophyItem>();
    card.LevelTmp = Widget<ui::Text>(root, "Level");
    card.NumTmp = Widget<ui::Text>(root, "Num");
    SceneObject& badge = Child(root, "Drop");
    Widget<ui::Text>(badge, "Text").text = "必掉";
    // The badge starts hidden; the card keeps its object in `DropGo` so that it can be shown for a
    // single reward.
    badge.SetActive(false);
    card.DropGo = badge;
    card.Icon = Widget<ui::Image>(root, "Icon");
}

void BuildFetterLine(SceneObject& root) {
    auto& line = root.AddComponent<FetterItem>();
    line.FetterName_Text = Widget<ui::Text>(root, "FetterName_Text");
    SceneObject& marks = Child(root, "levels");
    // The marks are added in order, so `levels[i]` is "Mark" + i, from Mark0 to Mark3.
    for (int i = 0; i < kBondMarks; ++i)
        line.levels.emplace_back(Widget<ui::Image>(marks, "Mark" + std::to_string(i)));
}

// This card has no component of its own: whoever fills it has to find the three widgets by these
// names.
void BuildRoleInfo(SceneObject& root) {
    Widget<ui::Image>(root, "Icon");
    Widget<ui::Text>(root, "Name_Text");
    Widget<ui::Text>(root, "Level_Text");
}

// The grid's level cell; the cell finds these widgets by name.
void BuildLevelCell(SceneObject& cell) {
    // The component's handles stay unset here. `FindWidgets` looks them up below each cell's own
    // object, since handles set on the template would name the template's widgets and not those of
    // a copy.
    cell.AddComponent<NormalLevelItemView>();
    Widget<ui::Text>(cell, "Name_Tmp");
    Widget<ui::Text>(cell, "ReqLevel_Tmp");
    Widget<ui::Text>(cell, "isPass_Tmp");
    ImageButton(cell, "Battle_Btn");
    SceneObject& monsters = Child(cell, "Monsters");
    for (size_t i = 0; i < NormalLevelItemView::kMonsterSlots; ++i) {
        // The names must give the paths that `FindWidgets` puts together, such as
        // "Monsters/Mons0/Level" and "Monsters/Mons0/Icon". After a change on one side alone the
        // cell finds no widget and leaves that part unfilled.
        SceneObject& slot = Child(monsters, "Mons" + std::to_string(i));
        Widget<ui::Text>(slot, "Level");
        Widget<ui::Image>(slot, "Icon");
    }
}

// Unlike the grid cell, a dungeon cell gets its handles directly, because it is built in place and
// not used as an item template. `SetData` checks each handle, so it may run before they are set;
// the texts then appear the next time the cell is enabled.
void BuildDungeonCell(SceneObject& parent, const char* name, int32_t index) {
    SceneObject& object = Child(parent, name);
    auto& cell = object.AddComponent<EverydayLevelItemView>();
    // The index chooses which entry count `EntriesLeft` reads and which dungeon a click starts.
    cell.index = index;
    cell.Difficult_Tmp = Widget<ui::Text>(object, "Difficult_Tmp");
    cell.LimitTime_Tmp = Widget<ui::Text>(object, "LimitTime_Tmp");
    cell.Battle_Btn = ImageButton(object, "Battle_Btn");
}

void BuildMap(SceneObject& root) {
    auto& w = root.AddComponent<UI_Map>();
    auto& grid = Widget<ui::ScrollGrid>(root, "normalLevelView");
    // The template is named by the constant of `UI_Map`, so both sides use the same name.
    SceneObject& prototype = Child(grid.GetSceneObject(), UI_Map::kItemTemplate);
    BuildLevelCell(prototype);
    // The cell is handed over only after its widgets exist, so the grid never holds a half-built
    // template.
    grid.AddItemTemplate(prototype);
    w.normalLevelView = grid;
    SceneObject& page = Child(root, "RewardPage");
    w.RewardOri = Child(page, "RewardOri");
    w.StartBattleBtn = ImageButton(page, "StartBattleBtn");
    // Hidden until a level is selected; the window reaches the page through its `RewardPage`
    // handle.
    page.SetActive(false);
    w.RewardPage = page;
    w.prefab = kTrophyCard;
    SceneObject& dungeons = Child(root, "DungeonPage");
    // 0 and 1 must match the cases in `EntriesLeft`: 0 reads the coin count, 1 the material count,
    // and another index would have no entries.
    BuildDungeonCell(dungeons, "CoinDungeon", 0);
    BuildDungeonCell(dungeons, "MaterialDungeon", 1);
}

void BuildGame(SceneObject& root) {
    auto& w = root.AddComponent<UI_Game>();
    SceneObject& speeds = Child(root, "Speeds");
    w.Speed1Btn = ImageButton(speeds, "Speed1Btn");
    w.Speed2Btn = ImageButton(speeds, "Speed2Btn");
    w.Speed3Btn = ImageButton(speeds, "Speed3Btn");
    SceneObject& menu = Child(root, "Menu");
    w.ReturnMainScene_Button = ImageButton(menu, "ReturnMainScene_Button");
    w.Chat_Button = ImageButton(menu, "Chat_Button");
    w.Setting_Button = ImageButton(menu, "Setting_Button");
    w.Role_Button = ImageButton(menu, "Role_Button");
    w.Guide_Button = ImageButton(menu, "Guide_Button");
    w.LevelName_Text = Widget<ui::Text>(root, "LevelName_Text");
    w.test_Text = Widget<ui::Text>(root, "test_Text");
    // The two card prefabs are stored as paths, each next to the parent object meant for its
    // cards.
    w.roleInfoPrefab = kRoleInfo;
    w.roleInfoOri = Child(root, "roleInfoOri");
    w.fetterPrefab = kFetterLine;
    w.fetterOri = Child(root, "fetterOri");
    SceneObject& tower = Child(root, "TowerPage");
    // Both the tower page and the dungeon page start hidden, so a plain main-line battle shows
    // neither unless one is switched on.
    tower.SetActive(false);
    w.TowerPage = tower;
    SceneObject& dungeon = Child(root, "DungeonPage");
    dungeon.SetActive(false);
    w.DungeonPage = dungeon;
}

void BuildWin(SceneObject& root) {
    auto& w = root.AddComponent<UI_Win>();
    w.CloseBtn = ImageButton(root, "CloseBtn");
    w.RewardOri = Child(root, "RewardOri");
    w.prefab = kTrophyCard;
    w.RepeatText = Widget<ui::Text>(root, "RepeatText");
    w.Tex_TotalDamage = Widget<ui::Text>(root, "Tex_TotalDamage");
}

}  // namespace

// Only stores the builders under their paths. The cards need not come before the windows, since a
// window's builder merely copies a card's path.
void RegisterLevelTemplates(platform::Resources& resources) {
    resources.RegisterTemplate("UI/UI_Map", BuildMap);
    resources.RegisterTemplate("UI/UI_Game", BuildGame);
    resources.RegisterTemplate("UI/UI_Win", BuildWin);
    resources.RegisterTemplate(kTrophyCard, BuildTrophyCard);
    resources.RegisterTemplate(kFetterLine, BuildFetterLine);
    resources.RegisterTemplate(kRoleInfo, BuildRoleInfo);
}

}  // namespace game
