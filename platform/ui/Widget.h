#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace platform::ui {

// Base of every widget component. Nothing is drawn; a widget describes what it would show in one line
// (WidgetTreePrinter puts these lines together for a person to read). Main thread only.
class Widget : public Component {
public:
    // The widget's kind and state, e.g. `text "欢迎您!"` or `slider 85 [0..100]`.
    virtual std::string Describe() const = 0;
};

}  // namespace platform::ui
