#pragma once

#include <cstdint>
#include <string>

// Number texts and array helpers of the game's views.
class IntExtension {
public:
    IntExtension() = delete;

    // Digits grouped in threes by "," (the group separator is fixed, not the device's): 1234567 gives
    // "1,234,567", -1500 "-1,500", 0 "0".
    static std::string ToCurrency(int64_t num);
    static std::string ToCurrency(int32_t num);

    // The index of the first empty (null) element, or -1 when there is none. `Range` is any range of
    // elements that compare with nullptr (shared pointers, handles, raw pointers).
    template <class Range>
    static int32_t FindArrayNullIndex(const Range& array) {
        int32_t index = 0;
        for (const auto& element : array) {
            if (element == nullptr) return index;
            ++index;
        }
        return -1;
    }
};
