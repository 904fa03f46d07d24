#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera::testsupport {

// A small seeded generator (SplitMix64) whose sequence is the same on every platform and standard library,
// so a link's fate for each datagram is reproducible from its seed alone.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [0, bound); 0 when bound is 0.
    uint64_t NextBelow(uint64_t bound) { return bound == 0 ? 0 : Next() % bound; }
    bool Chance(double probability) { return probability > 0 && NextDouble() < probability; }

private:
    uint64_t state_;
};

// FNV-1a over a byte range: delivery is checked by content, not only by count.
inline uint64_t Checksum64(const uint8_t* data, size_t size) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ULL;
    return hash;
}

}  // namespace tessera::testsupport
