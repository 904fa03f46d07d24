/*
 * Turns each frame's real delta into scaled, smoothed and accumulated times.
 */
#include "platform/engine/FrameClock.h"

#include <cmath>

#include "platform/runtime/Exceptions.h"

namespace platform {

void FrameClock::SetTimeScale(float scale) {
    // The negated test also refuses NaN, for which any ordered comparison is false.
    if (!(scale >= 0) || std::isinf(scale)) {
        throw ArgumentOutOfRangeException("scale", "The time scale must be a finite number of 0 or more.");
    }
    // Takes effect at the next Advance.
    timeScale_ = scale;
}

void FrameClock::Advance(float unscaledDelta) {
    if (!(unscaledDelta >= 0) || std::isinf(unscaledDelta)) {
        throw ArgumentOutOfRangeException("dt", "A frame's delta time must be a finite number of 0 or more.");
    }
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    // Deltas 0.1 then 0.2 smooth to 0.1, then 0.1 + 0.1 * 0.2 = 0.12.
    smoothDeltaTime_ =
        frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
}

}  // namespace platform
