// The settings window over the engine's settings store: the frame-rate table, a quality toggle and the
// repeat toggle stored at once, sliders storing floats and setting the volume, and an opening with
// nothing stored that writes nothing.

#include <gtest/gtest.h>

#include "game/windows/LobbyTemplates.h"
#include "game/windows/UI_Setting.h"
#include "platform/ui/WidgetDriver.h"
#include "tests/game/shell/ShellScene.h"

namespace game {
namespace {

using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::UIComponent;

// Runs the window over a complete shell scene, so each check reads the engine's own store, frame
// rate and mixer and not a substitute held by the test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLobbyTemplates(scene.engine->Assets(), {});
        scene.Build(false);
        scene.SetUp();
    }
    platform::SettingsStore& Store() { return scene.engine->Settings(); }
    UI_Setting& Open() { return *UIComponent::OpenUI<UI_Setting>(); }
    // A parameter the mixer does not have fails the expectation but does not stop the test; the
    // caller then compares against 0.
    float Decibels(const char* parameter) const {
        float value = 0;
        EXPECT_TRUE(scene.mixer->GetFloat(parameter, value));
        return value;
    }

    shell_test::ShellScene scene;
};

TEST_F(SettingsTest, OpeningWithNothingStoredShowsTheDefaultsAndWritesNothing) {
    UI_Setting& window = Open();
    EXPECT_EQ(window.bgm_slider->Value(), 85.0f);
    EXPECT_EQ(window.audio_slider->Value(), 85.0f);
    for (auto& toggle : window.Resolve_Toggle_List) EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(window.Repeat_Toggle->IsOn());
    for (const char* key : {"FPS", "Repeat", "BGMVolme", "EffectVolme", "Quality0", "Quality3"})
        EXPECT_FALSE(Store().HasKey(key)) << key;
}

TEST_F(SettingsTest, TheFrameRateStoresTheRateOfEachPosition) {
    UI_Setting& window = Open();
    const struct {
        int32_t position;
        int32_t rate;
    } cases[] = {{0, 30}, {1, 60}, {2, 120}, {3, 30}};
    // The handler is called directly here, so position 3 can be tried as well: it gives 30, the
    // same rate as position 0. The choice after the loop takes the route through the dropdown
    // itself.
    for (const auto& c : cases) {
        window.FPSSettingChange(c.position);
        EXPECT_EQ(scene.engine->App().TargetFrameRate(), c.rate) << c.position;
        EXPECT_EQ(Store().GetInt("FPS"), c.rate) << c.position;
    }
    ASSERT_TRUE(WidgetDriver::Choose(*window.FPS_DropDown, 2));
    EXPECT_EQ(Store().GetInt("FPS"), 120);
}

TEST_F(SettingsTest, TogglesTakeTheirStoredStateAndStoreEveryChangeAtOnce) {
    // Both values must be stored before the window opens, because the toggles are expected to show
    // them straight after opening.
    Store().SetInt("Quality3", 1);
    Store().SetInt("Repeat", 1);
    UI_Setting& window = Open();
    auto& fourth = *window.Resolve_Toggle_List[3];
    EXPECT_TRUE(fourth.IsOn());
    EXPECT_FALSE(window.Resolve_Toggle_List[2]->IsOn());
    EXPECT_TRUE(window.Repeat_Toggle->IsOn());

    ASSERT_TRUE(WidgetDriver::Click(fourth));
    // The default of -1 separates a stored 0 from a missing key, which a default of 0 would hide.
    EXPECT_EQ(Store().GetInt("Quality3", -1), 0);
    ASSERT_TRUE(WidgetDriver::Click(*window.Resolve_Toggle_List[0]));
    EXPECT_EQ(Store().GetInt("Quality0"), 1);
    ASSERT_TRUE(WidgetDriver::Click(*window.Repeat_Toggle));
    EXPECT_EQ(Store().GetInt("Repeat", -1), 0);
    // Every change is saved as it happens.
    platform::SettingsStore reread(Store().FilePath());
    // A second store built on the same file sees only what has reached the disk, so these values
    // prove a save and not just a change in memory.
    EXPECT_EQ(reread.GetInt("Quality0"), 1);
    EXPECT_EQ(reread.GetInt("Repeat", -1), 0);
}

TEST_F(SettingsTest, SlidersStoreFloatsAndSetTheVolume) {
    Store().SetFloat("EffectVolme", 40.5f);
    UI_Setting& window = Open();
    EXPECT_EQ(window.audio_slider->Value(), 40.5f);
    ASSERT_TRUE(WidgetDriver::Click(*window.tabs[1]));
    // The two slides cover both ends of the range: 0 on the music slider gives -65 decibels and
    // 100 on the effect slider gives 10. The stored value is the slider's own number, not the
    // decibels.
    ASSERT_TRUE(WidgetDriver::Slide(*window.bgm_slider, 0));
    EXPECT_EQ(Store().GetFloat("BGMVolme", -1), 0.0f);
    EXPECT_EQ(Decibels("BGM_GROUPMIXERVolume"), -65.0f);
    ASSERT_TRUE(WidgetDriver::Slide(*window.audio_slider, 100));
    EXPECT_EQ(Store().GetFloat("EffectVolme"), 100.0f);
    EXPECT_EQ(Decibels("EFFECT_GROUPMIXERVolume"), 10.0f);
}

TEST_F(SettingsTest, ATabShowsOnlyItsPage) {
    UI_Setting& window = Open();
    ASSERT_TRUE(WidgetDriver::Click(*window.tabs[1]));
    EXPECT_FALSE(window.pages[0]->ActiveSelf());
    EXPECT_TRUE(window.pages[1]->ActiveSelf());
}

}  // namespace
}  // namespace game
