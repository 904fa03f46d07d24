#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class StringExtension {
public:
    StringExtension() = delete;

    // A copy of `str` with the UTF-16 unit at `index` replaced by `c`; an index outside the text raises
    // ArgumentOutOfRangeException.
    static std::string ChangeAt(std::string_view str, int32_t index, char16_t c);
};
