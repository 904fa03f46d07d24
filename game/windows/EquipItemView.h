#pragma once

#include <memory>
#include <string_view>

#include "game/shell/ui/ItemView.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

// The equipment cell of the equipment grid and of the role window's wear slots: icon, enhancement
// label, lock and socket markers. A click resolves the item at once in quick-resolve mode, otherwise
// opens the detail popup (the worn panel for a worn item). Main thread only.
class EquipItemView : public ItemView {
public:
    static constexpr std::string_view kFullTypeName = "EquipItemView";

    std::shared_ptr<Ashgrove::EquipData> data;
    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Button> infoBtn;
    // A cell template may lack it.
    platform::Handle<platform::ui::Text> Tex_Enhance;
    platform::Handle<platform::SceneObject> LockOBJ;
    platform::Handle<platform::SceneObject> GemObj;

    // Shows `item`; null hides the markers and the label and changes nothing else.
    void SetData(const std::shared_ptr<Ashgrove::EquipData>& item);
    // The click of `infoBtn`.
    void OnClick();

protected:
    // Links the cell's parts by name, so that a copy of a cell template refers to its own children: the
    // button and the tinted image on the cell object itself, "Icon", "Tex_Enhance", "LockOBJ", "GemObj".
    void OnCreate() override;
};

}  // namespace game
