#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

// Small helpers of the window templates and of the components that link their parts by name.
namespace game::parts {

// A new child object of `parent` named `name`.
inline platform::SceneObject& Child(platform::SceneObject& parent, std::string name) {
    return parent.GetEngine().CreateObject(std::move(name), &parent);
}

// A child object named `name` carrying widget W.
template <class W>
W& Widget(platform::SceneObject& parent, std::string name) {
    return Child(parent, std::move(name)).AddComponent<W>();
}

// The W on the descendant of `self` at `path`; null when there is none.
template <class W>
W* Find(const platform::SceneObject& self, std::string_view path) {
    const platform::SceneObject* child = self.FindChild(path);
    return child != nullptr ? child->GetComponent<W>() : nullptr;
}

}  // namespace game::parts
