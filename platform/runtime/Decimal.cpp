/*
 * Converts a decimal, held as a 96-bit unsigned mantissa in three words plus a flags word with
 * sign and scale, to and from other number types and text, and compares and hashes it. The value
 * is the mantissa divided by ten to the scale, so one number can have several encodings, such as
 * 1.5 and 1.50. Compare and Hash therefore go through Normalise, while ToString keeps the stored
 * scale. The integer conversions share Truncated and apply their own range checks.
 */
#include "platform/runtime/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/runtime/Exceptions.h"

namespace platform {

using detail::UInt128;

namespace {

constexpr UInt128 kMax96 = (UInt128{1} << 96) - 1;

// The result fits in 128 bits up to n = 38; callers here stay at 28 or below.
constexpr UInt128 Pow10(int n) {
    UInt128 value = 1;
    for (int i = 0; i < n; ++i) value *= 10;
    return value;
}

// Powers of ten as doubles, the divisors of the platform's decimal-to-double conversion.
constexpr double kDoublePowers10[29] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                        1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

// Does no range check: magnitude bits above 96 would be lost, so callers must keep to kMax96 and a
// scale of 0 to 28.
Decimal Make(UInt128 magnitude, int scale, bool negative) {
    return Decimal::FromRawBits(
        static_cast<uint32_t>(magnitude), static_cast<uint32_t>(magnitude >> 32),
        static_cast<uint32_t>(magnitude >> 64),
        (static_cast<uint32_t>(scale) << Decimal::ScaleShift) | (negative ? Decimal::SignMask : 0));
}

// Splits a value into its integer part and its fraction stretched to 28 digits, which makes values of
// different scales comparable without overflowing 128 bits.
struct Normal {
    UInt128 integer;
    UInt128 fraction;
};

// Gives equal numbers equal parts: 15 at scale 1 and 150 at scale 2 both become integer 1 and
// fraction 5 * 10^27. The scale must not exceed 28, or the second exponent turns negative.
Normal Normalise(UInt128 mantissa, int scale) {
    UInt128 divisor = Pow10(scale);
    return Normal{mantissa / divisor, (mantissa % divisor) * Pow10(Decimal::MaxScale - scale)};
}

}  // namespace

Decimal::Decimal(int32_t lo, int32_t mid, int32_t hi, bool isNegative, uint8_t scale) {
    if (scale > MaxScale)
        throw ArgumentOutOfRangeException("scale",
                                          "Decimal's scale value must be between 0 and 28, inclusive.");
    // The casts keep the bit pattern, so -1 stands for a word with all 32 bits set.
    lo_ = static_cast<uint32_t>(lo);
    mid_ = static_cast<uint32_t>(mid);
    hi_ = static_cast<uint32_t>(hi);
    flags_ = (uint32_t{scale} << ScaleShift) | (isNegative ? SignMask : 0);
}

// Rejects stray flag bits and scales above 28 before the raw words are taken over.
Decimal Decimal::FromBits(uint32_t lo, uint32_t mid, uint32_t hi, uint32_t flags) {
    if ((flags & ~(SignMask | ScaleMask)) != 0 || ((flags & ScaleMask) >> ScaleShift) > MaxScale) {
        throw ArgumentException("Decimal constructor requires an array or span of four valid decimal bytes.");
    }
    return FromRawBits(lo, mid, hi, flags);
}

// Prints the magnitude with fifteen significant digits and reads them back as an integer with a
// scale. For 0.1 the digits give 10^14 with exponent -1, so scale 15; stripping zeros leaves 1 at
// scale 1.
Decimal Decimal::FromDouble(double value) {
    constexpr const char* kOverflow = "Value was either too large or too small for a Decimal.";
    // The negated test also turns away NaN, for which both comparisons are false.
    if (!(value < 7.9228162514264338e28 && value > -7.9228162514264338e28))
        throw OverflowException(kOverflow);
    bool negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (magnitude < 1e-28) return Decimal();
    // Fifteen significant digits, as the platform keeps: d.dddddddddddddde±x
    std::string text = fmt::format("{:.14e}", magnitude);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    UInt128 mantissa = 0;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    }
    int scale = 14 - exponent;
    if (scale < 0) {
        // Large values have no fraction digits left, so the missing powers of ten go into the
        // mantissa: 1e20 has scale -6 and is multiplied by 10^6.
        mantissa *= Pow10(-scale);
        scale = 0;
    } else if (scale > MaxScale) {
        UInt128 divisor = Pow10(scale - MaxScale);
        UInt128 rest = mantissa % divisor;
        mantissa /= divisor;
        // Round half to even on the dropped digits.
        if (rest * 2 > divisor || (rest * 2 == divisor && (mantissa & 1) != 0)) ++mantissa;
        scale = MaxScale;
    }
    if (mantissa > kMax96) throw OverflowException(kOverflow);
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    return Make(mantissa, scale, negative && mantissa != 0);
}

Decimal Decimal::FromFloat(float value) {
    // The platform keeps seven significant digits of a float.
    if (!std::isfinite(value))
        throw OverflowException("Value was either too large or too small for a Decimal.");
    // Going through text keeps the float's binary error out of the result: 0.1f becomes 0.1, not
    // 0.100000001490116.
    return FromDouble(std::stod(fmt::format("{:.6e}", value)));
}

// Drops the fraction and ignores the sign, so 2.99 and -2.99 both give 2; callers handle the sign.
UInt128 Decimal::Truncated() const {
    return Mantissa() / Pow10(Scale());
}

int32_t Decimal::ToInt32() const {
    UInt128 integer = Truncated();
    // The negative side reaches one further, so -2147483648 is accepted and 2147483648 is not.
    if (IsNegative() ? integer > UInt128{1} << 31 : integer > INT32_MAX) {
        throw OverflowException("Value was either too large or too small for an Int32.");
    }
    auto magnitude = static_cast<int64_t>(integer);
    return static_cast<int32_t>(IsNegative() ? -magnitude : magnitude);
}

int64_t Decimal::ToInt64() const {
    UInt128 integer = Truncated();
    if (IsNegative() ? integer > UInt128{1} << 63 : integer > INT64_MAX) {
        throw OverflowException("Value was either too large or too small for an Int64.");
    }
    auto magnitude = static_cast<uint64_t>(integer);
    // Negates as unsigned because a magnitude of 2^63 does not fit in a positive int64.
    return IsNegative() ? static_cast<int64_t>(uint64_t{0} - magnitude) : static_cast<int64_t>(magnitude);
}

uint64_t Decimal::ToUInt64() const {
    UInt128 integer = Truncated();
    // Truncation comes first, so -0.5 becomes 0 and is accepted, while -1 throws.
    if ((IsNegative() && integer != 0) || integer > UINT64_MAX) {
        throw OverflowException("Value was either too large or too small for a UInt64.");
    }
    return static_cast<uint64_t>(integer);
}

double Decimal::ToDouble() const {
    constexpr double k2to64 = 18446744073709551616.0;
    uint64_t low64 = (uint64_t{mid_} << 32) | lo_;
    double value = (static_cast<double>(low64) + static_cast<double>(hi_) * k2to64) /
                   kDoublePowers10[std::min(Scale(), MaxScale)];
    return IsNegative() ? -value : value;
}

std::string Decimal::ToString() const {
    UInt128 mantissa = Mantissa();
    std::string digits;
    // The loop body runs at least once, so a zero mantissa still yields "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mantissa % 10)));
        mantissa /= 10;
    } while (mantissa != 0);
    int scale = Scale();
    // Pads so that a digit stands before the point: mantissa 5 at scale 3 becomes "0005", then
    // "0.005".
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
    if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    return IsNegative() && !IsZero() ? "-" + digits : digits;
}

// Zeros are equal whatever their sign or scale. With equal signs the magnitudes decide, and the
// result is flipped for negatives.
int Decimal::Compare(const Decimal& a, const Decimal& b) {
    bool aZero = a.IsZero(), bZero = b.IsZero();
    if (aZero && bZero) return 0;
    bool aNegative = a.IsNegative() && !aZero, bNegative = b.IsNegative() && !bZero;
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    Normal x = Normalise(a.Mantissa(), std::min(a.Scale(), MaxScale));
    Normal y = Normalise(b.Mantissa(), std::min(b.Scale(), MaxScale));
    int magnitude = x.integer != y.integer     ? (x.integer < y.integer ? -1 : 1)
                    : x.fraction != y.fraction ? (x.fraction < y.fraction ? -1 : 1)
                                               : 0;
    return aNegative ? -magnitude : magnitude;
}

// Must agree with Compare: equal values need equal hashes, so it hashes the normalised parts, and
// zero returns early to ignore its sign and scale.
size_t Decimal::Hash() const {
    if (IsZero()) return 0;
    Normal n = Normalise(Mantissa(), std::min(Scale(), MaxScale));
    std::hash<uint64_t> h;
    size_t seed = h(static_cast<uint64_t>(n.integer)) ^ (h(static_cast<uint64_t>(n.integer >> 64)) * 31);
    seed ^= h(static_cast<uint64_t>(n.fraction)) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= h(static_cast<uint64_t>(n.fraction >> 64)) * 131;
    return IsNegative() ? ~seed : seed;
}

}  // namespace platform
