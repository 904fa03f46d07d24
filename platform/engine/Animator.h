#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/AnimationTypes.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform {

// Stand-in for a state-machine animator: holds its settings, its parameters (float, int, bool and
// triggers, by name), its inverse-kinematics goals and hints, look-at and bone settings and the state
// last played, and records every call. Nothing is animated: a damped parameter takes its target at once.
// Parameters and states given by hash are kept under the hash's decimal text. Main thread only.
class Animator : public Component {
public:
    // Settings (the wrapper of networked objects mirrors these).
    Vector3 rootPosition{};
    Quaternion rootRotation{};
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    Vector3 bodyPosition{};
    Quaternion bodyRotation{};
    bool stabilizeFeet = false;
    float feetPivotActive = 0;
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    float playbackTime = 0;
    float recorderStartTime = 0;
    float recorderStopTime = 0;
    std::shared_ptr<const AnimatorController> runtimeAnimatorController;
    std::shared_ptr<const Avatar> avatar;
    bool layersAffectMassCenter = false;
    bool logWarnings = true;
    bool fireEvents = true;

    // ---- parameters ----
    void SetFloat(const std::string& name, float value);
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    void SetFloat(int32_t hash, float value);
    void SetFloat(int32_t hash, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }
    float GetFloat(int32_t hash) const { return GetFloat(HashText(hash)); }
    void SetInteger(const std::string& name, int32_t value);
    void SetInteger(int32_t hash, int32_t value);
    int32_t GetInteger(const std::string& name) const { return Read(ints_, name, 0); }
    int32_t GetInteger(int32_t hash) const { return GetInteger(HashText(hash)); }
    void SetBool(const std::string& name, bool value);
    void SetBool(int32_t hash, bool value);
    bool GetBool(const std::string& name) const { return Read(bools_, name, false); }
    bool GetBool(int32_t hash) const { return GetBool(HashText(hash)); }
    void SetTrigger(const std::string& name);
    void SetTrigger(int32_t hash);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int32_t hash);
    // Whether a trigger is set and not yet reset (a headless animator never consumes it).
    bool IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }
    // No parameter of a headless animator is driven by a curve.
    bool IsParameterControlledByCurve(const std::string& name) const { return (void)name, false; }
    bool IsParameterControlledByCurve(int32_t hash) const { return (void)hash, false; }

    // ---- inverse kinematics, look-at, bones ----
    void SetIKPosition(IkGoal goal, const Vector3& position);
    void SetIKRotation(IkGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(IkGoal goal, float weight);
    void SetIKRotationWeight(IkGoal goal, float weight);
    Vector3 GetIKPosition(IkGoal goal) const { return goals_.at(Index(goal)).position; }
    Quaternion GetIKRotation(IkGoal goal) const { return goals_.at(Index(goal)).rotation; }
    float GetIKPositionWeight(IkGoal goal) const { return goals_.at(Index(goal)).positionWeight; }
    float GetIKRotationWeight(IkGoal goal) const { return goals_.at(Index(goal)).rotationWeight; }
    void SetIKHintPosition(IkHint hint, const Vector3& position);
    void SetIKHintPositionWeight(IkHint hint, float weight);
    Vector3 GetIKHintPosition(IkHint hint) const { return hints_.at(Index(hint)).position; }
    float GetIKHintPositionWeight(IkHint hint) const { return hints_.at(Index(hint)).positionWeight; }
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    const Vector3& LookAtPosition() const { return lookAtPosition_; }
    // weight, body, head, eyes, clamp.
    const std::array<float, 5>& LookAtWeights() const { return lookAtWeights_; }
    void SetBoneLocalRotation(HumanBone bone, const Quaternion& rotation);
    // The rotation last set for the bone (identity when none).
    Quaternion BoneLocalRotation(HumanBone bone) const;
    void InterruptMatchTarget() { calls.Record("InterruptMatchTarget"); }

    // ---- states ----
    void Play(const std::string& state, int32_t layer = -1, float normalizedTime = 0);
    void Play(int32_t hash, int32_t layer = -1, float normalizedTime = 0);
    void PlayInFixedTime(const std::string& state, int32_t layer = -1, float fixedTime = 0);
    void PlayInFixedTime(int32_t hash, int32_t layer = -1, float fixedTime = 0);
    void CrossFade(const std::string& state, float duration, int32_t layer = -1, float offset = 0);
    void CrossFade(const std::string& state, float duration, int32_t layer, float offset,
                   float transitionTime);
    void CrossFade(int32_t hash, float duration, int32_t layer = -1, float offset = 0,
                   float transitionTime = 0);
    void CrossFadeInFixedTime(const std::string& state, float duration, int32_t layer = -1, float offset = 0,
                              float transitionTime = 0);
    void CrossFadeInFixedTime(int32_t hash, float duration, int32_t layer = -1, float offset = 0,
                              float transitionTime = 0);
    void Rebind() { calls.Record("Rebind"); }

    // The state named by the last play or cross-fade.
    const std::string& CurrentState() const { return currentState_; }

    CallRecorder calls;

private:
    struct Goal {
        Vector3 position{};
        Quaternion rotation{};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    template <class Map, class V>
    static V Read(const Map& map, const std::string& name, V fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }
    // Sets one field of a goal or hint and records the call; an index outside the slots raises.
    template <class E, class V>
    void SetGoal(std::array<Goal, 4>& slots, const char* name, E which, V Goal::*field, const V& value);
    static std::string HashText(int32_t hash) { return std::to_string(hash); }
    template <class E>
    static size_t Index(E value) {
        return static_cast<size_t>(static_cast<int32_t>(value));
    }

    std::map<std::string, float> floats_;
    std::map<std::string, int32_t> ints_;
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::string currentState_;
    std::array<Goal, 4> goals_{};
    std::array<Goal, 4> hints_{};
    Vector3 lookAtPosition_{};
    std::array<float, 5> lookAtWeights_{0, 0, 1, 0, 0.5f};
    std::map<int32_t, Quaternion> bones_;
};

}  // namespace platform
