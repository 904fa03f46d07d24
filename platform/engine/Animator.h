#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform {

// Stand-in for a state-machine animator: holds its settings, its parameters (float, int, bool and
// triggers, by name) and the state last played, and records every call. Nothing is animated. Parameters
// given by hash are kept under the hash's decimal text. Main thread only.
class Animator : public Component {
public:
    // Settings (the wrapper of networked objects mirrors these).
    Vector3 rootPosition{};
    Quaternion rootRotation{};
    bool applyRootMotion = false;
    int32_t updateMode = 0;
    Vector3 bodyPosition{};
    Quaternion bodyRotation{};
    bool stabilizeFeet = false;
    float feetPivotActive = 0;
    float speed = 1;
    int32_t cullingMode = 0;
    float playbackTime = 0;
    float recorderStartTime = 0;
    float recorderStopTime = 0;
    bool layersAffectMassCenter = false;
    bool logWarnings = true;
    bool fireEvents = true;

    void SetFloat(const std::string& name, float value) {
        calls.Record("SetFloat", name, value);
        floats_[name] = value;
    }
    float GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }
    void SetInteger(const std::string& name, int32_t value) {
        calls.Record("SetInteger", name, value);
        ints_[name] = value;
    }
    int32_t GetInteger(const std::string& name) const { return Read(ints_, name, 0); }
    void SetBool(const std::string& name, bool value) {
        calls.Record("SetBool", name, value);
        bools_[name] = value;
    }
    bool GetBool(const std::string& name) const { return Read(bools_, name, false); }
    void SetTrigger(const std::string& name) {
        calls.Record("SetTrigger", name);
        triggers_.insert(name);
    }
    void ResetTrigger(const std::string& name) {
        calls.Record("ResetTrigger", name);
        triggers_.erase(name);
    }
    // Whether a trigger is set and not yet reset (a headless animator never consumes it).
    bool IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }

    void Play(const std::string& state, int32_t layer = -1, float normalizedTime = 0) {
        calls.Record("Play", state, layer, normalizedTime);
        currentState_ = state;
    }
    void CrossFade(const std::string& state, float duration, int32_t layer = -1, float offset = 0) {
        calls.Record("CrossFade", state, duration, layer, offset);
        currentState_ = state;
    }
    void Rebind() { calls.Record("Rebind"); }

    // The state named by the last Play or CrossFade.
    const std::string& CurrentState() const { return currentState_; }

    CallRecorder calls;

private:
    template <class Map, class V>
    static V Read(const Map& map, const std::string& name, V fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }

    std::map<std::string, float> floats_;
    std::map<std::string, int32_t> ints_;
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::string currentState_;
};

}  // namespace platform
