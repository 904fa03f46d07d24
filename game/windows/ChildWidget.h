#pragma once

#include <string_view>

#include "platform/engine/SceneObject.h"

namespace game {

// The component T on the descendant of `root` at `path` ("武器/武器图标"); null when either is missing.
// Cells copied from a template find their widgets this way, as a copy's handles still name the
// template's objects.
template <class T>
T* ChildWidget(const platform::SceneObject& root, std::string_view path) {
    platform::SceneObject* child = root.FindChild(path);
    return child != nullptr ? child->GetComponent<T>() : nullptr;
}

}  // namespace game
