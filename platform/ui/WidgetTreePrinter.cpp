/*
 * Walks the scene depth first, parents before children, appending to one string that the recursive
 * calls share.
 */
#include "platform/ui/WidgetTreePrinter.h"

#include "platform/ui/RectangleTransform.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

namespace {

void PrintObject(const SceneObject& object, int depth, bool includeInactive, std::string& out) {
    const bool shown = object.ActiveInHierarchy();
    // Returning here drops the whole subtree, since children are printed only by this call.
    if (!shown && !includeInactive) return;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += object.Name();
    if (!shown) out += " (hidden)";
    // The first widget follows a colon and later ones a semicolon, as in "Name: toggle on; text".
    const char* separator = ": ";
    for (const Widget* widget : object.GetComponents<Widget>()) {
        if (dynamic_cast<const RectangleTransform*>(widget) != nullptr) continue;
        out += separator;
        out += widget->Describe();
        if (!widget->Enabled()) out += " (disabled)";
        separator = "; ";
    }
    out += '\n';
    for (const SceneObject* child : object.Children()) PrintObject(*child, depth + 1, includeInactive, out);
}

}  // namespace

std::string WidgetTreePrinter::Print(const SceneObject& root, bool includeInactive) {
    std::string out;
    PrintObject(root, 0, includeInactive, out);
    return out;
}

}  // namespace platform::ui
