#pragma once

#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace game {

// Cells copied from a template reach their widgets by child path under their own object: the handles
// of a copied component still point at the template's objects. Empty when the path or the widget is
// missing. Main thread only.
template <class W>
platform::Handle<W> ChildWidget(const platform::SceneObject& root, std::string_view path) {
    platform::SceneObject* child = root.FindChild(path);
    return platform::Handle<W>(child != nullptr ? child->GetComponent<W>() : nullptr);
}

inline platform::Handle<platform::SceneObject> ChildObject(const platform::SceneObject& root,
                                                           std::string_view path) {
    return platform::Handle<platform::SceneObject>(root.FindChild(path));
}

}  // namespace game
