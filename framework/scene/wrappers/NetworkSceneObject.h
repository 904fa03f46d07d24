#pragma once

#include <cstdint>
#include <string>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/engine/SceneObject.h"

namespace BuildComponent {

// The wrapper of its own scene object: 5 synced properties (layer, static flag, tag, name, hide flags;
// ids 1 to 5) and 7 synced methods (6 to 22 with their argument slots); the wire contract is the table
// below. The message sends make every peer call the named method on the object's components (and its
// ancestors or descendants): a name from the wire reaches only the methods registered for message
// sends on those components' types. The hide flags and the receiver option have no serializer binder by
// default.
class NetworkSceneObject final : public ComponentWrapper<platform::SceneObject> {
    using Object = platform::SceneObject;
    using Options = platform::SendMessageOptions;
    using Str = std::string;

public:
    static constexpr int32_t kCacheLength = 23;
    static const MemberTable& Members();

    NetworkSceneObject() : ComponentWrapper(Members()) {}
    NetworkSceneObject(const NetworkSceneObject&) = default;

    // ---- synced properties ----
    static constexpr Property<Object, int32_t> layer{1, [](const Object& o) { return o.Layer(); },
                                                     [](Object& o, const int32_t& v) { o.SetLayer(v); }};
    static constexpr Property<Object, bool> isStatic{2, [](const Object& o) { return o.IsStatic(); },
                                                     [](Object& o, const bool& v) { o.SetStatic(v); }};
    static constexpr Property<Object, Str> tag{3, [](const Object& o) { return o.Tag(); },
                                               [](Object& o, const Str& v) { o.SetTag(v); }};
    static constexpr Property<Object, Str> name{4, [](const Object& o) { return o.Name(); },
                                                [](Object& o, const Str& v) { o.SetName(v); }};
    static constexpr Property<Object, platform::HideFlags> hideFlags{
        5, [](const Object& o) { return o.GetHideFlags(); },
        [](Object& o, const platform::HideFlags& v) { o.SetHideFlags(v); }};

    // ---- synced methods ----
    // The component found is dropped.
    static constexpr Method<Object, Str> GetComponent{
        6, [](Object& o, const Str& type) { o.GetComponent(type); }};
    static constexpr Method<Object, Str, Options> SendMessageUpwardsWith{
        8, [](Object& o, const auto&... v) { o.SendMessageUpwards(v...); }};
    static constexpr Method<Object, Str, Options> SendMessageWith{
        11, [](Object& o, const auto&... v) { o.SendMessage(v...); }};
    static constexpr Method<Object, Str, Options> BroadcastMessageWith{
        14, [](Object& o, const auto&... v) { o.BroadcastMessage(v...); }};
    static constexpr Method<Object, Str> SendMessageUpwards{
        17, [](Object& o, const Str& name) { o.SendMessageUpwards(name, Options::RequireReceiver); }};
    static constexpr Method<Object, Str> SendMessage{
        19, [](Object& o, const Str& name) { o.SendMessage(name, Options::RequireReceiver); }};
    static constexpr Method<Object, Str> BroadcastMessage{
        21, [](Object& o, const Str& name) { o.BroadcastMessage(name, Options::RequireReceiver); }};
};

}  // namespace BuildComponent
