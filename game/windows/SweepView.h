#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/base/collections/MyDictionary.h"
#include "game/data/config/rows/Boos.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The sweep panel of the boss window: grants the rewards of an already beaten boss (the window's
// selected row) `Number` times without a battle, for `NeedSweepNum` sweep tickets and one entry
// material per sweep, through request 321. Each activation resets `Number` to 1 (0 without tickets)
// and lets the slider reach the tickets held. Main thread only.
class SweepView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "SweepView";
    static constexpr int32_t kStep = 100;

    int32_t Number = 0;
    platform::Handle<platform::ui::Slider> ConsumeSweepSlider;
    platform::Handle<platform::ui::Button> SweepButton, _add100Button, _subtract100Button;
    platform::Handle<platform::ui::Text> ConsumeSweepText, ConsumeSweepNumText;

    // The slider at `Number`, "需要数量:{0}" with the tickets needed and "{0}次" with `Number`.
    void RefreshUI();
    // The sweep of the boss window's selection: the three gates, then request 321.
    platform::Task<> Sweep();

    // The result of `n` sweeps of `boss` with the props the server granted.
    static std::shared_ptr<UIWinArg> SweepResult(const cfg::Boos& boss, int32_t n,
                                                 Net::System::MyDictionary<int32_t, int32_t> props);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    // The boss window's selected row; null without one.
    std::shared_ptr<const cfg::Boos> Boss() const;
};

}  // namespace game
