#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace Net {

// Float to integer truncation toward zero that is defined for every input: values beyond the target's
// range clamp to its ends and NaN gives 0 (a plain C++ cast of such values is undefined behaviour).
template <std::integral Int, std::floating_point Float>
constexpr Int SaturatingCast(Float value) {
    if (std::isnan(value)) return 0;
    // Both limits are exact powers of two (or one less than one), so these comparisons are exact.
    constexpr Float kUpper = static_cast<Float>(std::numeric_limits<Int>::max()) + Float(1);
    constexpr Float kLower = static_cast<Float>(std::numeric_limits<Int>::min());
    if (value >= kUpper) return std::numeric_limits<Int>::max();
    if (value <= kLower) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

}  // namespace Net
