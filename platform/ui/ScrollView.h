#pragma once

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/engine/EngineMath.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// A scrolling viewport over its content. Positions are normalised: vertical 1 is the top, 0 the bottom;
// horizontal 0 is the left edge. Both are clamped to 0..1; value-changed listeners get (horizontal,
// vertical) when either really changes.
class ScrollView : public Widget {
public:
    WidgetEvent<Vector2> onValueChanged;

    float VerticalPosition() const { return vertical_; }
    void SetVerticalPosition(float value) { Set(horizontal_, value); }
    float HorizontalPosition() const { return horizontal_; }
    void SetHorizontalPosition(float value) { Set(value, vertical_); }

    std::string Describe() const override {
        return fmt::format("scroll view at {:.2f} (vertical)", vertical_);
    }

private:
    void Set(float horizontal, float vertical) {
        horizontal = std::clamp(horizontal, 0.0f, 1.0f);
        vertical = std::clamp(vertical, 0.0f, 1.0f);
        if (horizontal == horizontal_ && vertical == vertical_) return;
        horizontal_ = horizontal;
        vertical_ = vertical;
        onValueChanged.Invoke({horizontal_, vertical_});
    }

    float horizontal_ = 0;
    float vertical_ = 1;
};

}  // namespace platform::ui
