/*
 * Keeps what callers tell an animator, without animating anything. Each setter stores its value in
 * the member that the matching getter reads and adds an entry to the shared call log, so a test
 * can check both the resulting state and the calls. Overloads taking a hash turn it into decimal
 * text and forward to the string overload, which does the storing and logging. Goals and hints go
 * through one checked helper, and the play and cross-fade methods all end by replacing the current
 * state name.
 */
#include "platform/engine/Animator.h"

#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

// The goal or hint slot of an enumeration value that came from anywhere: out of range raises.
template <class E>
size_t Checked(E value, size_t count) {
    // The signed value is tested before it becomes an index. With four slots, 0 to 3 pass, while 4
    // and -1 raise.
    const auto index = static_cast<int32_t>(value);
    if (index < 0 || static_cast<size_t>(index) >= count) {
        throw ArgumentOutOfRangeException("goal", "The inverse-kinematics goal or hint is out of range.");
    }
    return static_cast<size_t>(index);
}

}  // namespace

void Animator::SetFloat(const std::string& name, float value) {
    calls.Record("SetFloat", name, value);
    floats_[name] = value;
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    calls.Record("SetFloat", name, value, dampTime, deltaTime);
    // The target is stored at once, so damping time and frame time show up only in the log: moving
    // from 0 to 1 with a damp time of 0.5 reads back 1 immediately.
    floats_[name] = value;
}

void Animator::SetFloat(int32_t hash, float value) {
    // The text argument selects the string overload; passing the integer on would call this method
    // again without end. Hash 42 is stored and logged as "42", apart from any value set under the
    // parameter's real name.
    SetFloat(HashText(hash), value);
}

void Animator::SetFloat(int32_t hash, float value, float dampTime, float deltaTime) {
    SetFloat(HashText(hash), value, dampTime, deltaTime);
}

void Animator::SetInteger(const std::string& name, int32_t value) {
    calls.Record("SetInteger", name, value);
    ints_[name] = value;
}

void Animator::SetInteger(int32_t hash, int32_t value) {
    SetInteger(HashText(hash), value);
}

void Animator::SetBool(const std::string& name, bool value) {
    calls.Record("SetBool", name, value);
    bools_[name] = value;
}

void Animator::SetBool(int32_t hash, bool value) {
    SetBool(HashText(hash), value);
}

void Animator::SetTrigger(const std::string& name) {
    calls.Record("SetTrigger", name);
    // Triggers form a set, so setting one twice leaves a single entry, and one reset clears it,
    // though the log shows both calls.
    triggers_.insert(name);
}

void Animator::SetTrigger(int32_t hash) {
    SetTrigger(HashText(hash));
}

void Animator::ResetTrigger(const std::string& name) {
    calls.Record("ResetTrigger", name);
    // Erasing a trigger that is not set changes nothing, but the call is still logged.
    triggers_.erase(name);
}

void Animator::ResetTrigger(int32_t hash) {
    ResetTrigger(HashText(hash));
}

// The member pointer picks which field of the slot to write, so goals and hints share this code.
template <class E, class V>
void Animator::SetGoal(std::array<Goal, 4>& slots, const char* name, E which, V Goal::*field,
                       const V& value) {
    // The check comes before the write and the log entry, so an out-of-range goal raises with
    // neither slots nor log changed.
    slots[Checked(which, slots.size())].*field = value;
    calls.Record(name, static_cast<int32_t>(which), value);
}

void Animator::SetIKPosition(IkGoal goal, const Vector3& position) {
    SetGoal(goals_, "SetIKPosition", goal, &Goal::position, position);
}

void Animator::SetIKRotation(IkGoal goal, const Quaternion& rotation) {
    SetGoal(goals_, "SetIKRotation", goal, &Goal::rotation, rotation);
}

void Animator::SetIKPositionWeight(IkGoal goal, float weight) {
    SetGoal(goals_, "SetIKPositionWeight", goal, &Goal::positionWeight, weight);
}

void Animator::SetIKRotationWeight(IkGoal goal, float weight) {
    SetGoal(goals_, "SetIKRotationWeight", goal, &Goal::rotationWeight, weight);
}

void Animator::SetIKHintPosition(IkHint hint, const Vector3& position) {
    SetGoal(hints_, "SetIKHintPosition", hint, &Goal::position, position);
}

void Animator::SetIKHintPositionWeight(IkHint hint, float weight) {
    SetGoal(hints_, "SetIKHintPositionWeight", hint, &Goal::positionWeight, weight);
}

void Animator::SetLookAtPosition(const Vector3& position) {
    lookAtPosition_ = position;
    calls.Record("SetLookAtPosition", position);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // The order must match the one LookAtWeights documents. A call with only 0.8 stores 0.8, 0, 1,
    // 0, 0.5.
    lookAtWeights_ = {weight, bodyWeight, headWeight, eyesWeight, clampWeight};
    calls.Record("SetLookAtWeight", weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

void Animator::SetBoneLocalRotation(HumanBone bone, const Quaternion& rotation) {
    bones_[static_cast<int32_t>(bone)] = rotation;
    calls.Record("SetBoneLocalRotation", static_cast<int32_t>(bone), rotation);
}

Quaternion Animator::BoneLocalRotation(HumanBone bone) const {
    auto it = bones_.find(static_cast<int32_t>(bone));
    // Looking up with find keeps a query from adding an entry for a bone that was never set.
    return it == bones_.end() ? Quaternion::Identity() : it->second;
}

void Animator::Play(const std::string& state, int32_t layer, float normalizedTime) {
    calls.Record("Play", state, layer, normalizedTime);
    // Layer and time are only logged; one state name is kept for all layers, so a play on another
    // layer replaces it.
    currentState_ = state;
}

void Animator::Play(int32_t hash, int32_t layer, float normalizedTime) {
    Play(HashText(hash), layer, normalizedTime);
}

void Animator::PlayInFixedTime(const std::string& state, int32_t layer, float fixedTime) {
    calls.Record("PlayInFixedTime", state, layer, fixedTime);
    currentState_ = state;
}

void Animator::PlayInFixedTime(int32_t hash, int32_t layer, float fixedTime) {
    PlayInFixedTime(HashText(hash), layer, fixedTime);
}

void Animator::CrossFade(const std::string& state, float duration, int32_t layer, float offset) {
    calls.Record("CrossFade", state, duration, layer, offset);
    currentState_ = state;
}

void Animator::CrossFade(const std::string& state, float duration, int32_t layer, float offset,
                         float transitionTime) {
    // This overload logs five arguments where the one without a transition time logs four, so a
    // test reading the arguments must know which was called.
    calls.Record("CrossFade", state, duration, layer, offset, transitionTime);
    currentState_ = state;
}

void Animator::CrossFade(int32_t hash, float duration, int32_t layer, float offset, float transitionTime) {
    // A cross-fade by hash is logged with five arguments, even when the transition time was left
    // at its default.
    CrossFade(HashText(hash), duration, layer, offset, transitionTime);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float duration, int32_t layer, float offset,
                                    float transitionTime) {
    calls.Record("CrossFadeInFixedTime", state, duration, layer, offset, transitionTime);
    currentState_ = state;
}

void Animator::CrossFadeInFixedTime(int32_t hash, float duration, int32_t layer, float offset,
                                    float transitionTime) {
    CrossFadeInFixedTime(HashText(hash), duration, layer, offset, transitionTime);
}

}  // namespace platform
