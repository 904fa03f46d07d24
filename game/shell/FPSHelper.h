#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/ImmediateOverlay.h"

namespace SrcFramework::Util {

// The frame-rate label: every `UpdateInterval` seconds it takes 1 / the engine's smoothed frame time as
// the frame rate, and the immediate-mode overlay shows it as "FPS:{0}" in a box at (800, 0), 200 by
// 200, font size 27. Main thread only.
class FPSHelper final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Util.FPSHelper";

    float UpdateInterval = 1;

    float AverageFramerate() const { return _averageFramerate; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Draw(platform::ImmediateOverlay& overlay) const;

    float _timer = 0;
    float _averageFramerate = 0;
    platform::ImmediateOverlay::Token painter_ = 0;
};

}  // namespace SrcFramework::Util
