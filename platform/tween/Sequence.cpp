/*
 * Keeps tweens and callbacks in one list sorted by start, so that GoTo can stop at the first
 * member whose time has not come. The duration grows to the latest end as members are added, which
 * is what makes appending at the current duration follow everything before it.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/runtime/Exceptions.h"

namespace platform::tween {

Sequence& Sequence::Insert(float atTime, const std::shared_ptr<Tween>& tween) {
    if (!tween) throw ArgumentNullException("tween");
    if (tween->parent_ != nullptr || tween.get() == this)
        throw InvalidOperationException("A tween can be placed in one sequence only.");
    tween->parent_ = this;
    atTime = std::max(0.0f, atTime);
    Add(Member{atTime, tween, {}}, atTime + tween->FullDuration());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    atTime = std::max(0.0f, atTime);
    Add(Member{atTime, nullptr, std::move(callback)}, atTime);
    return *this;
}

void Sequence::Add(Member member, float end) {
    // The search finds the place after equal starts: with 0, 1, 1, 2 in the list, a new 1 goes in
    // at index 3.
    auto at = std::upper_bound(members_.begin(), members_.end(), member.start,
                               [](float start, const Member& m) { return start < m.start; });
    members_.insert(at, std::move(member));
    duration_ = std::max(duration_, end);
}

void Sequence::OnKill() {
    for (Member& member : members_) {
        if (member.tween) member.tween->Kill();
    }
}

void Sequence::GoTo(double time) {
    double local = 0;
    if (!Enter(time, local)) return;
    started_ = true;
    // Members may kill the sequence (a callback that despawns its own toast); stop there.
    for (size_t i = 0; i < members_.size() && !killed_; ++i) {
        Member& member = members_[i];
        if (local < member.start) break;
        if (member.tween) {
            // A tween gets time counted from its own start: at 2.5 a member placed at 2 is moved
            // to 0.5.
            member.tween->GoTo(local - member.start);
        } else if (!member.fired) {
            // Set before the call, so that a callback leading back into GoTo does not run twice.
            member.fired = true;
            if (member.callback) member.callback();
        }
    }
    if (!killed_ && local >= duration_) Complete();
}

}  // namespace platform::tween
