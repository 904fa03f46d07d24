#pragma once

#include <cstdint>

namespace platform {
class SceneObject;
}

namespace game {

class PopProp;
class PropGridMgr;

// Builders of the prop grid's parts, for the window templates that hold them (the role window, the
// bag's prop and gem tabs) and for the scene that holds the prop popup.

// The slot template "PropGrid": a PropGrid whose child "Cell" is the PropItemView (a button) with the
// children "Icon" (image) and "Num" (text). Built inactive, as a scroll grid's template.
platform::SceneObject& BuildPropGridSlot(platform::SceneObject& parent);
// The prop grid manager on a child "PropGridMgr" of `parent`: its scroll grid "View" with the slot
// template, `generateNum` cells in `columns` columns. The grid is built when it is created with
// `autoGen`, otherwise by whoever holds it (GenerateGrid).
PropGridMgr& BuildPropGrid(platform::SceneObject& parent, int32_t generateNum, int32_t columns, bool autoGen);
// The prop popup, hidden, on a child "PopProp" of `parent` (the top layer of the interface): icon,
// name, price, description and count labels, the use button with its caption, the sale button, the
// count slider (whole numbers) and a close button that hides it.
PopProp& BuildPopProp(platform::SceneObject& parent);

}  // namespace game
