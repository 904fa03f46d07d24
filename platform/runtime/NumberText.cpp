/*
 * Turns bools, integers and floating-point values into invariant text, and rounds doubles. Most
 * number formats share one path: ParseFormatSpecifier splits the format, FromDouble or FromInteger
 * fills a DigitBuffer, and FormatStandard or FormatCustom rounds those digits and lays them out. A
 * buffer stands for 0.d1d2d3... times 10^scale, and zero has no digits. Rounding must come before
 * the sign and the layout, since it can raise the scale or clear the sign. The two Round functions
 * work on the double itself and do not use the buffer.
 */
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberDigits.h"

namespace platform {
namespace number_text_detail {

// Keeps the first pos digits, rounding half away from zero, and leaves no trailing zeros, so the
// end of the string means only zeros follow. 999.96 at pos 4 carries through all the nines and
// becomes "1" with scale 4. A negative pos keeps nothing and yields zero.
void RoundNumber(DigitBuffer& number, int pos) {
    char* dig = number.digits;
    int i = 0;
    while (i < pos && dig[i] != 0) ++i;
    if (i == pos && pos >= 0 && dig[i] >= '5') {
        while (i > 0 && dig[i - 1] == '9') --i;
        if (i > 0) {
            ++dig[i - 1];
        } else {
            ++number.scale;
            dig[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && dig[i - 1] == '0') --i;
    }
    // A number rounded away to nothing loses its sign here, which keeps "-0.00" from being
    // printed.
    if (i == 0) {
        number.scale = 0;
        number.negative = false;
    }
    dig[i] = 0;
}

// Pads the exponent with zeros on the left: 5 with minDigits 3 and positiveSign gives "E+005". A
// minus is written whatever positiveSign says.
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    char text[16];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    const int count = static_cast<int>(end - text);
    out.append(count < minDigits ? minDigits - count : 0, '0');
    out.append(text, end);
}

}  // namespace number_text_detail

namespace {

using number_text_detail::AppendExponent;
using number_text_detail::DigitBuffer;
using number_text_detail::FormatCustom;
using number_text_detail::kGroupSize;
using number_text_detail::RoundNumber;

// Invariant-culture symbols.
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kPositiveInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";
constexpr std::string_view kCurrencySymbol = "\xC2\xA4";  // U+00A4
constexpr int kDefaultDecimals = 2;
constexpr int kDefaultExponentDecimals = 6;
constexpr int kDoublePrecision = 15;
constexpr int kDoubleRoundTripPrecision = 17;
constexpr int kFloatPrecision = 7;
constexpr int kFloatRoundTripPrecision = 9;

constexpr const char* kBadFormatSpecifier = "Format specifier was invalid.";

// Expects a finite value. 1234.5 at precision 15 is printed as "1.23450000000000e+03"; without the
// point and the trailing zeros the digits are "12345", and the exponent 3 gives scale 4.
void FromDouble(double value, int precision, DigitBuffer& number) {
    number = DigitBuffer{};
    number.precision = precision;
    number.negative = std::signbit(value);
    // Zero leaves the digits empty. The minus of -0.0 stays set until RoundNumber or FormatCustom
    // clears it.
    if (value == 0) return;
    // to_chars prints the exact binary value correctly rounded to the requested digits: "d.ddde+XX".
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    *result.ptr = 0;
    int count = 0;
    const char* p = text;
    for (; *p != 'e' && *p != 0; ++p) {
        if (*p >= '0' && *p <= '9') number.digits[count++] = *p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (count > 0 && number.digits[count - 1] == '0') --count;
    number.digits[count] = 0;
    number.scale = count > 0 ? exponent + 1 : 0;
}

// The scale is simply the digit count. Trailing zeros, as in "1500" with scale 4, stay until
// RoundNumber trims them.
void FromInteger(uint64_t magnitude, bool negative, int precision, DigitBuffer& number) {
    number = DigitBuffer{};
    number.precision = precision;
    number.negative = negative;
    if (magnitude == 0) return;
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, magnitude);
    (void)ec;
    const int count = static_cast<int>(end - text);
    std::memcpy(number.digits, text, count);
    number.digits[count] = 0;
    number.scale = count;
}

// Parses a standard format "L" or "Ldd" (at most two digits). Returns 0 for a custom format.
char ParseFormatSpecifier(std::string_view format, int& digits) {
    digits = -1;
    if (format.empty()) return 'G';
    const char ch = format[0];
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return 0;
    size_t i = 1;
    int n = -1;
    if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        n = format[i++] - '0';
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            n = n * 10 + (format[i++] - '0');
            // Stops once the value has two digits, so "F123" leaves a character over and counts as
            // a custom pattern, while "F005" still reads as "F" with 5.
            if (n >= 10) break;
        }
    }
    if (i != format.size()) return 0;
    digits = n;
    return ch;
}

void AppendGrouped(std::string& out, std::string_view integerPart) {
    const size_t n = integerPart.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % kGroupSize == 0) out += ',';
        out += integerPart[i];
    }
}

// Integer part, then `decimals` digits after the point.
void AppendFixed(std::string& out, const DigitBuffer& number, int decimals, bool group) {
    // Expects a number already rounded to scale + decimals digits, as it cuts and does not round.
    // Where the digits run out it writes zeros: "1" with scale 3 prints as 100.
    int digPos = number.scale;
    const char* dig = number.digits;
    if (digPos > 0) {
        std::string integerPart;
        do {
            integerPart += *dig != 0 ? *dig++ : '0';
        } while (--digPos > 0);
        if (group) {
            AppendGrouped(out, integerPart);
        } else {
            out += integerPart;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        if (digPos < 0) {
            // A negative scale stands for zeros after the point: "5" with scale -2 and three
            // decimals gives two zeros, then the 5, so 0.005.
            const int zeroes = std::min(-digPos, decimals);
            out.append(zeroes, '0');
            decimals -= zeroes;
        }
        for (; decimals > 0; --decimals) out += *dig != 0 ? *dig++ : '0';
    }
}

// digits includes the one before the point, so a count of 1 prints no point. 1234.5 with "E2"
// arrives as "123" with scale 4 and prints "1.23E+003".
void AppendScientific(std::string& out, const DigitBuffer& number, int digits, char expChar) {
    const char* dig = number.digits;
    out += *dig != 0 ? *dig++ : '0';
    if (digits != 1) out += '.';
    while (--digits > 0) out += *dig != 0 ? *dig++ : '0';
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, expChar, 3, true);
}

void AppendGeneral(std::string& out, const DigitBuffer& number, int maxDigits, char expChar) {
    int digPos = number.scale;
    bool scientific = false;
    // With maxDigits 15, 1e15 has scale 16 and takes the exponent form; 0.0001 has scale -3 and
    // stays plain, while 0.00001 has -4 and does not.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    const char* dig = number.digits;
    if (digPos > 0) {
        do {
            out += *dig != 0 ? *dig++ : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (*dig != 0 || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        while (*dig != 0) out += *dig++;
    }
    if (scientific) AppendExponent(out, number.scale - 1, expChar, 2, true);
}

std::string FormatStandard(DigitBuffer& number, char letter, int digits) {
    std::string out;
    switch (letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            if (digits < 0) digits = kDefaultDecimals;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += '-';
            AppendFixed(out, number, digits, letter == 'N' || letter == 'n');
            return out;
        }
        case 'E':
        case 'e': {
            if (digits < 0) digits = kDefaultExponentDecimals;
            ++digits;
            RoundNumber(number, digits);
            if (number.negative) out += '-';
            AppendScientific(out, number, digits, letter);
            return out;
        }
        case 'G':
        case 'g': {
            if (digits < 1) digits = number.precision;
            RoundNumber(number, digits);
            if (number.negative) out += '-';
            AppendGeneral(out, number, digits, letter == 'G' ? 'E' : 'e');
            return out;
        }
        case 'P':
        case 'p': {
            if (digits < 0) digits = kDefaultDecimals;
            // Moving the scale by 2 multiplies by 100 without touching the digits: 0.1234 with
            // "P1" gets scale 2, is rounded at 3 digits and prints "12.3 %".
            if (!number.IsZero()) number.scale += 2;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += '-';
            AppendFixed(out, number, digits, true);
            out += " %";
            return out;
        }
        case 'C':
        case 'c': {
            if (digits < 0) digits = kDefaultDecimals;
            RoundNumber(number, number.scale + digits);
            // Read after rounding, so an amount that rounds to zero gets no brackets.
            const bool negative = number.negative;
            if (negative) out += '(';
            out += kCurrencySymbol;
            AppendFixed(out, number, digits, true);
            if (negative) out += ')';
            return out;
        }
        default:
            throw FormatException(kBadFormatSpecifier);
    }
}

std::string_view NonFiniteText(double value) {
    // NaN must be tested first: it compares false with zero, so the next line would call it
    // infinity.
    if (std::isnan(value)) return kNaN;
    return value < 0 ? kNegativeInfinity : kPositiveInfinity;
}

template <class Real>
std::string FormatReal(Real value, std::string_view format) {
    constexpr bool isFloat = sizeof(Real) == sizeof(float);
    constexpr int precision = isFloat ? kFloatPrecision : kDoublePrecision;
    constexpr int roundTripPrecision = isFloat ? kFloatRoundTripPrecision : kDoubleRoundTripPrecision;
    const double wide = static_cast<double>(value);
    int digits = -1;
    const char letter = ParseFormatSpecifier(format, digits);
    if (!std::isfinite(wide)) {
        // Finite values with these letters are refused by FormatStandard, which non-finite ones
        // never reach.
        if (letter == 'D' || letter == 'd' || letter == 'X' || letter == 'x') {
            throw FormatException(kBadFormatSpecifier);
        }
        return std::string(NonFiniteText(wide));
    }
    DigitBuffer number;
    if (letter == 'R' || letter == 'r') {
        // Round-trip: the short form when it reads back to the same value, else the long one.
        FromDouble(wide, precision, number);
        // The digits read back as the integer d1d2...dn times 10^(scale - n).
        const int count = static_cast<int>(std::strlen(number.digits));
        // 0.1 gives "1" with scale 0, so the text is "1e-1". The sign is not in it, hence the
        // absolute value in the comparison. Zero has no digits and leaves back at 0, which
        // matches.
        const std::string text = std::string(number.digits) + "e" + std::to_string(number.scale - count);
        double back = 0;
        if (count > 0) std::from_chars(text.data(), text.data() + text.size(), back);
        // A float is compared as a float: 0.1f widened differs from the double 0.1, yet both
        // narrow to the same float.
        const bool exact = isFloat ? static_cast<float>(back) == static_cast<float>(std::fabs(wide))
                                   : back == std::fabs(wide);
        if (!exact) FromDouble(wide, roundTripPrecision, number);
        return FormatStandard(number, 'G', exact ? precision : roundTripPrecision);
    }
    int digitsWanted = precision;
    // More digits are taken only when the format asks for them. "E14" shows 15 digits in all,
    // hence the limit of precision - 1 below; "F20" on a double still gets 15 and pads with zeros.
    if ((letter == 'G' || letter == 'g') && digits > precision) digitsWanted = roundTripPrecision;
    if ((letter == 'E' || letter == 'e') && digits > precision - 1) digitsWanted = roundTripPrecision;
    FromDouble(wide, digitsWanted, number);
    number.precision = precision;
    if (letter == 0) return FormatCustom(number, format);
    return FormatStandard(number, letter, digits);
}

// Digits come out lowest first and are reversed at the end. The loop runs at least once, so zero
// prints as "0", and 64 bits fill at most 16 characters.
std::string HexText(uint64_t bits, int digits, bool upper) {
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int count = 0;
    do {
        text[count++] = alphabet[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    std::string out;
    if (digits > count) out.append(digits - count, '0');
    while (count > 0) out += text[--count];
    return out;
}

}  // namespace

std::string ToText(bool value) {
    return value ? "True" : "False";
}

std::string ToText(double value) {
    return FormatReal(value, {});
}

std::string ToText(float value) {
    return FormatReal(value, {});
}

std::string FormatNumber(double value, std::string_view format) {
    return FormatReal(value, format);
}

std::string FormatNumber(float value, std::string_view format) {
    return FormatReal(value, format);
}

namespace number_text_detail {

std::string IntegerToText(uint64_t magnitude, bool negative) {
    char text[24];
    char* p = text;
    if (negative) *p++ = '-';
    auto [end, ec] = std::to_chars(p, text + sizeof text, magnitude);
    (void)ec;
    return std::string(text, end);
}

std::string FormatInteger(uint64_t magnitude, bool negative, uint64_t bits, int precision,
                          std::string_view format) {
    int digits = -1;
    const char letter = ParseFormatSpecifier(format, digits);
    // Plain "G" prints every digit, with no rounding or exponent form: 1500 gives "1500" here, but
    // "1.5E+03" with "G3".
    if ((letter == 'G' || letter == 'g') && digits < 1) return IntegerToText(magnitude, negative);
    if (letter == 'D' || letter == 'd') {
        std::string body = IntegerToText(magnitude, false);
        // The sign is kept apart so that the padding goes after it: -7 with "D3" gives "-007".
        std::string out = negative ? "-" : "";
        if (digits > static_cast<int>(body.size())) out.append(digits - body.size(), '0');
        return out + body;
    }
    if (letter == 'X' || letter == 'x') return HexText(bits, digits, letter == 'X');
    if (letter == 'R' || letter == 'r') throw FormatException(kBadFormatSpecifier);
    DigitBuffer number;
    FromInteger(magnitude, negative, precision, number);
    if (letter == 0) return FormatCustom(number, format);
    return FormatStandard(number, letter, digits);
}

}  // namespace number_text_detail

double Round(double value, MidpointRounding mode) {
    // nearbyint follows the current floating-point rounding mode, by default ties to even, so 2.5
    // gives 2. std::round ignores the mode and gives 3, and -3 for -2.5.
    if (mode == MidpointRounding::ToEven) return std::nearbyint(value);
    return std::round(value);
}

// Ties are judged on the binary product, not on decimal digits as in the text formats: 1.005 at 2
// digits gives 1, while "F2" prints "1.01". NaN fails the size test and comes back unchanged.
double Round(double value, int digits, MidpointRounding mode) {
    static constexpr double kPower10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15) {
        throw ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    }
    // Beyond 1e16 a double holds no fraction digits to round.
    if (!(std::fabs(value) < 1e16)) return value;
    const double power10 = kPower10[digits];
    double scaled = value * power10;
    if (mode == MidpointRounding::AwayFromZero) {
        double whole;
        // Both parts carry the sign, so copysign steps outward on either side of zero: -0.125 at 2
        // digits scales to -12.5, splits into -12 and -0.5, and ends as -0.13.
        const double fraction = std::modf(scaled, &whole);
        scaled = std::fabs(fraction) >= 0.5 ? whole + std::copysign(1.0, fraction) : whole;
    } else {
        scaled = std::nearbyint(scaled);
    }
    return scaled / power10;
}

}  // namespace platform
