#pragma once

#include <functional>
#include <string>

#include "game/shell/ShellTypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

namespace game::widget_tree {

// The small steps the window template builders declare their trees with.

inline platform::SceneObject& Child(platform::SceneObject& parent, std::string name) {
    return parent.GetEngine().CreateObject(std::move(name), &parent);
}

// A child object named `name` carrying widget W.
template <class W>
W& Widget(platform::SceneObject& parent, std::string name) {
    return Child(parent, std::move(name)).AddComponent<W>();
}

// Registers `build` as the template of window type `Window` at "UI/" + its short type name.
template <class Window>
void Register(platform::Resources& resources, std::function<void(platform::SceneObject&)> build) {
    resources.RegisterTemplate(std::string("UI/") + std::string(SrcFramework::ShortTypeName<Window>()),
                               std::move(build));
}

}  // namespace game::widget_tree
