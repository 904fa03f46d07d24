/*
 * Both formatters pick a unit from the size of the count, divide by it and append its text,
 * FormatCoin by repeated division and FormatRMB by fixed ranges.
 */
#include "framework/base/helpers/SystemBaseExt.h"

#include <array>

#include "platform/runtime/NumberText.h"

namespace {

constexpr std::array<const char*, 6> kCoinUnits = {"B", "K", "M", "G", "T", "P"};

}  // namespace

std::string SystemBaseExt::FormatCoin(int64_t self) {
    double v = static_cast<double>(self);
    size_t unit = 0;
    if (self >= 1000) {
        // Stops at the last unit: from about 1e18 the value stays above 1000 "P".
        while (v >= 1000 && unit + 1 < kCoinUnits.size()) {
            v /= 1000;
            ++unit;
        }
    }
    v = platform::Round(v, 2, platform::MidpointRounding::ToEven);
    return platform::ToText(v) + kCoinUnits[unit];
}

std::string SystemBaseExt::FormatRMB(int64_t self) {
    const double d = static_cast<double>(self);
    // Negative counts of any size also leave here, without a unit.
    if (self <= 999) return platform::FormatNumber(d, "f0");
    double divisor;
    const char* unit;
    if (self <= 9999) {
        divisor = 1000, unit = "千";
    } else if (self <= 99999999) {
        divisor = 10000, unit = "万";
    } else if (self <= 999999999999) {
        // This test uses the rounded double: 9999999999999999 becomes 1e16 and so prints as "1京",
        // not as 10000 of the smaller unit.
        divisor = 100000000, unit = "亿";
    } else if (d < 1e16) {
        divisor = 1e12, unit = "兆";
    } else {
        divisor = 1e16, unit = "京";
    }
    return platform::FormatNumber(d / divisor, "0.##") + unit;
}
