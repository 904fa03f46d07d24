/*
 * Writes a number, held as decimal digits and a scale, through a custom pattern. FormatCustom
 * picks a section by sign, scans it to count places and scaling marks, rounds the digits to fit,
 * then walks the section again to write the text. Both walks must step over quotes, escapes and
 * exponents alike, or the counted places would not match the written ones. RoundNumber and
 * AppendExponent come from NumberText.cpp, whose formatters pass in a DigitBuffer that is changed
 * on the way.
 */
#include <string>
#include <string_view>

#include "platform/runtime/NumberDigits.h"

namespace platform::number_text_detail {
namespace {

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030

// Finds the start of section 1 (negative) or 2 (zero) of a custom pattern; 0 means "use the first".
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size()) ++src;
                break;
            case ';':
                // An empty section falls back to the first: "0.0;;zero" gives 0 for section 1 and
                // the offset of "zero" for section 2.
                if (--section != 0) break;
                if (src < format.size() && format[src] != ';') return src;
                return 0;
            default:
                break;
        }
    }
    return 0;
}

bool IsExponentStart(std::string_view format, size_t src) {
    return (src < format.size() && format[src] == '0') ||
           (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0');
}

}  // namespace

// Custom patterns: '0' and '#' digit places, '.', ',' (grouping, or /1000 before the point), '%',
// per mille, exponent "E0"/"E+0"/"E-0", quoted literals, '\' escapes and up to three ';' sections.
std::string FormatCustom(DigitBuffer& number, std::string_view format) {
    // Places are counted from the left: decimalPos is the number of places before the point,
    // firstDigit the index of the first '0', lastDigit the index just past the last one.
    // "#,##0.0#" gives 4, 3 and 5, with digitCount 6.
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = 0x7FFFFFFF;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    int scaleAdjust = 0;
    size_t section = FindSection(format, number.IsZero() ? 2 : number.negative ? 1 : 0);

    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        size_t src = section;
        while (src < format.size() && format[src] != ';') {
            const char ch = format[src++];
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma counts only after a digit place and before the point. Commas in a
                    // row add to thousandCount; a comma after further places shows that the
                    // earlier one was for grouping.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (src < format.size() && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < format.size()) ++src;
                    break;
                case 'E':
                case 'e':
                    if (IsExponentStart(format, src)) {
                        while (++src < format.size() && format[src] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (format.substr(src - 1, kPerMille.size()) == kPerMille) {
                        scaleAdjust += 3;
                        src += kPerMille.size() - 1;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point scale instead of grouping: "0,," has thousandPos 1,
            // decimalPos 1 and thousandCount 2, so the scale drops by 6 and 12000000 prints as
            // "12".
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (!number.IsZero()) {
            number.scale += scaleAdjust;
            // The number of digits to keep. 1234.567 with "0.00" keeps 4 + 3 - 1 = 6 digits and
            // becomes 1234.57; in exponent form each place takes one significant digit.
            const int pos = scientific ? digitCount : number.scale + digitCount - decimalPos;
            RoundNumber(number, pos);
            if (number.IsZero()) {
                const size_t zeroSection = FindSection(format, 2);
                // -0.001 with "0.00;(0.00)" starts in the negative section, rounds to zero and is
                // scanned again with the first, printing "0.00". The second pass finds a zero, so
                // scaleAdjust is not applied twice.
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // Both now become distances from the point, the second one negative: "#,##0.0#" must print 1
    // place before it and 1 after, giving 1 and -1.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    // digPos is the place of the next digit: 1 is the units, 0 the first decimal. adjust is how
    // many integer digits the number has beyond the pattern's places, negative when it has fewer.
    int digPos;
    int adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = number.scale > decimalPos ? number.scale : decimalPos;
        adjust = number.scale - decimalPos;
    }

    std::string out;
    if (number.negative && section == 0) out += '-';
    const char* cur = number.digits;
    bool decimalWritten = false;
    // A group separator follows the digit whose place (counted from the point) is a multiple of 3.
    auto appendDigit = [&](char digit) {
        out += digit;
        if (thousandSeps && digPos > 1 && (digPos - 1) % kGroupSize == 0) out += ',';
    };

    size_t src = section;
    while (src < format.size() && format[src] != ';') {
        const char ch = format[src++];
        // Surplus leading digits go out ahead of the first place: 1234 with "0" has adjust 3, so
        // "123" is written here and "4" by the place itself.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            while (adjust > 0) {
                appendDigit(*cur != 0 ? *cur++ : '0');
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit;
                // The number has no digit this high. Zeros start at the first '0' place, so 7
                // prints as "007" with "000" but as "7" with "###"; a digit of 0 means write
                // nothing.
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : 0;
                } else {
                    digit = *cur != 0 ? *cur++ : digPos > lastDigit ? '0' : 0;
                }
                if (digit != 0) appendDigit(digit);
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point is dropped when no decimal follows: 2 with "0.##" prints "2".
                if (lastDigit < 0 || (decimalPos < digitCount && *cur != 0)) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%':
                out += '%';
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != ch) out += format[src++];
                if (src < format.size()) ++src;
                break;
            case '\\':
                if (src < format.size()) out += format[src++];
                break;
            case 'E':
            case 'e': {
                if (!scientific || !IsExponentStart(format, src)) {
                    out += ch;
                    // Once the first exponent is written, a later one is copied as text, so its
                    // zeros do not act as digit places.
                    if (!scientific && src < format.size()) {
                        if (format[src] == '+' || format[src] == '-') out += format[src++];
                        while (src < format.size() && format[src] == '0') out += format[src++];
                    }
                    break;
                }
                int minDigits = 0;
                bool positiveSign = false;
                if (format[src] == '0') {
                    ++minDigits;
                } else if (format[src] == '+') {
                    positiveSign = true;
                }
                while (++src < format.size() && format[src] == '0') ++minDigits;
                if (minDigits > 10) minDigits = 10;
                // decimalPos digits stand before the point, so 1234 with "0.00E+00" gives 4 - 1 =
                // 3 and prints "1.23E+03".
                const int exponent = number.IsZero() ? 0 : number.scale - decimalPos;
                AppendExponent(out, exponent, ch, minDigits, positiveSign);
                scientific = false;
                break;
            }
            default:
                out += ch;
                break;
        }
    }
    return out;
}

}  // namespace platform::number_text_detail
