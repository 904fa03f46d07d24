#pragma once

#include <cstdint>
#include <string>

// Short texts of large counts for display. Pure; any thread.
class SystemBaseExt {
public:
    SystemBaseExt() = delete;

    // Units by powers of 1000: "B", "K", "M", "G", "T", "P". The unit is chosen first, then the value is
    // rounded to two decimals (ties to even) and printed in the general number form: 1500 gives "1.5K",
    // 999999 gives "1000K". Values beyond the last unit stay in "P" ("9223.37P" at the 64-bit maximum).
    // Negative values are never scaled ("-5000B").
    static std::string FormatCoin(int64_t self);
    static std::string FormatCoin(int32_t self) { return FormatCoin(static_cast<int64_t>(self)); }

    // Chinese large-number units: up to 999 the plain number ("f0"), then 千, 万, 亿, 兆 and 京 with at
    // most two decimals ("0.##"): 12345 gives "1.23万", 99999 gives "10万".
    static std::string FormatRMB(int64_t self);
    static std::string FormatRMB(int32_t self) { return FormatRMB(static_cast<int64_t>(self)); }
};
