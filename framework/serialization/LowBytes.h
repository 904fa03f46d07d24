#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Net::System::detail {

// The n (0 to 8) low-order bytes of value at `at`, least significant first, touching no other byte.
[[gnu::always_inline]] inline void StoreLow(uint8_t* at, uint64_t value, int32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n == 8) {
            std::memcpy(at, &value, 8);
            return;
        }
        if (n >= 4) {
            auto word = static_cast<uint32_t>(value);
            std::memcpy(at, &word, 4);
            at += 4;
            value >>= 32;
            n -= 4;
        }
        if (n >= 2) {
            auto half = static_cast<uint16_t>(value);
            std::memcpy(at, &half, 2);
            at += 2;
            value >>= 16;
            n -= 2;
        }
        if (n == 1) *at = static_cast<uint8_t>(value);
    } else {
        for (int32_t k = 0; k < n; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

// How many low-order bytes carry the value: 0 for zero, else up to the highest byte that is not 0.
// Four independent compares for 32-bit values (no dependency chain through a bit scan).
[[gnu::always_inline]] inline int32_t SignificantBytes(uint64_t value) {
    if (value <= 0xFFFFFFFFu) {
        return static_cast<int32_t>(value != 0) + static_cast<int32_t>(value > 0xFF) +
               static_cast<int32_t>(value > 0xFFFF) + static_cast<int32_t>(value > 0xFFFFFF);
    }
    return static_cast<int32_t>((std::bit_width(value) + 7) / 8);
}

// The n (0 to 8) low-order bytes of a little-endian word, the rest cleared.
[[gnu::always_inline]] inline uint64_t KeepLow(uint64_t word, int32_t n) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return n >= 8 ? word : word & ((uint64_t{1} << (8 * n)) - 1);
}

// True when every byte of the text is below 0x80: a few wide loads, no branch per byte.
[[gnu::always_inline]] inline bool IsAscii(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        uint64_t any = 0;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            any |= word;
        }
        uint64_t last;  // the last eight bytes, overlapping the loop's: covers a tail shorter than 8
        std::memcpy(&last, p + n - 8, 8);
        return ((any | last) & 0x8080808080808080ULL) == 0;
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return ((first | last) & 0x80808080U) == 0;
    }
    unsigned any = 0;
    for (size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

// memcpy of a short text with fixed-size moves (two overlapping ones per size class), which the compiler
// keeps inline; longer texts go to memcpy.
[[gnu::always_inline]] inline void CopyShort(uint8_t* to, const char* from, size_t n) {
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>(from[i]);
    }
}

// The value of n (0 to 8) little-endian bytes at `at`.
[[gnu::always_inline]] inline uint64_t LoadLow(const uint8_t* at, int32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n == 8) {
            uint64_t value;
            std::memcpy(&value, at, 8);
            return value;
        }
        uint64_t value = 0;
        int shift = 0;
        if (n >= 4) {
            uint32_t word;
            std::memcpy(&word, at, 4);
            value = word;
            at += 4;
            shift = 32;
            n -= 4;
        }
        if (n >= 2) {
            uint16_t half;
            std::memcpy(&half, at, 2);
            value |= static_cast<uint64_t>(half) << shift;
            at += 2;
            shift += 16;
            n -= 2;
        }
        if (n == 1) value |= static_cast<uint64_t>(*at) << shift;
        return value;
    } else {
        uint64_t value = 0;
        for (int32_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(at[k]) << (8 * k);
        return value;
    }
}

}  // namespace Net::System::detail
