/*
 * Formats both integer widths through one shared pattern, so equal values give equal texts.
 */
#include "game/data/constants/IntExtension.h"

#include "platform/runtime/NumberText.h"

namespace {
// Sections for positive, negative and zero; "#" prints no digit for 0, hence the literal third
// section.
constexpr const char* kCurrencyPattern = "#,###;-#,###;0";
}

std::string IntExtension::ToCurrency(int64_t num) {
    return platform::FormatNumber(num, kCurrencyPattern);
}

std::string IntExtension::ToCurrency(int32_t num) {
    return platform::FormatNumber(num, kCurrencyPattern);
}
