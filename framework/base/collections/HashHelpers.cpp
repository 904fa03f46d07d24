#include "framework/base/collections/HashHelpers.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <openssl/rand.h>

#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

bool OpenSslRandomBytes(uint8_t* buffer, int32_t size) { return RAND_bytes(buffer, size) == 1; }

struct EntropyState {
    std::mutex lockObj;
    HashHelpers::RandomBytesSource source = &OpenSslRandomBytes;
    std::array<uint8_t, HashHelpers::bufferSize> data{};
    int32_t currentIndex = HashHelpers::bufferSize;  // used up: the first call fills the buffer
};

EntropyState& Entropy() {
    static EntropyState state;
    return state;
}

}  // namespace

bool HashHelpers::IsPrime(int32_t candidate) {
    // Negative numbers never reach here from GetPrime; they are not primes (and have no real square root).
    if (candidate < 0) return false;
    if ((candidate & 1) == 0) return candidate == 2;
    auto limit = static_cast<int32_t>(std::sqrt(static_cast<double>(candidate)));
    for (int32_t divisor = 3; divisor <= limit; divisor += 2) {
        if (candidate % divisor == 0) return false;
    }
    return true;
}

int32_t HashHelpers::GetPrime(int32_t min) {
    if (min < 0) throw platform::ArgumentException("Arg_HTCapacityOverflow");
    for (int32_t prime : primes) {
        if (prime >= min) return prime;
    }
    for (int64_t i = min | 1; i < INT32_MAX; i += 2) {
        auto candidate = static_cast<int32_t>(i);
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) return candidate;
    }
    return min;
}

int32_t HashHelpers::ExpandPrime(int32_t oldSize) {
    // Doubling wraps as 32-bit arithmetic does, so an old size of 2^30 or more turns negative and fails.
    auto newSize = static_cast<int32_t>(static_cast<uint32_t>(oldSize) * 2u);
    if (oldSize <= 0x7FEFFFFC && newSize >= 0x7FEFFFFE) return MaxPrimeArrayLength;
    return GetPrime(newSize);
}

int64_t HashHelpers::GetEntropy() {
    auto& state = Entropy();
    std::lock_guard lock(state.lockObj);
    if (state.currentIndex == bufferSize) {
        if (!state.source(state.data.data(), bufferSize)) {
            throw platform::Exception("the cryptographic random source failed");
        }
        state.currentIndex = 0;
    }
    int64_t result;
    std::memcpy(&result, state.data.data() + state.currentIndex, sizeof result);
    state.currentIndex += 8;
    return result;
}

HashHelpers::RandomBytesSource HashHelpers::SetRandomBytesSource(RandomBytesSource source) {
    auto& state = Entropy();
    std::lock_guard lock(state.lockObj);
    auto previous = state.source;
    state.source = source ? source : &OpenSslRandomBytes;
    state.currentIndex = bufferSize;
    return previous;
}

}  // namespace Net::System
