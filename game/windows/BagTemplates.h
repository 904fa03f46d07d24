#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the bag window's template ("UI/UI_Bag"): the toggle group "Tabs" (Tab_Equip, Tab_Prop,
// Tab_Gem, Tab_Rune, each showing its view under "Views"), the equipment tab (filter dropdown, grid of
// "EquipGrid" cells, the current item's details, the socket cell template "HoleItem" and the parent
// "HolesOri"), the prop and gem tabs (grids of "PropGrid" slots), the empty rune tab and the gem
// selection panel "View_Bag_GemSelect" (grid of "镶嵌Item" cells, Btn_Inlay, current_Icon,
// Tex_SelectName). Called once by RegisterLobbyTemplates.
void RegisterBagTemplates(platform::Resources& resources);

}  // namespace game
