#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The star page of the role window: the shown role's stars and the fragments its next star needs; the
// button raises the star rank (296) when the player holds the fragments, and the page applies a
// success to the record itself. Redrawn each time the page becomes visible. Main thread only.
class StarLevelUpPanel final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "StarLevelUpPanel";

    std::vector<platform::Handle<platform::ui::Image>> RankImgs;
    platform::Handle<platform::ui::Text> StarUPInfoText;
    platform::Handle<platform::ui::Image> RoleFragmentImg;
    platform::Handle<platform::ui::Button> StarUPButton;

    // Stars, fragment icon and need, then the role window's redraw with its popup.
    void ReflashUI();
    void OnStarUPClick();
    // The star-up request; not awaited by its callers.
    platform::Task<> UpdateRankInfo(int32_t rid, int32_t NeedFragment);

protected:
    void OnCreate() override;
    void OnEnable() override { ReflashUI(); }
};

}  // namespace game
