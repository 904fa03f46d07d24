#pragma once

namespace platform::tween {

// How a tween's progress maps onto its value. Every tween starts with kDefaultEase unless given another.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

// The default easing: quadratic ease-out (fast at first, slowing to the end value).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a progress `t` from 0 to 1 (clamped); 0 gives 0 and 1 gives 1 for every ease.
float Evaluate(Ease ease, float t);

}  // namespace platform::tween
