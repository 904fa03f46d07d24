#pragma once

#include <cstdint>
#include <string>

namespace Net {

// A colour of four byte channels, with the optional hexadecimal text (no leading "#") that Color
// carries too. Plain value.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    std::string hex;

    Color32() = default;
    Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
};

}  // namespace Net
