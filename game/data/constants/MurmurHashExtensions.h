#pragma once

#include <array>
#include <cstdint>
#include <span>

// The published MurmurHash3 hashes over bytes with a 32-bit seed. Pure functions; any thread.
class MurmurHashExtensions {
public:
    MurmurHashExtensions() = delete;

    // x86 32-bit variant.
    static int32_t GetMurmur32BitsX86(std::span<const uint8_t> bytes, uint32_t seed = 0);
    // x86 128-bit variant: four 32-bit words h1 .. h4.
    static std::array<uint32_t, 4> GetMurmur128BitsX86(std::span<const uint8_t> bytes, uint32_t seed = 0);
    // x64 128-bit variant: two 64-bit words h1, h2.
    static std::array<uint64_t, 2> GetMurmur128BitsX64(std::span<const uint8_t> bytes, uint32_t seed = 0);

    static uint32_t GetMurmurHash32BitsX86(std::span<const uint8_t> bytes, uint32_t seed);
    static std::array<uint32_t, 4> GetMurmurHash128BitsX86(std::span<const uint8_t> bytes, uint32_t seed);
    static std::array<uint64_t, 2> GetMurmurHash128BitsX64(std::span<const uint8_t> bytes, uint32_t seed);

    static uint32_t fmix32(uint32_t h);
    static uint64_t fmix64(uint64_t k);
    static constexpr uint32_t RotateLeft(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
    static constexpr uint64_t RotateLeft(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
};
