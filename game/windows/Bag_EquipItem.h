#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

class View_Bag_Equip;

// The equipment cell of the bag's equipment tab: icon, lock and socket markers. A click resolves the
// item at once in quick-resolve mode, otherwise makes it the tab's current item and shows its details.
// Cells are copies of the tab's cell template: the cell links its parts by name when it is created
// (the button on its own object, the children "Icon", "LockOBJ" and "GemObj"). Main thread only.
class Bag_EquipItem final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "Bag_EquipItem";

    std::shared_ptr<Ashgrove::EquipData> data;
    platform::Handle<platform::ui::Image> Icon;
    platform::Handle<platform::ui::Button> ShowInfoBtn;
    platform::Handle<platform::SceneObject> LockOBJ, GemObj;
    platform::Handle<View_Bag_Equip> view_Bag_Equip;

    void SetData(std::shared_ptr<Ashgrove::EquipData> item, View_Bag_Equip& view);

protected:
    void OnCreate() override;

private:
    void OnClick();
};

}  // namespace game
