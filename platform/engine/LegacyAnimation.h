#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"

namespace platform {

// Stand-in for a legacy (clip-by-name) animation component: holds its clips by name, its default clip
// and settings, which animations are playing, and records every call. Main thread only.
class LegacyAnimation : public Component {
public:
    std::string defaultClip;
    bool playAutomatically = true;
    int32_t wrapMode = 0;
    bool animatePhysics = false;
    int32_t cullingType = 0;

    void AddClip(const std::string& name) { clips_.insert(name); }
    bool HasClip(const std::string& name) const { return clips_.contains(name); }

    // Plays the default clip; false when there is none.
    bool Play() { return Play(defaultClip); }
    // False when no clip of that name exists.
    bool Play(const std::string& name) {
        calls.Record("Play", name);
        if (!HasClip(name)) return false;
        playing_.clear();
        playing_.insert(name);
        return true;
    }
    void Stop() {
        calls.Record("Stop");
        playing_.clear();
    }
    void Stop(const std::string& name) {
        calls.Record("Stop", name);
        playing_.erase(name);
    }
    void Rewind(const std::string& name) { calls.Record("Rewind", name); }
    void CrossFade(const std::string& name, float fadeLength = 0.3f) {
        calls.Record("CrossFade", name, fadeLength);
        if (HasClip(name)) {
            playing_.clear();
            playing_.insert(name);
        }
    }
    void Blend(const std::string& name, float targetWeight = 1) {
        calls.Record("Blend", name, targetWeight);
        if (HasClip(name)) playing_.insert(name);
    }
    void CrossFadeQueued(const std::string& name, float fadeLength = 0.3f) {
        calls.Record("CrossFadeQueued", name, fadeLength);
    }
    void PlayQueued(const std::string& name) { calls.Record("PlayQueued", name); }

    bool IsPlaying() const { return !playing_.empty(); }
    bool IsPlaying(const std::string& name) const { return playing_.contains(name); }

    CallRecorder calls;

protected:
    void OnStart() override {
        if (playAutomatically && !defaultClip.empty()) Play();
    }

private:
    std::set<std::string> clips_;
    std::set<std::string> playing_;
};

}  // namespace platform
