#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {

// What a player's finger does to widgets, for tests and the headless client: click, toggle, slide, choose
// and type. Each acts only on a widget that is interactive (Selectable::IsInteractive) and returns
// whether it acted; a widget that is inactive, disabled or not interactable is left untouched.
class WidgetDriver {
public:
    WidgetDriver() = delete;

    static bool Click(Button& button);
    // Flips the toggle (a group's only toggle that is on stays on, see ToggleGroup).
    static bool Click(Toggle& toggle);
    static bool Slide(Slider& slider, float value);
    static bool Choose(Dropdown& dropdown, int32_t index);
    // Replaces the text, then ends the edit.
    static bool Type(InputField& field, std::string text);

    // The widget of type W on the descendant of `root` at `path` ("Panel/Btn_Login"; empty: `root`
    // itself); raises the argument error when there is none.
    template <class W>
    static W& Find(const SceneObject& root, std::string_view path) {
        const SceneObject* object = path.empty() ? &root : root.FindChild(path);
        W* widget = object != nullptr ? object->GetComponent<W>() : nullptr;
        if (widget == nullptr) {
            throw ArgumentException("No such widget below " + root.Name() + ": " + std::string(path), "path");
        }
        return *widget;
    }

    static bool Click(const SceneObject& root, std::string_view path) {
        return Click(Find<Button>(root, path));
    }
};

}  // namespace platform::ui
