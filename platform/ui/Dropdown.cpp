/*
 * Keeps the chosen position within the options and tells listeners only when the clamped value
 * differs from the old one.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

namespace platform::ui {

std::string Dropdown::Caption() const {
    // `options` can be changed directly without touching value_, so the position may lie past the
    // end here.
    if (value_ < 0 || static_cast<size_t>(value_) >= options.size()) return {};
    return options[static_cast<size_t>(value_)];
}

void Dropdown::Set(int32_t value, bool notify) {
    const int32_t last = options.empty() ? 0 : static_cast<int32_t>(options.size()) - 1;
    // With three options, 7 becomes 2.
    const int32_t constrained = std::clamp(value, 0, last);
    if (constrained == value_) return;
    value_ = constrained;
    if (notify) onValueChanged.Invoke(value_);
}

std::string Dropdown::Describe() const {
    return fmt::format("dropdown {} \"{}\" of {}{}", value_, Caption(), options.size(),
                       interactable ? "" : ", not interactable");
}

}  // namespace platform::ui
