#include "framework/base/helpers/RandomHelper.h"

#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <random>
#include <utility>

#include "platform/runtime/FloatToInt.h"

namespace Net::Share {
namespace {

using Net::System::RandomSafe;

// A seed that differs from run to run: folded from 128 random bits.
int32_t FreshSeed() {
    std::array<uint32_t, 4> words{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(words.data()), sizeof(words)) != 1) {
        std::random_device device;
        for (auto& w : words) w = device();
    }
    return static_cast<int32_t>(words[0] ^ words[1] ^ words[2] ^ words[3]);
}

std::atomic<std::shared_ptr<RandomSafe>>& SharedSlot() {
    static std::atomic<std::shared_ptr<RandomSafe>> slot{std::make_shared<RandomSafe>(FreshSeed())};
    return slot;
}

int32_t DrawInt(RandomSafe& generator, int32_t minValue, int32_t maxValue) {
    return minValue > maxValue ? generator.Next(maxValue, minValue) : generator.Next(minValue, maxValue);
}

// The step value that a drawn integer stands for; single precision, as the peer computes it.
float StepValue(int64_t n) {
    return static_cast<float>(n) * 0.0001f;
}

// Whether some integer that Next(a, b) can return scales back into [lo, hi]. StepValue is monotonic,
// so the smallest candidate not below lo decides.
bool AnyStepInside(int32_t a, int32_t b, float lo, float hi) {
    int64_t first = a;
    int64_t last = a == b ? a : static_cast<int64_t>(b) - 1;
    if (StepValue(last) < lo) return false;
    while (first < last) {
        const int64_t mid = first + (last - first) / 2;
        if (StepValue(mid) < lo)
            first = mid + 1;
        else
            last = mid;
    }
    return StepValue(first) <= hi;
}

float DrawFloat(RandomSafe& generator, float minValue, float maxValue) {
    float lo = minValue;
    float hi = maxValue;
    if (minValue > maxValue) std::swap(lo, hi);
    const int32_t a = platform::FloatToIntSaturating<int32_t>(lo * 10000.0f);
    const int32_t b = platform::FloatToIntSaturating<int32_t>(hi * 10000.0f);
    bool checked = false;
    for (;;) {
        const int32_t n = generator.Next(a, b);
        const float v = static_cast<float>(n) * 0.0001f;
        if (!(v < lo || v > hi)) return v;
        // Checked only after a miss, so that draws for ordinary bounds stay exactly the peer's.
        if (!checked) {
            if (!AnyStepInside(a, b, lo, hi)) return lo;
            checked = true;
        }
    }
}

}  // namespace

std::shared_ptr<RandomSafe> RandomHelper::random() {
    return SharedSlot().load();
}

void RandomHelper::InitSeed(int32_t Seed) {
    SharedSlot().store(std::make_shared<RandomSafe>(Seed));
}

int32_t RandomHelper::Range(int32_t minValue, int32_t maxValue) {
    return DrawInt(*random(), minValue, maxValue);
}

float RandomHelper::Range(float minValue, float maxValue) {
    return DrawFloat(*random(), minValue, maxValue);
}

int32_t RandomHelper::Range1(int32_t minValue, int32_t maxValue) {
    return DrawInt(*this, minValue, maxValue);
}

float RandomHelper::Range1(float minValue, float maxValue) {
    return DrawFloat(*this, minValue, maxValue);
}

}  // namespace Net::Share
