/*
 * Range setters, value setters and the rounding switch all go through Set, which constrains the
 * value, stores it and notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace platform::ui {

void Slider::SetMinValue(float value) {
    min_ = value;
    // Storing the value again fits it to the new range: 3 in 0..10 becomes 5 when the minimum
    // rises to 5.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    max_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (max_ == min_) return 0;
    return (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalizedValue(float fraction) {
    // With 10..30, a fraction of 0.25 gives 15.
    SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.0f, 1.0f));
}

float Slider::Constrain(float value) const {
    // A reversed range still clamps between its two ends.
    float result = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) result = std::nearbyint(result);
    return result;
}

void Slider::Set(float value, bool notify) {
    // NaN compares unequal to everything, so it would be stored and announced.
    if (std::isnan(value)) return;
    const float constrained = Constrain(value);
    if (constrained == value_) return;
    value_ = constrained;
    if (notify) onValueChanged.Invoke(value_);
}

std::string Slider::Describe() const {
    return fmt::format("slider {} [{}..{}]{}", value_, min_, max_, interactable ? "" : ", not interactable");
}

}  // namespace platform::ui
