#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/EngineMath.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

// A picture widget: a sprite tinted by a colour, filled from 0 (nothing) to 1 (whole).
class Image : public Widget {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

    std::string Describe() const override;

private:
    float fillAmount_ = 1;
};

}  // namespace platform::ui
