#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// A drop-down list of option captions; its value is the position of the chosen option, kept within
// 0..options-1 (0 while there are none). Value-changed listeners run only on a real change.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    WidgetEvent<int32_t> onValueChanged;

    int32_t Value() const { return value_; }
    void SetValue(int32_t value) { Set(value, true); }
    void SetValueWithoutNotify(int32_t value) { Set(value, false); }
    // The caption of the chosen option, or empty.
    std::string Caption() const;

    std::string Describe() const override;

private:
    void Set(int32_t value, bool notify);

    int32_t value_ = 0;
};

}  // namespace platform::ui
