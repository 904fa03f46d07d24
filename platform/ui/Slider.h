#pragma once

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// A value between a minimum and a maximum (bars, volume and count sliders). The value is kept clamped to
// the range and, with whole numbers on, rounded to the nearest integer (halves to even). Value-changed
// listeners run only when the stored value really changes, also when a new range or rounding moves it.
class Slider : public Selectable {
public:
    WidgetEvent<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);

    // The value as a fraction of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    std::string Describe() const override;

private:
    void Set(float value, bool notify);
    float Constrain(float value) const;

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace platform::ui
