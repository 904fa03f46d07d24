#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/shell/ShellTypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

// The pieces the window template builders are made of, and the lookup of the components that link
// their parts by name. Main thread only.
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

// Registers `build` as the template of Window at "UI/" + its short type name.
template <class Window>
void Register(platform::Resources& resources, std::function<void(platform::SceneObject&)> build) {
    resources.RegisterTemplate(std::string("UI/") + std::string(SrcFramework::ShortTypeName<Window>()),
                               std::move(build));
}

}  // namespace game::parts
