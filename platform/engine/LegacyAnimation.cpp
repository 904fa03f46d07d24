/*
 * Models playback as bookkeeping: a map of clips by name, a set of playing names and a list of
 * queued names. Playback requests are recorded first and then checked against the map, so a
 * request for an unknown clip still shows in the calls but changes no state.
 */
#include "platform/engine/LegacyAnimation.h"

namespace platform {

std::shared_ptr<const AnimationClip> LegacyAnimation::AddClip(const std::string& name) {
    auto added = std::make_shared<const AnimationClip>(AnimationClip{name});
    AddClip(added);
    return added;
}

void LegacyAnimation::AddClip(std::shared_ptr<const AnimationClip> added) {
    // The key can still be read from the pointer here, since std::move is only a cast and the
    // transfer happens in the assignment. A null clip is ignored.
    if (added) clips_[added->name] = std::move(added);
}

std::shared_ptr<const AnimationClip> LegacyAnimation::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void LegacyAnimation::RemoveClip(const std::string& name) {
    calls.Record("RemoveClip", name);
    clips_.erase(name);
    // Only the map and the playing set forget the name; the default clip and queued entries stay.
    playing_.erase(name);
}

std::vector<std::string> LegacyAnimation::States() const {
    std::vector<std::string> names;
    for (const auto& entry : clips_) names.push_back(entry.first);
    return names;
}

bool LegacyAnimation::Play() {
    return Play(clip ? clip->name : std::string());
}

bool LegacyAnimation::Play(PlayMode mode) {
    calls.Record("PlayDefault", static_cast<int32_t>(mode));
    // Having a default clip is not enough: its name must also be in the map.
    if (!clip || !HasClip(clip->name)) return false;
    // With "a" playing and "b" as default, StopAll leaves only "b", while another mode leaves
    // both.
    if (mode == PlayMode::StopAll) playing_.clear();
    playing_.insert(clip->name);
    return true;
}

bool LegacyAnimation::Play(const std::string& name) {
    calls.Record("Play", name);
    if (!HasClip(name)) return false;
    playing_.clear();
    playing_.insert(name);
    return true;
}

void LegacyAnimation::Stop() {
    calls.Record("Stop");
    playing_.clear();
}

void LegacyAnimation::Stop(const std::string& name) {
    calls.Record("Stop", name);
    playing_.erase(name);
}

void LegacyAnimation::CrossFade(const std::string& name, float fadeLength) {
    calls.Record("CrossFade", name, fadeLength);
    if (HasClip(name)) {
        playing_.clear();
        playing_.insert(name);
    }
}

void LegacyAnimation::Blend(const std::string& name, float targetWeight) {
    calls.Record("Blend", name, targetWeight);
    // Unlike CrossFade, this keeps the other animations playing.
    if (HasClip(name)) playing_.insert(name);
}

std::string LegacyAnimation::CrossFadeQueued(const std::string& name, float fadeLength) {
    calls.Record("CrossFadeQueued", name, fadeLength);
    return Enqueue(name);
}

std::string LegacyAnimation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue) {
    calls.Record("CrossFadeQueued", name, fadeLength, static_cast<int32_t>(queue));
    return Enqueue(name);
}

std::string LegacyAnimation::PlayQueued(const std::string& name) {
    calls.Record("PlayQueued", name);
    return Enqueue(name);
}

std::string LegacyAnimation::PlayQueued(const std::string& name, QueueMode queue) {
    calls.Record("PlayQueued", name, static_cast<int32_t>(queue));
    return Enqueue(name);
}

std::string LegacyAnimation::Enqueue(const std::string& name) {
    if (!HasClip(name)) return {};
    // A name queued twice is listed twice, and the playing set is left alone.
    queued_.push_back(name);
    return name;
}

}  // namespace platform
