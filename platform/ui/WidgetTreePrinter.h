#pragma once

#include <string>

#include "platform/engine/SceneObject.h"

namespace platform::ui {

// Prints a widget tree as indented text for a person to read: one line per scene object, its name, then
// what its widgets show ("Btn_Login: button", "Tex_Info: text \"欢迎您!\""). Layout rectangles are left
// out. By default only what is active in the hierarchy is printed, which is what a window would show;
// with `includeInactive` hidden objects appear too, marked "(hidden)".
class WidgetTreePrinter {
public:
    WidgetTreePrinter() = delete;

    static std::string Print(const SceneObject& root, bool includeInactive = false);
};

}  // namespace platform::ui
