/*
 * Computes the MurmurHash3 variants; the GetMurmur functions only forward to their GetMurmurHash
 * counterparts, which do the work. Each of those starts its state from the seed, mixes in whole
 * blocks in order, then the leftover tail bytes, then the length, and finishes with fmix32 or
 * fmix64. The order and constants decide the result, so changing either changes the hashes of
 * existing data.
 */
#include "game/data/constants/MurmurHashExtensions.h"

namespace {

// Assembles the word byte by byte, so the result depends on neither the host's byte order nor the
// alignment of p: bytes 01 02 03 04 give 0x04030201.
uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Load64(const uint8_t* p) {
    return static_cast<uint64_t>(Load32(p)) | static_cast<uint64_t>(Load32(p + 4)) << 32;
}

// The little-endian value of the tail bytes [from, to) of a block, placed at their block positions.
template <class Word>
Word TailWord(const uint8_t* tail, size_t from, size_t to) {
    Word word = 0;
    // The shift counts from `from`, so the first byte lands lowest: AA BB CC over [0, 3) gives
    // 0xCCBBAA. The range may span at most sizeof(Word) bytes, and the cast before the shift keeps
    // high bytes of a 64-bit word from being lost.
    for (size_t i = to; i > from; --i) word ^= static_cast<Word>(tail[i - 1]) << (8 * (i - 1 - from));
    return word;
}

}  // namespace

// Each step can be undone (a xor-shift or a multiplication by an odd number), so different inputs
// stay different; 0 stays 0.
uint32_t MurmurHashExtensions::fmix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

uint64_t MurmurHashExtensions::fmix64(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

int32_t MurmurHashExtensions::GetMurmur32BitsX86(std::span<const uint8_t> bytes, uint32_t seed) {
    // Keeps the bits and changes only the sign reading: 0xFFFFFFFF becomes -1.
    return static_cast<int32_t>(GetMurmurHash32BitsX86(bytes, seed));
}

std::array<uint32_t, 4> MurmurHashExtensions::GetMurmur128BitsX86(std::span<const uint8_t> bytes,
                                                                  uint32_t seed) {
    return GetMurmurHash128BitsX86(bytes, seed);
}

std::array<uint64_t, 2> MurmurHashExtensions::GetMurmur128BitsX64(std::span<const uint8_t> bytes,
                                                                  uint32_t seed) {
    return GetMurmurHash128BitsX64(bytes, seed);
}

uint32_t MurmurHashExtensions::GetMurmurHash32BitsX86(std::span<const uint8_t> bytes, uint32_t seed) {
    constexpr uint32_t c1 = 0xcc9e2d51u;
    constexpr uint32_t c2 = 0x1b873593u;
    const size_t len = bytes.size();
    const size_t blocks = len / 4;
    uint32_t h1 = seed;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k1 = Load32(bytes.data() + i * 4);
        k1 *= c1;
        k1 = RotateLeft(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = RotateLeft(h1, 13);
        h1 = h1 * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = bytes.data() + blocks * 4;
    // The tail skips the rotate and multiply-add that follow a whole block. With len 7 there is
    // one block and a tail of 3 bytes.
    if (len & 3) {
        uint32_t k1 = TailWord<uint32_t>(tail, 0, len & 3);
        k1 *= c1;
        k1 = RotateLeft(k1, 15);
        k1 *= c2;
        h1 ^= k1;
    }
    // A tail of zero bytes mixes in as 0, so the length is what separates one zero byte from empty
    // input. Only the low 32 bits of the length count.
    h1 ^= static_cast<uint32_t>(len);
    return fmix32(h1);
}

std::array<uint32_t, 4> MurmurHashExtensions::GetMurmurHash128BitsX86(std::span<const uint8_t> bytes,
                                                                      uint32_t seed) {
    constexpr uint32_t c1 = 0x239b961bu;
    constexpr uint32_t c2 = 0xab0e9789u;
    constexpr uint32_t c3 = 0x38b34ae5u;
    constexpr uint32_t c4 = 0xa1e38b93u;
    const size_t len = bytes.size();
    const size_t blocks = len / 16;
    uint32_t h1 = seed, h2 = seed, h3 = seed, h4 = seed;
    // Each lambda mixes a word into its own state word by reference; the block loop and the tail
    // share them.
    auto mix1 = [&](uint32_t k) { h1 ^= RotateLeft(k * c1, 15) * c2; };
    auto mix2 = [&](uint32_t k) { h2 ^= RotateLeft(k * c2, 16) * c3; };
    auto mix3 = [&](uint32_t k) { h3 ^= RotateLeft(k * c3, 17) * c4; };
    auto mix4 = [&](uint32_t k) { h4 ^= RotateLeft(k * c4, 18) * c1; };
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = bytes.data() + i * 16;
        mix1(Load32(block));
        // The order of updates matters: h1 takes h2 from before this block, while h4 below adds
        // the h1 already updated by it.
        h1 = RotateLeft(h1, 19) + h2;
        h1 = h1 * 5 + 0x561ccd1bu;
        mix2(Load32(block + 4));
        h2 = RotateLeft(h2, 17) + h3;
        h2 = h2 * 5 + 0x0bcaa747u;
        mix3(Load32(block + 8));
        h3 = RotateLeft(h3, 15) + h4;
        h3 = h3 * 5 + 0x96cd1c35u;
        mix4(Load32(block + 12));
        h4 = RotateLeft(h4, 13) + h1;
        h4 = h4 * 5 + 0x32ac3b17u;
    }
    const uint8_t* tail = bytes.data() + blocks * 16;
    const size_t rest = len & 15;
    // A rest of 11 skips mix4, gives bytes 8 to 10 to mix3, 4 to 7 to mix2 and 0 to 3 to mix1.
    if (rest > 12) mix4(TailWord<uint32_t>(tail, 12, rest));
    if (rest > 8) mix3(TailWord<uint32_t>(tail, 8, rest < 12 ? rest : 12));
    if (rest > 4) mix2(TailWord<uint32_t>(tail, 4, rest < 8 ? rest : 8));
    if (rest > 0) mix1(TailWord<uint32_t>(tail, 0, rest < 4 ? rest : 4));

    const uint32_t n = static_cast<uint32_t>(len);
    h1 ^= n;
    h2 ^= n;
    h3 ^= n;
    h4 ^= n;
    // h1 gathers the other three words and is then added back to them, so each word depends on all
    // four; the same exchange runs again after fmix32.
    h1 += h2 + h3 + h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
    h1 = fmix32(h1);
    h2 = fmix32(h2);
    h3 = fmix32(h3);
    h4 = fmix32(h4);
    h1 += h2 + h3 + h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
    return {h1, h2, h3, h4};
}

std::array<uint64_t, 2> MurmurHashExtensions::GetMurmurHash128BitsX64(std::span<const uint8_t> bytes,
                                                                      uint32_t seed) {
    constexpr uint64_t c1 = 0x87c37b91114253d5ull;
    constexpr uint64_t c2 = 0x4cf5ad432745937full;
    const size_t len = bytes.size();
    const size_t blocks = len / 16;
    // The 32-bit seed is widened, so the upper halves start at zero.
    uint64_t h1 = seed, h2 = seed;
    auto mix1 = [&](uint64_t k) { h1 ^= RotateLeft(k * c1, 31) * c2; };
    auto mix2 = [&](uint64_t k) { h2 ^= RotateLeft(k * c2, 33) * c1; };
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = bytes.data() + i * 16;
        mix1(Load64(block));
        h1 = RotateLeft(h1, 27) + h2;
        h1 = h1 * 5 + 0x52dce729u;
        mix2(Load64(block + 8));
        h2 = RotateLeft(h2, 31) + h1;
        h2 = h2 * 5 + 0x38495ab5u;
    }
    const uint8_t* tail = bytes.data() + blocks * 16;
    const size_t rest = len & 15;
    // A rest of 11 sends bytes 8 to 10 to h2 and 0 to 7 to h1; a rest of 8 or less leaves h2
    // untouched here.
    if (rest > 8) mix2(TailWord<uint64_t>(tail, 8, rest));
    if (rest > 0) mix1(TailWord<uint64_t>(tail, 0, rest < 8 ? rest : 8));

    h1 ^= len;
    h2 ^= len;
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;
    return {h1, h2};
}
