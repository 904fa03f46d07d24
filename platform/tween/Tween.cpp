/*
 * Moves a tween to a given time: Enter filters out inactive or orphaned tweens and takes off the
 * delay, then GoTo begins the tween once, applies the eased progress and completes it at the end.
 */
#include "platform/tween/Tween.h"

namespace platform::tween {

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // Runs before killed_ is set, since Enter refuses an inactive tween.
    if (complete) GoTo(FullDuration());
    killed_ = true;
    OnKill();
}

bool Tween::LinkAlive() const {
    if (linked_ == nullptr) return true;
    return !link_.expired() && !linked_->IsDestroyed();
}

void Tween::Complete() {
    completed_ = true;
    if (onComplete_) onComplete_();
}

bool Tween::Enter(double time, double& local) {
    if (!IsActive()) return false;
    if (!LinkAlive()) {
        killed_ = true;
        return false;
    }
    elapsed_ = time;
    local = time - delay_;
    return local >= 0;
}

void Tween::GoTo(double time) {
    double local = 0;
    if (!Enter(time, local)) return;
    if (!started_) {
        started_ = true;
        Begin();
    }
    if (local >= duration_) {
        ApplyEnd();
        if (onUpdate_) onUpdate_();
        Complete();
        return;
    }
    // A zero duration never reaches this division, because the branch above takes every local time
    // from 0 on.
    Apply(Evaluate(ease_, static_cast<float>(local / duration_)));
    if (onUpdate_) onUpdate_();
}

}  // namespace platform::tween
