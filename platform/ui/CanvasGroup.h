#pragma once

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/ui/Widget.h"

namespace platform::ui {

// Fades and gates a whole widget subtree: `Alpha` multiplies the look of everything below, and with
// `interactable` off no selectable below it takes input.
class CanvasGroup : public Widget {
public:
    bool interactable = true;

    float Alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float value) { alpha_ = std::clamp(value, 0.0f, 1.0f); }

    std::string Describe() const override {
        return fmt::format("group alpha {:.2f}{}", alpha_, interactable ? "" : ", not interactable");
    }

private:
    float alpha_ = 1;
};

}  // namespace platform::ui
