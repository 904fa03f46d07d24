#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game::template_parts {

// A child object named `name` of `parent`.
inline platform::SceneObject& Child(platform::SceneObject& parent, std::string_view name) {
    return parent.GetEngine().CreateObject(std::string(name), &parent);
}

// A child object named `name` carrying widget W.
template <class W>
W& Widget(platform::SceneObject& parent, std::string_view name) {
    return Child(parent, name).AddComponent<W>();
}

}  // namespace game::template_parts
