#pragma once

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// A push button: a click runs its click listeners.
class Button : public Selectable {
public:
    WidgetEvent<> onClick;

    std::string Describe() const override { return interactable ? "button" : "button, not interactable"; }
};

}  // namespace platform::ui
