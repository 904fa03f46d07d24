#pragma once

#include <array>
#include <cstdint>

namespace Net::System {

// Sizes of the hash containers (prime bucket counts and their growth step) and a source of 64-bit entropy.
// Every member may be called from any thread; GetEntropy serialises its callers on one lock.
class HashHelpers {
public:
    static constexpr int32_t HashCollisionThreshold = 100;
    // The largest size ExpandPrime hands out when doubling passes it.
    static constexpr int32_t MaxPrimeArrayLength = 0x7FEFFFFD;
    // Bytes of entropy drawn per refill; GetEntropy serves 8 of them per call.
    static constexpr int32_t bufferSize = 1024;

    static constexpr std::array<int32_t, 72> primes = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,     353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369,
    };

    static bool IsPrime(int32_t candidate);
    // The bucket count for a wanted capacity: the first table entry >= min, above the table the first
    // odd prime p >= min with (p - 1) % 101 != 0. A negative min raises ArgumentException
    // "Arg_HTCapacityOverflow".
    static int32_t GetPrime(int32_t min);
    static int32_t GetMinPrime() { return primes[0]; }
    // The size to grow to from oldSize (about double, prime); from 2^30 on it fails as GetPrime(-n) does.
    static int32_t ExpandPrime(int32_t oldSize);

    // 8 bytes of cryptographic randomness as a little-endian int64; the 1024-byte buffer is refilled on
    // the 1st, 129th, 257th ... call. A failing random source raises platform::Exception.
    static int64_t GetEntropy();

    // Fills `size` bytes; returns false on failure. The default source is OpenSSL's RAND_bytes.
    using RandomBytesSource = bool (*)(uint8_t* buffer, int32_t size);
    // Replaces the random source (tests count refills with it) and marks the buffer as used up, so the
    // next GetEntropy refills from the new source. Returns the previous source.
    static RandomBytesSource SetRandomBytesSource(RandomBytesSource source);
};

}  // namespace Net::System
