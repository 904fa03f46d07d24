#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/AnimationTypes.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"

namespace platform {

// Stand-in for a legacy (clip-by-name) animation component: holds its clips by name, its default clip
// and settings, which animations are playing and which are queued, and records every call. Nothing is
// animated: a fade or blend takes effect at once. Main thread only.
class LegacyAnimation : public Component {
public:
    // The default clip, played when no animation is named; null for none.
    std::shared_ptr<const AnimationClip> clip;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    bool animatePhysics = false;
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    // Adds (or replaces) the clip of that name and returns it.
    std::shared_ptr<const AnimationClip> AddClip(const std::string& name);
    void AddClip(std::shared_ptr<const AnimationClip> added);
    bool HasClip(const std::string& name) const { return clips_.contains(name); }
    // The clip of that name, or null.
    std::shared_ptr<const AnimationClip> GetClip(const std::string& name) const;
    void RemoveClip(const std::string& name);
    // The names of the component's animation states, in name order.
    std::vector<std::string> States() const;

    // Plays the default clip; false when there is none.
    bool Play();
    bool Play(PlayMode mode);
    // False when no clip of that name exists.
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    void Rewind(const std::string& name) { calls.Record("Rewind", name); }
    // The engine's default fade length in seconds.
    static constexpr float kDefaultFadeLength = 0.3f;
    void CrossFade(const std::string& name, float fadeLength = kDefaultFadeLength);
    void Blend(const std::string& name, float targetWeight = 1);
    // The queueing operations name the queued animation, or return empty when there is no such clip.
    std::string CrossFadeQueued(const std::string& name, float fadeLength = kDefaultFadeLength);
    std::string CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue);
    std::string PlayQueued(const std::string& name);
    std::string PlayQueued(const std::string& name, QueueMode queue);

    bool IsPlaying() const { return !playing_.empty(); }
    bool IsPlaying(const std::string& name) const { return playing_.contains(name); }
    // The animations waiting in the queue, oldest first.
    const std::vector<std::string>& Queued() const { return queued_; }

    CallRecorder calls;

protected:
    void OnStart() override {
        if (playAutomatically && clip) Play();
    }

private:
    std::string Enqueue(const std::string& name);

    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::set<std::string> playing_;
    std::vector<std::string> queued_;
};

}  // namespace platform
