#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
