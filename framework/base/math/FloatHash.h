#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Net::detail {

// The platform's float equality for member Equals: like ==, except that NaN equals NaN.
inline bool FloatEquals(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The platform's float hash: the bit pattern, with -0 and every NaN folded so that values equal
// under FloatEquals hash alike.
inline int32_t FloatHash(float value) {
    int32_t bits = std::bit_cast<int32_t>(value);
    if (((static_cast<uint32_t>(bits) - 1) & 0x7FFFFFFFu) >= 0x7F800000u) bits &= 0x7F800000;
    return bits;
}

}  // namespace Net::detail
