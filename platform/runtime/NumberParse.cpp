/*
 * Reads booleans, reals and decimal integers from text by rules that do not depend on the process
 * locale. ParseReal serves both double and float: it checks the grammar, converts as a double and
 * reports a status, which the Try forms turn into false with a zero result and the others into
 * FormatException or OverflowException. ParseDecimal yields a sign and a 64-bit magnitude, leaving
 * the limits of narrower or signed types to its caller.
 */
#include "platform/runtime/NumberParse.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsWhite(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// strtod reads the decimal point of the process locale; parsing must not depend on it.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

enum class RealStatus { Ok, Format, Overflow };

// Validates the invariant float grammar and hands a cleaned copy (group separators removed) to strtod.
RealStatus ParseReal(std::string_view text, double& value) {
    value = 0;
    text = Trim(text);
    // These names match case and sign exactly; "nan" or "+Infinity" falls through and fails for
    // want of digits.
    if (text == "NaN") {
        value = std::numeric_limits<double>::quiet_NaN();
        return RealStatus::Ok;
    }
    if (text == "Infinity") {
        value = std::numeric_limits<double>::infinity();
        return RealStatus::Ok;
    }
    if (text == "-Infinity") {
        value = -std::numeric_limits<double>::infinity();
        return RealStatus::Ok;
    }
    std::string clean;
    clean.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    bool digits = false;
    // Commas are skipped only after a digit and before the point, and group sizes are not checked:
    // "1,2,,3" reads as 123, while ",5" is a format error.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits))) {
        if (text[i] != ',') {
            clean += text[i];
            digits = true;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && IsDigit(text[i])) {
            clean += text[i++];
            digits = true;
        }
    }
    if (!digits) return RealStatus::Format;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent is taken only if it has a digit. Otherwise i stays on the 'e' and the length
        // check below rejects the text, as for "1e+".
        if (j < text.size() && IsDigit(text[j])) {
            clean += 'e';
            clean.append(text.substr(i + 1, j - i - 1));
            while (j < text.size() && IsDigit(text[j])) clean += text[j++];
            i = j;
        }
    }
    if (i != text.size()) return RealStatus::Format;
    // clean holds one complete number by now, so no end pointer is needed. "1,234.5e-3" arrives as
    // "1234.5e-3" and gives 1.2345.
    value = strtod_l(clean.c_str(), nullptr, CLocale());
    // A value too small for a double reads as zero (or a subnormal); one too large is an overflow.
    if (std::isinf(value)) return RealStatus::Overflow;
    return RealStatus::Ok;
}

}  // namespace

namespace number_parse_detail {

Status ParseDecimal(std::string_view text, uint64_t& magnitude, bool& negative) {
    magnitude = 0;
    negative = false;
    text = Trim(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return Status::Format;
    // Scanning goes on after an overflow so that a bad character further on still reports Format.
    // The magnitude wraps then and means something only with Status::Ok.
    bool overflow = false;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return Status::Format;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying whether magnitude * 10 + digit would pass UINT64_MAX. At
        // magnitude 1844674407370955161 the digit 5 still fits (limit 1844674407370955161), but 6
        // overflows (limit 1844674407370955160).
        if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
        magnitude = magnitude * 10 + digit;
    }
    return overflow ? Status::Overflow : Status::Ok;
}

void ThrowFormat() {
    throw FormatException("Input string was not in a correct format.");
}

void ThrowOverflow(const char* typeName) {
    throw OverflowException(std::string("Value was either too large or too small for ") + typeName + ".");
}

}  // namespace number_parse_detail

bool TryParseBool(std::string_view text, bool& value) {
    value = false;
    text = Trim(text);
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    // Removing trailing NULs can expose more white space, as in "True \0", hence the second trim.
    text = Trim(text);
    if (EqualsIgnoreCase(text, "True")) {
        value = true;
        return true;
    }
    return EqualsIgnoreCase(text, "False");
}

bool ParseBool(std::string_view text) {
    bool value = false;
    if (!TryParseBool(text, value)) throw FormatException("String was not recognized as a valid Boolean.");
    return value;
}

bool TryParseDouble(std::string_view text, double& value) {
    if (ParseReal(text, value) == RealStatus::Ok) return true;
    // ParseReal leaves an infinity here on overflow; a failed call gives 0.
    value = 0;
    return false;
}

double ParseDouble(std::string_view text) {
    double value = 0;
    const RealStatus status = ParseReal(text, value);
    if (status == RealStatus::Format) number_parse_detail::ThrowFormat();
    if (status == RealStatus::Overflow) number_parse_detail::ThrowOverflow("a Double");
    return value;
}

bool TryParseFloat(std::string_view text, float& value) {
    value = 0;
    double wide = 0;
    if (ParseReal(text, wide) != RealStatus::Ok) return false;
    const float narrow = static_cast<float>(wide);
    // A finite double can exceed the float range, as "1e39" does; the text "Infinity" is infinite
    // in both widths and is accepted.
    if (std::isinf(narrow) && !std::isinf(wide)) return false;
    value = narrow;
    return true;
}

float ParseFloat(std::string_view text) {
    double wide = 0;
    const RealStatus status = ParseReal(text, wide);
    if (status == RealStatus::Format) number_parse_detail::ThrowFormat();
    const float narrow = static_cast<float>(wide);
    // Both tests are needed: on Overflow wide is itself infinite, so the narrowing test alone
    // would let "1e400" through as infinity.
    if (status == RealStatus::Overflow || (std::isinf(narrow) && !std::isinf(wide))) {
        number_parse_detail::ThrowOverflow("a Single");
    }
    return narrow;
}

}  // namespace platform
