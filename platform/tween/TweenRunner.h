#pragma once

#include <memory>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/tween/Tween.h"

namespace platform {
class Engine;
}

namespace platform::tween {

// Moves the running tweens once per frame by the frame's scaled time, in a frame step after the update
// pass (FramePhase::AfterUpdate), in the order they were made. One per engine (TweenRunner::Of); the
// factories of Tweens.h register what they make here. Main thread only.
class TweenRunner {
public:
    explicit TweenRunner(Engine& engine);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    static TweenRunner& Of(Engine& engine);

    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        Register(tween);
        return tween;
    }
    // Running tweens that are not members of a sequence.
    size_t ActiveCount() const;
    void KillAll();

private:
    void Register(const std::shared_ptr<Tween>& tween);
    void Step();

    Engine& engine_;
    FrameSteps::Token step_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace platform::tween
