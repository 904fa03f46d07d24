#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

// A timeline of tweens and callbacks: Append puts a tween after everything so far, Insert at a given time,
// InsertCallback a call at a given time. Each frame the sequence moves every member that has started, in
// order of start time (members starting together in the order added); a callback runs once, in the first
// frame at or after its time. A tween placed in a sequence is moved only by it. The sequence completes
// when its last member ends; killing it kills its members. Its own easing is not used.
class Sequence final : public Tween {
public:
    Sequence() : Tween(0) {}

    Sequence& Append(const std::shared_ptr<Tween>& tween) { return Insert(Duration(), tween); }
    Sequence& Insert(float atTime, const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback) {
        return InsertCallback(Duration(), std::move(callback));
    }
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    float Duration() const override { return duration_; }

protected:
    void GoTo(double time) override;
    void OnKill() override;

private:
    struct Member {
        float start;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void Add(Member member, float end);

    std::vector<Member> members_;
    float duration_ = 0;
};

}  // namespace platform::tween
