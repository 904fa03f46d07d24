#pragma once

#include <string>
#include <string_view>

// Internal to the number texts (NumberText.cpp, NumberPattern.cpp): the decimal-digit form that every
// format works on. Not for use elsewhere.
namespace platform::number_text_detail {

inline constexpr int kGroupSize = 3;

// A number as decimal digits: value = 0.d1d2d3... x 10^scale. No digits means zero.
struct DigitBuffer {
    static constexpr int kCapacity = 40;
    bool negative = false;
    int scale = 0;
    int precision = 0;  // default significant digits of the source type
    char digits[kCapacity] = {};

    bool IsZero() const { return digits[0] == 0; }
};

// Keeps the first `pos` digits, rounding half away from zero on the next digit. A zero result loses
// its sign, as the runtime prints it.
void RoundNumber(DigitBuffer& number, int pos);

// expChar, the sign ("-", or "+" when positiveSign), then at least minDigits digits.
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign);

// A custom pattern ("0.##", "#,###;-#,###;0", ...) applied to `number`, which it rounds in place.
std::string FormatCustom(DigitBuffer& number, std::string_view format);

}  // namespace platform::number_text_detail
