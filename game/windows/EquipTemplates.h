#pragma once

#include <cstdint>

namespace platform {
class Resources;
class SceneObject;
}  // namespace platform

namespace game {

class EquipGridMgr;
class EquipItemView;
class Pop_Equip;

// The equipment windows' layouts and their place in the lobby. The object names below are the paths
// the equipment code looks up; other windows build their parts through these functions.

// Registers the forge window's template ("UI/UI_Forge") and installs the game-state hooks of the
// equipment (resolve on arrival, grid redraws). Called once by RegisterLobbyTemplates.
void RegisterEquipTemplates(platform::Resources& resources);

// One equipment cell under `parent` named `name`: the slot (EquipGrid) with its cell object "Item"
// (EquipItemView, button and tinted image; children "Icon", "Tex_Enhance", "LockOBJ", "GemObj").
// The role window builds its six wear slots with it.
EquipItemView& BuildEquipCell(platform::SceneObject& parent, const char* name = "EquipGrid");

// The equipment page under `parent`: an object "EquipGridPage" (EquipGridPage) holding the filter
// dropdown "equip_Dropdown" (15 options) and the grid "EquipGrid_View" (EquipGridMgr on a scroll grid
// with the cell template "EquipGrid", `columns` cells a row, `generateNum` cells). With `autoGen` the
// grid builds itself when created; otherwise its owner calls GenerateGrid.
EquipGridMgr& BuildEquipGridPage(platform::SceneObject& parent, int32_t generateNum = 20, int32_t columns = 5,
                                 bool autoGen = false);

// The detail popup under `parent`, hidden: "Pop_Equip" with "EquipPanel 1", "EquipPanel 2" and
// "CloseBtn". The lobby scene holds one.
Pop_Equip& BuildPopEquip(platform::SceneObject& parent);

}  // namespace game
