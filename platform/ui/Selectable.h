#pragma once

#include "platform/ui/Widget.h"

namespace platform::ui {

// Base of the widgets that take input (button, toggle, slider, dropdown, input field).
class Selectable : public Widget {
public:
    bool interactable = true;

    // Whether input reaches the widget now: it is enabled and active in the hierarchy, interactable,
    // and no enclosing active canvas group turns interaction off. The test drivers act only then.
    bool IsInteractive() const;
};

}  // namespace platform::ui
