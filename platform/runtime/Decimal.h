#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace platform {

namespace detail {
__extension__ typedef unsigned __int128 UInt128;
}  // namespace detail

// The 128-bit decimal value: a 96-bit unsigned magnitude (hi:mid:lo), a power-of-ten scale 0..28 in
// bits 16-23 of flags and the sign in bit 31, the platform's bit layout (the wire writes the words in
// the order flags, hi, lo, mid). Holds conversions and comparison only; arithmetic lives elsewhere.
// Equality is numeric (1.0 equals 1, -0 equals 0). A plain value type; any thread may use it.
class Decimal {
public:
    static constexpr uint32_t SignMask = 0x8000'0000u;
    static constexpr uint32_t ScaleMask = 0x00FF'0000u;
    static constexpr int ScaleShift = 16;
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    constexpr Decimal(int32_t value)  // NOLINT: implicit like the platform's integer conversions
        : lo_(static_cast<uint32_t>(value < 0 ? -int64_t{value} : value)), flags_(value < 0 ? SignMask : 0) {}
    constexpr Decimal(int64_t value)  // NOLINT
        : lo_(static_cast<uint32_t>(Magnitude(value))),
          mid_(static_cast<uint32_t>(Magnitude(value) >> 32)),
          flags_(value < 0 ? SignMask : 0) {}
    constexpr Decimal(uint32_t value) : lo_(value) {}  // NOLINT
    constexpr Decimal(uint64_t value)                  // NOLINT
        : lo_(static_cast<uint32_t>(value)), mid_(static_cast<uint32_t>(value >> 32)) {}
    // magnitude lo/mid/hi, sign, scale 0..28 (a larger scale raises ArgumentOutOfRangeException).
    Decimal(int32_t lo, int32_t mid, int32_t hi, bool isNegative, uint8_t scale);

    // From the four raw words as the wire carries them; invalid flags (bits outside the scale and sign,
    // or a scale above 28) raise ArgumentException, as the platform's int[] constructor does.
    static Decimal FromBits(uint32_t lo, uint32_t mid, uint32_t hi, uint32_t flags);
    // The words exactly as stored, without validation (the reader of the wire form keeps them so).
    static constexpr Decimal FromRawBits(uint32_t lo, uint32_t mid, uint32_t hi, uint32_t flags) {
        Decimal d;
        d.lo_ = lo;
        d.mid_ = mid;
        d.hi_ = hi;
        d.flags_ = flags;
        return d;
    }
    // Rounded to 15 significant digits first, as the platform converts doubles; NaN, infinities and
    // magnitudes of 2^96 and above raise OverflowException; magnitudes below 1e-28 give 0.
    static Decimal FromDouble(double value);
    static Decimal FromFloat(float value);

    constexpr uint32_t Lo() const { return lo_; }
    constexpr uint32_t Mid() const { return mid_; }
    constexpr uint32_t Hi() const { return hi_; }
    constexpr uint32_t Flags() const { return flags_; }
    constexpr int Scale() const { return static_cast<int>((flags_ & ScaleMask) >> ScaleShift); }
    constexpr bool IsNegative() const { return (flags_ & SignMask) != 0; }
    constexpr bool IsZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }

    // Truncating toward zero; a value outside the target range raises OverflowException.
    int32_t ToInt32() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    // The platform's conversion: the 96-bit magnitude as a double divided by the power of ten.
    double ToDouble() const;
    float ToFloat() const { return static_cast<float>(ToDouble()); }

    // Invariant text keeping the scale: "1.50", "-0.001", "0".
    std::string ToString() const;
    size_t Hash() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }
    static int Compare(const Decimal& a, const Decimal& b);

private:
    static constexpr uint64_t Magnitude(int64_t v) {
        return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    }
    detail::UInt128 Mantissa() const {
        return (static_cast<detail::UInt128>(hi_) << 64) | (static_cast<detail::UInt128>(mid_) << 32) | lo_;
    }
    // The magnitude before the point, truncated; it fits 96 bits.
    detail::UInt128 Truncated() const;

    uint32_t lo_ = 0;
    uint32_t mid_ = 0;
    uint32_t hi_ = 0;
    uint32_t flags_ = 0;
};

}  // namespace platform

template <>
struct std::hash<platform::Decimal> {
    size_t operator()(const platform::Decimal& value) const noexcept { return value.Hash(); }
};

template <>
struct fmt::formatter<platform::Decimal> : fmt::formatter<std::string_view> {
    auto format(const platform::Decimal& value, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(value.ToString(), ctx);
    }
};
