/*
 * Once a frame this moves every running tween that is not in a sequence by the scaled delta time.
 * Finished tweens and those placed in a sequence leave the list at the end of a step.
 */
#include "platform/tween/TweenRunner.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform::tween {

TweenRunner::TweenRunner(Engine& engine)
    : engine_(engine), step_(engine.AddFrameStep(FramePhase::AfterUpdate, "Tweens", [this] { Step(); })) {}

TweenRunner::~TweenRunner() {
    // The step's lambda holds `this`, so it must go before the runner does.
    engine_.Steps().Remove(step_);
}

TweenRunner& TweenRunner::Of(Engine& engine) {
    return engine.Service<TweenRunner>();
}

void TweenRunner::Register(const std::shared_ptr<Tween>& tween) {
    tween->createdFrame_ = engine_.Time().FrameCount();
    tweens_.push_back(tween);
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return tween->IsActive() && tween->parent_ == nullptr;
    }));
}

void TweenRunner::KillAll() {
    const auto snapshot = tweens_;
    for (const auto& tween : snapshot) tween->Kill();
    tweens_.clear();
}

void TweenRunner::Step() {
    const double dt = engine_.Time().DeltaTime();
    const int32_t frame = engine_.Time().FrameCount();
    // Callbacks may make or kill tweens while this runs: walk a snapshot.
    const auto snapshot = tweens_;
    for (const auto& tween : snapshot) {
        // A tween made in frame 10 is skipped in that frame's step and first moves in frame 11;
        // one killed by an earlier callback is skipped too.
        if (!tween->IsActive() || tween->parent_ != nullptr || tween->createdFrame_ >= frame) continue;
        tween->GoTo(tween->elapsed_ + dt);
    }
    std::erase_if(tweens_, [](const auto& tween) { return !tween->IsActive() || tween->parent_ != nullptr; });
}

}  // namespace platform::tween
