/*
 * Turns hex text into bytes and back, so that tests can state wire data readably. Over builds a
 * segment from such text, and Written picks out what a segment has produced so far.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "framework/serialization/Segment.h"

namespace Net::System::testing {

// "02 03 00 61" -> bytes.
inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> bytes;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        int nibble = c >= '0' && c <= '9'   ? c - '0'
                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                            : -1;
        // Anything but a hex digit is skipped, so spacing is free.
        if (nibble < 0) continue;
        // The high digit comes first: "2C" gives 2 * 16 + 12 = 44.
        value = value * 16 + static_cast<unsigned>(nibble);
        if (++digits == 2) {
            bytes.push_back(static_cast<uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Two digits, a space and the terminating zero.
    char part[4];
    for (uint8_t b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    // Drops the last space; pop_back on an empty string would be undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

// The bytes from Offset up to Position.
inline std::vector<uint8_t> Written(const Segment& segment) {
    const auto& buffer = *segment.Buffer();
    return std::vector<uint8_t>(buffer.begin() + segment.Offset(), buffer.begin() + segment.Position());
}

// A plain segment over a copy of the given bytes.
template <class S = Segment>
S Over(std::string_view hex) {
    return S(NewByteArray(Hex(hex)), false);
}

}  // namespace Net::System::testing
