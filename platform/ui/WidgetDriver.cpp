/*
 * Simulates input: each action checks IsInteractive, then uses the widget's ordinary setter or
 * event, so listeners run.
 */
#include "platform/ui/WidgetDriver.h"

#include <utility>

namespace platform::ui {

bool WidgetDriver::Click(Button& button) {
    if (!button.IsInteractive()) return false;
    button.onClick.Invoke();
    return true;
}

bool WidgetDriver::Click(Toggle& toggle) {
    if (!toggle.IsInteractive()) return false;
    // The group may refuse the change; the click still counts as done.
    toggle.SetIsOn(!toggle.IsOn());
    return true;
}

bool WidgetDriver::Slide(Slider& slider, float value) {
    if (!slider.IsInteractive()) return false;
    slider.SetValue(value);
    return true;
}

bool WidgetDriver::Choose(Dropdown& dropdown, int32_t index) {
    if (!dropdown.IsInteractive()) return false;
    dropdown.SetValue(index);
    return true;
}

bool WidgetDriver::Type(InputField& field, std::string text) {
    if (!field.IsInteractive()) return false;
    field.SetText(std::move(text));
    // Reads the text back because the argument has been moved from.
    field.onEndEdit.Invoke(field.Text());
    return true;
}

}  // namespace platform::ui
