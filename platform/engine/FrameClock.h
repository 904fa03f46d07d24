#pragma once

#include <cstdint>

namespace platform {

// The game clock of the frame loop: frame count, the frame's delta time scaled by the time scale and
// unscaled, and the time since start in both forms (seconds). Advanced once per frame by the engine;
// read on the main thread.
class FrameClock {
public:
    int32_t FrameCount() const { return frameCount_; }
    // Seconds of game time this frame took (unscaled delta x time scale).
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // DeltaTime smoothed over recent frames (frame-rate displays): the first frame's delta, then each
    // frame moves a fifth of the way towards that frame's delta, so a steady frame time reads back
    // exactly.
    float SmoothDeltaTime() const { return smoothDeltaTime_; }
    // Seconds of game time since start, and real frame time since start.
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }

    float TimeScale() const { return timeScale_; }
    // 0 pauses game time; negative values raise the argument-out-of-range error.
    void SetTimeScale(float scale);

    // Starts the next frame with `unscaledDelta` seconds of real time.
    void Advance(float unscaledDelta);

private:
    int32_t frameCount_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float smoothDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
};

}  // namespace platform
