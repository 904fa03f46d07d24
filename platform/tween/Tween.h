#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/EngineObject.h"
#include "platform/tween/Ease.h"

namespace platform::tween {

class Sequence;
class TweenRunner;

// One animation over time: after its delay it moves a value from where it stands when it starts (read
// then, not when the tween is made) to an end value over its duration, by its easing, in scaled game
// time. A tween made during a frame first moves in the next frame. It completes once: the end value is
// set exactly, then the completion callback runs. Killing stops it where it is (no callback), or with
// `complete` jumps to the end and completes it. A tween linked to an engine object (the factories link
// the object they animate) is dropped without a word when that object is destroyed. Tweens are shared
// (std::shared_ptr) so that callers can keep and kill them; the runner holds the running ones.
// Main thread only.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // Runs after every change of the value.
    Tween& OnUpdate(std::function<void()> callback) {
        onUpdate_ = std::move(callback);
        return *this;
    }
    Tween& LinkTo(const EngineObject& object) {
        link_ = object.weak_from_this();
        linked_ = &object;
        return *this;
    }

    void Kill(bool complete = false);

    // Running: neither completed nor killed.
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    bool IsKilled() const { return killed_; }
    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    // Seconds from start to end, without the delay.
    virtual float Duration() const { return duration_; }
    float FullDuration() const { return delay_ + Duration(); }
    // Seconds of game time since the tween began moving (delay included).
    double Elapsed() const { return elapsed_; }

protected:
    explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}

    // Reads the start value.
    virtual void Begin() {}
    // Sets the value at eased progress `eased` (0 start, 1 end).
    virtual void Apply(float /*eased*/) {}
    // Sets the exact end value.
    virtual void ApplyEnd() { Apply(1); }
    // Moves to `time` seconds after the tween's own start (its delay included).
    virtual void GoTo(double time);
    // Runs once when the tween is killed.
    virtual void OnKill() {}

    bool LinkAlive() const;
    // The common start of GoTo: records `time` and gives the time since the delay ended; false when the
    // tween must not move (finished, its object destroyed, or still in its delay).
    bool Enter(double time, double& local);
    void Complete();
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    double elapsed_ = 0;

private:
    friend class Sequence;
    friend class TweenRunner;

    float duration_;
    float delay_ = 0;
    Ease ease_ = kDefaultEase;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    std::weak_ptr<const EngineObject> link_;
    const EngineObject* linked_ = nullptr;
    // Set when the tween is placed in a sequence, which then moves it.
    Sequence* parent_ = nullptr;
    int32_t createdFrame_ = 0;
};

}  // namespace platform::tween
