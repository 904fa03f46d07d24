/*
 * Connects the settings controls to the settings store in a single pass of OnInit. Volume and
 * frame rate changes also act on the running game at once, while the quality and repeat handlers
 * just store 0 or 1. Controls missing from the template are skipped one by one, so the rest still
 * work.
 */
#include "game/windows/UI_Setting.h"

#include <fmt/format.h>

#include "game/shell/AudioComponent.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

using SrcFramework::Runtime::Component::AudioComponent;
using SrcFramework::Runtime::Component::AudioGroupType;

platform::SettingsStore& Store() {
    return platform::Engine::Current().Settings();
}

// Moves a volume slider: the group's volume, then the stored value, saved at once.
void BindVolume(platform::ui::Slider& slider, AudioGroupType group, std::string key) {
    // The handler owns its copies of group and key, since it runs long after this call has
    // returned.
    slider.onValueChanged.AddListener([group, key = std::move(key)](float value) {
        AudioComponent::SetVolme(value, group);
        Store().SetFloat(key, value);
        Store().Save();
    });
}

}  // namespace

int32_t UI_Setting::FrameRateOf(int32_t position) {
    switch (position) {
        case 1:
            return 60;
        case 2:
            return 120;
        default:
            return 30;
    }
}

// These strings, such as "Quality2" for quality 2, find the saved choices; after a change of
// format the toggles would read as off.
std::string UI_Setting::QualityKey(int32_t quality) {
    return fmt::format("Quality{0}", quality);
}

void UI_Setting::OnInit() {
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (platform::ui::Button* tab = tabs[i].Get()) {
            tab->onClick.AddListener([this, i] {
                // Hiding all pages first leaves at most one visible; a tab with no matching page
                // leaves none.
                for (auto& page : pages)
                    if (platform::SceneObject* object = page.Get()) object->SetActive(false);
                if (i < pages.size())
                    if (platform::SceneObject* object = pages[i].Get()) object->SetActive(true);
            });
        }
    }
    if (platform::ui::Dropdown* dropdown = FPS_DropDown.Get())
        dropdown->onValueChanged.AddListener([this](int32_t v) { FPSSettingChange(v); });

    for (size_t i = 0; i < Resolve_Toggle_List.size(); ++i) {
        platform::ui::Toggle* toggle = Resolve_Toggle_List[i].Get();
        if (toggle == nullptr) continue;
        const auto quality = static_cast<int32_t>(i);
        toggle->SetIsOn(Store().GetInt(QualityKey(quality), 0) != 0);
        toggle->onValueChanged.AddListener([this, quality](bool) { ResolveSettingChange(quality); });
    }
    if (platform::ui::Toggle* repeat = Repeat_Toggle.Get()) {
        repeat->SetIsOn(Store().GetInt("Repeat", 0) != 0);
        repeat->onValueChanged.AddListener([](bool on) {
            Store().SetInt("Repeat", on ? 1 : 0);
            Store().Save();
        });
    }
    platform::ui::Slider* bgm = bgm_slider.Get();
    platform::ui::Slider* effect = audio_slider.Get();
    // A volume that was never stored starts at 85. The key spelling, "Volme" included, must be the
    // same here and in the BindVolume calls, or the slider would not return to its saved position.
    if (bgm != nullptr) bgm->SetValue(Store().GetFloat("BGMVolme", kDefaultVolume));
    if (effect != nullptr) effect->SetValue(Store().GetFloat("EffectVolme", kDefaultVolume));
    if (bgm != nullptr) BindVolume(*bgm, AudioGroupType::BGM_GROUPMIXER, "BGMVolme");
    if (effect != nullptr) BindVolume(*effect, AudioGroupType::EFFECT_GROUPMIXER, "EffectVolme");
}

void UI_Setting::FPSSettingChange(int32_t v) {
    const int32_t rate = FrameRateOf(v);
    platform::Engine::Current().App().SetTargetFrameRate(rate);
    // Stores the rate, not the position: position 2 is saved as 120.
    Store().SetInt("FPS", rate);
    Store().Save();
}

void UI_Setting::ResolveSettingChange(int32_t quality) {
    // A negative quality turns into a huge index and fails the range check, so it stores nothing.
    const auto index = static_cast<size_t>(quality);
    const platform::ui::Toggle* toggle =
        index < Resolve_Toggle_List.size() ? Resolve_Toggle_List[index].Get() : nullptr;
    if (toggle == nullptr) return;
    Store().SetInt(QualityKey(quality), toggle->IsOn() ? 1 : 0);
    Store().Save();
}

}  // namespace game
