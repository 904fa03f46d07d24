#pragma once

#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace game {

// The guide: tabbed static pages; the toggle of tab child i shows page child i while on and hides it
// while off. Main thread only.
class UI_Guide final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Guide";

    platform::Handle<platform::SceneObject> TabsOri;
    platform::Handle<platform::SceneObject> ContentsOri;

    void OnInit() override;
};

}  // namespace game
