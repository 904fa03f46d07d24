/*
 * Declares which animator fields and calls travel between peers and ties each to a fixed member
 * id. A property takes one id; a method takes its own and one more for each argument, so the next
 * row can start at id + argument count + 1. The base class uses these numbers both as cache slots
 * and as index2 of an operation, so all peers need the same numbering. Each lambda passes the
 * received arguments on to the engine animator, where their types and number pick the overload.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/engine/Animator.h"

namespace BuildComponent {

// The wrapper of the animator on its scene object: 18 synced properties (ids 1 to 18), the vacant id 19
// and 51 synced methods (20 to 188 with their argument slots); the wire contract is the table below.
// The enumerations and asset references among them have no serializer binder by default and travel
// as empty payloads that receivers drop. Queries go to Self().
class NetworkAnimator final : public ComponentWrapper<platform::Animator> {
    using Animator = platform::Animator;
    using V3 = platform::Vector3;
    using Q = platform::Quaternion;
    using Str = std::string;

public:
    // The highest id is 188, Rebind, which has no argument slots; slot 0 makes it 189. A member
    // added behind Rebind must raise this, or the MemberTable constructor throws.
    static constexpr int32_t kCacheLength = 189;
    // The base keeps only a reference to this table, so it must outlive every wrapper.
    static const MemberTable& Members();

    NetworkAnimator() : ComponentWrapper(Members()) {}
    // The rows are static, so this class adds no state of its own to copy; the base's copy
    // constructor sets up the fresh cache.
    NetworkAnimator(const NetworkAnimator&) = default;

    // ---- synced properties ----
    static constexpr auto rootPosition = Field<&Animator::rootPosition>(1);
    static constexpr auto rootRotation = Field<&Animator::rootRotation>(2);
    static constexpr auto applyRootMotion = Field<&Animator::applyRootMotion>(3);
    static constexpr auto updateMode = Field<&Animator::updateMode>(4);
    static constexpr auto bodyPosition = Field<&Animator::bodyPosition>(5);
    static constexpr auto bodyRotation = Field<&Animator::bodyRotation>(6);
    static constexpr auto stabilizeFeet = Field<&Animator::stabilizeFeet>(7);
    static constexpr auto feetPivotActive = Field<&Animator::feetPivotActive>(8);
    // With 1 in slot 9, setting 1 again sends nothing. Setting 2 fills the slot, changes the
    // animator at once and queues an operation with index2 9.
    static constexpr auto speed = Field<&Animator::speed>(9);
    static constexpr auto cullingMode = Field<&Animator::cullingMode>(10);
    // With autoCheck on, a value that keeps changing on the animator is sent at each tick that
    // finds it different from slot 11.
    static constexpr auto playbackTime = Field<&Animator::playbackTime>(11);
    static constexpr auto recorderStartTime = Field<&Animator::recorderStartTime>(12);
    static constexpr auto recorderStopTime = Field<&Animator::recorderStopTime>(13);
    static constexpr auto runtimeAnimatorController = Field<&Animator::runtimeAnimatorController>(14);
    static constexpr auto avatar = Field<&Animator::avatar>(15);
    static constexpr auto layersAffectMassCenter = Field<&Animator::layersAffectMassCenter>(16);
    static constexpr auto logWarnings = Field<&Animator::logWarnings>(17);
    // The id after this one is vacant, and an operation that names 19 is logged and dropped.
    // Closing the gap would shift the method ids that peers exchange.
    static constexpr auto fireEvents = Field<&Animator::fireEvents>(18);

    // ---- synced methods: parameters (by name or hash) ----
    static constexpr Method<Animator, Str, float> SetFloatByName{
        20, [](Animator& a, const auto&... v) { a.SetFloat(v...); }};
    // The longer overload needs a row of its own, because a row has one fixed argument count and
    // ReceiveCall drops a call with any other. Four arguments fill slots 24 to 27, so the next row
    // is 28.
    static constexpr Method<Animator, Str, float, float, float> SetFloatByNameDamped{
        23, [](Animator& a, const auto&... v) { a.SetFloat(v...); }};
    // By-name and by-hash rows have separate slots. Setting a parameter here is not compared with
    // a value last sent for it by name.
    static constexpr Method<Animator, int32_t, float> SetFloatByHash{
        28, [](Animator& a, const auto&... v) { a.SetFloat(v...); }};
    static constexpr Method<Animator, int32_t, float, float, float> SetFloatByHashDamped{
        31, [](Animator& a, const auto&... v) { a.SetFloat(v...); }};
    // Slots 37 and 38 remember only the last call, not one value for each parameter. Sending Run
    // true twice in a row queues one operation; with Jump true in between, both Run calls go out,
    // since the name differs each time.
    static constexpr Method<Animator, Str, bool> SetBoolByName{
        36, [](Animator& a, const auto&... v) { a.SetBool(v...); }};
    static constexpr Method<Animator, int32_t, bool> SetBoolByHash{
        39, [](Animator& a, const auto&... v) { a.SetBool(v...); }};
    static constexpr Method<Animator, Str, int32_t> SetIntegerByName{
        42, [](Animator& a, const auto&... v) { a.SetInteger(v...); }};
    static constexpr Method<Animator, int32_t, int32_t> SetIntegerByHash{
        45, [](Animator& a, const auto&... v) { a.SetInteger(v...); }};
    // Firing the same trigger twice in a row leaves slot 49 unchanged, so the second call is sent
    // only with the always option.
    static constexpr Method<Animator, Str> SetTriggerByName{
        48, [](Animator& a, const auto&... v) { a.SetTrigger(v...); }};
    static constexpr Method<Animator, int32_t> SetTriggerByHash{
        50, [](Animator& a, const auto&... v) { a.SetTrigger(v...); }};
    // The name is cached in slot 53, apart from the one of SetTriggerByName. A reset between two
    // equal triggers therefore does not make the second trigger count as changed.
    static constexpr Method<Animator, Str> ResetTriggerByName{
        52, [](Animator& a, const auto&... v) { a.ResetTrigger(v...); }};
    static constexpr Method<Animator, int32_t> ResetTriggerByHash{
        54, [](Animator& a, const auto&... v) { a.ResetTrigger(v...); }};

    // ---- inverse kinematics, look-at, bones ----
    static constexpr Method<Animator, platform::IkGoal, V3> SetIKPosition{
        56, [](Animator& a, const auto&... v) { a.SetIKPosition(v...); }};
    // All goals share slots 60 and 61, so calls that alternate between two goals differ from the
    // cache every time and are all sent.
    static constexpr Method<Animator, platform::IkGoal, Q> SetIKRotation{
        59, [](Animator& a, const auto&... v) { a.SetIKRotation(v...); }};
    static constexpr Method<Animator, platform::IkGoal, float> SetIKPositionWeight{
        62, [](Animator& a, const auto&... v) { a.SetIKPositionWeight(v...); }};
    static constexpr Method<Animator, platform::IkGoal, float> SetIKRotationWeight{
        65, [](Animator& a, const auto&... v) { a.SetIKRotationWeight(v...); }};
    static constexpr Method<Animator, platform::IkHint, V3> SetIKHintPosition{
        68, [](Animator& a, const auto&... v) { a.SetIKHintPosition(v...); }};
    static constexpr Method<Animator, platform::IkHint, float> SetIKHintPositionWeight{
        71, [](Animator& a, const auto&... v) { a.SetIKHintPositionWeight(v...); }};
    static constexpr Method<Animator, V3> SetLookAtPosition{
        74, [](Animator& a, const auto&... v) { a.SetLookAtPosition(v...); }};
    // First of five rows for SetLookAtWeight, with one to five floats. Their types are alike, so
    // the argument count alone selects the overload. The ids follow from the counts: 76, 78, 81,
    // 85, 90.
    static constexpr Method<Animator, float> SetLookAtWeight{
        76, [](Animator& a, const auto&... v) { a.SetLookAtWeight(v...); }};
    static constexpr Method<Animator, float, float> SetLookAtWeightBody{
        78, [](Animator& a, const auto&... v) { a.SetLookAtWeight(v...); }};
    static constexpr Method<Animator, float, float, float> SetLookAtWeightHead{
        81, [](Animator& a, const auto&... v) { a.SetLookAtWeight(v...); }};
    static constexpr Method<Animator, float, float, float, float> SetLookAtWeightEyes{
        85, [](Animator& a, const auto&... v) { a.SetLookAtWeight(v...); }};
    // Five arguments occupy slots 91 to 95, which puts the next row at 96.
    static constexpr Method<Animator, float, float, float, float, float> SetLookAtWeightClamp{
        90, [](Animator& a, const auto&... v) { a.SetLookAtWeight(v...); }};
    static constexpr Method<Animator, platform::HumanBone, Q> SetBoneLocalRotation{
        96, [](Animator& a, const auto&... v) { a.SetBoneLocalRotation(v...); }};
    // Takes a single id. With no argument to compare, CallMethod treats it as unchanged and sends
    // it only with the always option.
    static constexpr Method<Animator> InterruptMatchTarget{99, [](Animator& a) { a.InterruptMatchTarget(); }};

    // ---- cross-fades: fixed durations (seconds), then normalised ones ----
    static constexpr Method<Animator, Str, float> CrossFadeInFixedTimeByName{
        100, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    static constexpr Method<Animator, Str, float, int32_t> CrossFadeInFixedTimeByNameOnLayer{
        103, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    static constexpr Method<Animator, Str, float, int32_t, float> CrossFadeInFixedTimeByNameFromOffset{
        107, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    // Slots 113 to 117 hold the five arguments. The by-hash rows that follow stop at four, so this
    // form is synced by name only.
    static constexpr Method<Animator, Str, float, int32_t, float, float>
        CrossFadeInFixedTimeByNameInTransition{
            112, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    // The by-hash rows run from the longest argument list to the shortest, unlike the by-name rows
    // above. The order is fixed by the ids, so sorting them differently would change the numbers
    // on the wire.
    static constexpr Method<Animator, int32_t, float, int32_t, float> CrossFadeInFixedTimeByHashFromOffset{
        118, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    static constexpr Method<Animator, int32_t, float, int32_t> CrossFadeInFixedTimeByHashOnLayer{
        123, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    static constexpr Method<Animator, int32_t, float> CrossFadeInFixedTimeByHash{
        127, [](Animator& a, const auto&... v) { a.CrossFadeInFixedTime(v...); }};
    // The argument types equal those of CrossFadeInFixedTimeByNameFromOffset, so a receiver tells
    // the two apart only by id, 130 against 107.
    static constexpr Method<Animator, Str, float, int32_t, float> CrossFadeByNameFromOffset{
        130, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animator, Str, float, int32_t> CrossFadeByNameOnLayer{
        135, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animator, Str, float> CrossFadeByName{
        139, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    // Stands after the two-argument row although it is the longest: 139 + 2 + 1 gives 142, and its
    // own five arguments lead on to 148.
    static constexpr Method<Animator, Str, float, int32_t, float, float> CrossFadeByNameInTransition{
        142, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animator, int32_t, float, int32_t, float> CrossFadeByHashFromOffset{
        148, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animator, int32_t, float, int32_t> CrossFadeByHashOnLayer{
        153, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animator, int32_t, float> CrossFadeByHash{
        157, [](Animator& a, const auto&... v) { a.CrossFade(v...); }};

    // ---- plays: start times in seconds, then as fractions of the state's length ----
    static constexpr Method<Animator, Str, int32_t> PlayInFixedTimeByNameOnLayer{
        160, [](Animator& a, const auto&... v) { a.PlayInFixedTime(v...); }};
    static constexpr Method<Animator, Str> PlayInFixedTimeByName{
        163, [](Animator& a, const auto&... v) { a.PlayInFixedTime(v...); }};
    static constexpr Method<Animator, Str, int32_t, float> PlayInFixedTimeByNameFrom{
        165, [](Animator& a, const auto&... v) { a.PlayInFixedTime(v...); }};
    // Hash and layer are both int32_t, in slots 170 and 171. A type check cannot notice them
    // swapped, so the order matters to the caller.
    static constexpr Method<Animator, int32_t, int32_t> PlayInFixedTimeByHashOnLayer{
        169, [](Animator& a, const auto&... v) { a.PlayInFixedTime(v...); }};
    static constexpr Method<Animator, int32_t> PlayInFixedTimeByHash{
        172, [](Animator& a, const auto&... v) { a.PlayInFixedTime(v...); }};
    // Has the same argument types as PlayInFixedTimeByNameOnLayer but its own slots, 175 and 176,
    // so neither call suppresses the other.
    static constexpr Method<Animator, Str, int32_t> PlayByNameOnLayer{
        174, [](Animator& a, const auto&... v) { a.Play(v...); }};
    static constexpr Method<Animator, Str> PlayByName{177,
                                                      [](Animator& a, const auto&... v) { a.Play(v...); }};
    static constexpr Method<Animator, Str, int32_t, float> PlayByNameFrom{
        179, [](Animator& a, const auto&... v) { a.Play(v...); }};
    static constexpr Method<Animator, int32_t, int32_t> PlayByHashOnLayer{
        183, [](Animator& a, const auto&... v) { a.Play(v...); }};
    // Playing the same hash again matches slot 187 and is not sent, even if the state has long
    // finished; a replay needs the always option.
    static constexpr Method<Animator, int32_t> PlayByHash{
        186, [](Animator& a, const auto&... v) { a.Play(v...); }};
    // Sent only with the always option, as it has no arguments. Receivers invoke it without
    // reading the payload.
    static constexpr Method<Animator> Rebind{188, [](Animator& a) { a.Rebind(); }};
};

}  // namespace BuildComponent
