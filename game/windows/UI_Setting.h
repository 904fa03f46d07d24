#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace game {

// The settings window: frame rate, resolving new equipment per quality, repeating levels and the two
// volumes, each written to the settings store and saved the moment it changes. Every control takes its
// stored value before its handler is bound, so opening the window writes nothing; the dropdown keeps
// the template's selection. Main thread only.
class UI_Setting final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Setting";

    platform::Handle<platform::ui::Slider> bgm_slider;
    platform::Handle<platform::ui::Slider> audio_slider;
    // Toggle i stands for equipment quality i.
    std::vector<platform::Handle<platform::ui::Toggle>> Resolve_Toggle_List;
    platform::Handle<platform::ui::Toggle> Repeat_Toggle;
    platform::Handle<platform::ui::Dropdown> FPS_DropDown;
    std::vector<platform::Handle<platform::SceneObject>> pages;
    // Tab i shows page i.
    std::vector<platform::Handle<platform::ui::Button>> tabs;

    void OnInit() override;
    // Applies and stores the rate of dropdown position `v` (30, 60, 120; 30 for any other position).
    void FPSSettingChange(int32_t v);
    // Stores the current state of toggle `quality` under "Quality{quality}".
    void ResolveSettingChange(int32_t quality);

    static int32_t FrameRateOf(int32_t position);
    static std::string QualityKey(int32_t quality);
    static constexpr float kDefaultVolume = 85;
};

}  // namespace game
