/*
 * Samples the frame rate on a countdown in OnFrame and shows the latest sample through an overlay
 * painter that OnEnable registers and OnDisable removes.
 */
#include "game/shell/FPSHelper.h"

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/runtime/NumberText.h"

namespace SrcFramework::Util {

void FPSHelper::OnEnable() {
    platform::Handle<FPSHelper> self(this);
    auto* overlay = GetEngine().ServiceWhileRunning<platform::ImmediateOverlay>();
    if (overlay == nullptr) return;
    painter_ = overlay->AddPainter([self](platform::ImmediateOverlay& overlay) {
        if (const FPSHelper* helper = self.Get()) helper->Draw(overlay);
    });
}

void FPSHelper::OnDisable() {
    // At shutdown the overlay may already be gone; the handle in the painter keeps it harmless.
    auto* overlay = GetEngine().ServiceWhileRunning<platform::ImmediateOverlay>();
    if (overlay != nullptr && painter_ != 0) overlay->RemovePainter(painter_);
    painter_ = 0;
}

void FPSHelper::OnFrame() {
    const float dt = GetEngine().Time().SmoothDeltaTime();
    // With a positive interval, the frame that re-arms the timer subtracts nothing and takes no
    // sample. At 0.25 s a frame and an interval of 1, frame 1 arms the timer, frame 5 brings it to
    // 0 and samples, and frame 6 arms it again.
    if (_timer > 0) {
        _timer -= dt;
    } else {
        _timer = UpdateInterval;
    }
    if (_timer <= 0) _averageFramerate = 1 / dt;
}

void FPSHelper::Draw(platform::ImmediateOverlay& overlay) const {
    overlay.Label({800, 0, 200, 200}, fmt::format("FPS:{0}", platform::ToText(_averageFramerate)), 27);
}

}  // namespace SrcFramework::Util
