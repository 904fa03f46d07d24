#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cfg {
class Tables;
}

namespace game {

class View_Bag_Equip;

// One gem socket cell of the bag's equipment tab: a closed socket (-1) offers to open one for 1,000
// diamonds, an empty one (0) opens the gem selection for itself, a filled one shows its gem and bonus
// and offers to take the gem out. The requests are the game manager's (EquipRequests); a request that
// fails leaves the cell as it was. Cells are copies of the tab's socket template: SetData links the
// parts by name ("Go_Lock", "Tex_Msg", "Img_icon", the button on the cell's own object). Main thread only.
class Bag_HoleItem final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "Bag_HoleItem";
    static constexpr int32_t kClosed = -1;
    static constexpr int32_t kEmpty = 0;

    platform::Handle<platform::SceneObject> Go_Lock;
    platform::Handle<platform::ui::Text> Tex_Msg;
    platform::Handle<platform::ui::Image> Img_icon;
    platform::Handle<platform::ui::Button> Btn_UnLock;

    void SetData(int32_t gemID, View_Bag_Equip& view_Bag_Equip, int32_t index);

    // The bonus shown for a socketed gem, chosen by its id range from its gem row (HP, ATK, DEF, ARIT,
    // CriDamage for 10000-10999 ... 14000-14999); 0 for any other id, and for a gem of those ranges
    // without a row (with a console error line).
    static int32_t GetAddNum(int32_t gemID);
    static int32_t GetAddNum(const cfg::Tables& tables, int32_t gemID);

private:
    void BindParts();
    // After a successful request: the socket reads as open and empty.
    void ShowEmpty();
    static platform::Task<> OpenHole(platform::Handle<Bag_HoleItem> cell,
                                     platform::Handle<View_Bag_Equip> view);
    static platform::Task<> RemoveGem(platform::Handle<Bag_HoleItem> cell,
                                      platform::Handle<View_Bag_Equip> view, int32_t index);
};

}  // namespace game
