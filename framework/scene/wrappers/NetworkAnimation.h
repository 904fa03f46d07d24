#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/engine/LegacyAnimation.h"

namespace BuildComponent {

// The wrapper of the legacy animation component on its scene object: 5 synced properties (ids 1 to 5)
// and 15 synced methods (6 to 40 with their argument slots), no vacant id; the wire contract is the
// table below. The default clip and the four enumerations have no serializer binder by default. What
// a play or queue call returns is dropped on every peer. Queries (the states, a clip by name) go to
// Self().
class NetworkAnimation final : public ComponentWrapper<platform::LegacyAnimation> {
    using Animation = platform::LegacyAnimation;
    using Str = std::string;

public:
    static constexpr int32_t kCacheLength = 41;
    static const MemberTable& Members();

    NetworkAnimation() : ComponentWrapper(Members()) {}
    NetworkAnimation(const NetworkAnimation&) = default;

    // ---- synced properties ----
    static constexpr auto clip = Field<&Animation::clip>(1);
    static constexpr auto playAutomatically = Field<&Animation::playAutomatically>(2);
    static constexpr auto wrapMode = Field<&Animation::wrapMode>(3);
    static constexpr auto animatePhysics = Field<&Animation::animatePhysics>(4);
    static constexpr auto cullingType = Field<&Animation::cullingType>(5);

    // ---- synced methods ----
    static constexpr Method<Animation, Str> Stop{6, [](Animation& a, const auto&... v) { a.Stop(v...); }};
    static constexpr Method<Animation, Str> Rewind{8, [](Animation& a, const auto&... v) { a.Rewind(v...); }};
    static constexpr Method<Animation> PlayDefault{10, [](Animation& a) { a.Play(); }};
    static constexpr Method<Animation, platform::PlayMode> PlayDefaultWithMode{
        11, [](Animation& a, const auto&... v) { a.Play(v...); }};
    static constexpr Method<Animation, Str> Play{13, [](Animation& a, const auto&... v) { a.Play(v...); }};
    static constexpr Method<Animation, Str> CrossFade{
        15, [](Animation& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animation, Str, float> CrossFadeOver{
        17, [](Animation& a, const auto&... v) { a.CrossFade(v...); }};
    static constexpr Method<Animation, Str> Blend{20, [](Animation& a, const auto&... v) { a.Blend(v...); }};
    static constexpr Method<Animation, Str, float> BlendTowards{
        22, [](Animation& a, const auto&... v) { a.Blend(v...); }};
    static constexpr Method<Animation, Str> CrossFadeQueued{
        25, [](Animation& a, const auto&... v) { a.CrossFadeQueued(v...); }};
    static constexpr Method<Animation, Str, float> CrossFadeQueuedOver{
        27, [](Animation& a, const auto&... v) { a.CrossFadeQueued(v...); }};
    static constexpr Method<Animation, Str, float, platform::QueueMode> CrossFadeQueuedWithMode{
        30, [](Animation& a, const auto&... v) { a.CrossFadeQueued(v...); }};
    static constexpr Method<Animation, Str> PlayQueued{
        34, [](Animation& a, const auto&... v) { a.PlayQueued(v...); }};
    static constexpr Method<Animation, Str, platform::QueueMode> PlayQueuedWithMode{
        36, [](Animation& a, const auto&... v) { a.PlayQueued(v...); }};
    static constexpr Method<Animation, Str> RemoveClip{
        39, [](Animation& a, const auto&... v) { a.RemoveClip(v...); }};
};

}  // namespace BuildComponent
