/*
 * Pins down prime sizing and buffered random values in HashHelpers. The sizing tests go from
 * IsPrime to GetPrime, which rounds a minimum up, and on to ExpandPrime, which does so for a
 * doubled size. The entropy fixture swaps the shared byte source for a counting one, so that
 * refills can be counted and values predicted. It puts the previous source back afterwards,
 * because later tests in the same process draw from whatever source is set.
 */
#include "framework/base/collections/HashHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

void ExpectCapacityOverflow(int32_t min) {
    try {
        HashHelpers::GetPrime(min);
        ADD_FAILURE() << "no error for " << min;
    } catch (const platform::ArgumentException& e) {
        EXPECT_EQ(e.Kind(), platform::ExceptionKind::Argument);
        EXPECT_EQ(e.Message(), "Arg_HTCapacityOverflow");
    }
}

TEST(HashHelpersTest, IsPrime) {
    // 9 and 25 are squares of primes, so a divisor search that stops short of the root would pass
    // them. 2147483647 is the largest int32_t, where squaring a trial divisor can overflow.
    const struct {
        int32_t candidate;
        bool prime;
    } cases[] = {{0, false}, {2, true}, {3, true}, {4, false}, {9, false}, {25, false}, {7199369, true},
                 {7199375, false}, {7199371, true}, {2147483647, true}, {-7, false}};
    for (const auto& c : cases) EXPECT_EQ(HashHelpers::IsPrime(c.candidate), c.prime) << c.candidate;
}

TEST(HashHelpersTest, GetPrimeFromTheTableAndAboveIt) {
    const struct {
        int32_t min;
        int32_t size;
    } cases[] = {{0, 3}, {1, 3}, {3, 3}, {4, 7}, {90, 107}, {7199369, 7199369}};
    for (const auto& c : cases) EXPECT_EQ(HashHelpers::GetPrime(c.min), c.size) << c.min;
    EXPECT_EQ(HashHelpers::GetMinPrime(), 3);

    // Above 7199369 a result p must be prime and (p - 1) % 101 must not be 0. 7199371 meets both,
    // as 7199370 % 101 is 90.
    int32_t above = HashHelpers::GetPrime(7199370);
    EXPECT_GT(above, 7199369);
    EXPECT_TRUE(HashHelpers::IsPrime(above));
    EXPECT_NE((above - 1) % 101, 0);
    for (int32_t odd = 7199371; odd < above; odd += 2) {
        EXPECT_FALSE(HashHelpers::IsPrime(odd) && (odd - 1) % 101 != 0) << odd;
    }
    ExpectCapacityOverflow(-1);
}

TEST(HashHelpersTest, ExpandPrimeSeries) {
    // Each size is doubled and then rounded up to a listed prime: 3 gives 6 and so 7, 37 gives 74
    // and so 89.
    const std::vector<int32_t> expected = {7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419};
    int32_t size = 3;
    for (int32_t next : expected) {
        size = HashHelpers::ExpandPrime(size);
        EXPECT_EQ(size, next);
    }
    EXPECT_EQ(HashHelpers::ExpandPrime(0x3FFFFFFF), HashHelpers::MaxPrimeArrayLength);
    EXPECT_EQ(HashHelpers::ExpandPrime(0x3FF7FFFF), HashHelpers::MaxPrimeArrayLength);
    try {
        // Doubling 1 << 30 gives 2^31, which no longer fits int32_t, so this raises the error
        // GetPrime gives for a negative minimum.
        HashHelpers::ExpandPrime(1 << 30);
        ADD_FAILURE() << "no error";
    } catch (const platform::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "Arg_HTCapacityOverflow");
    }
}

std::atomic<int> g_fills{0};
// Byte i of fill n is i + n modulo 256, so fill 1 starts 1, 2, 3 and fill 2 starts 2, 3, 4.
bool CountingSource(uint8_t* buffer, int32_t size) {
    int fill = ++g_fills;
    for (int32_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i + fill);
    return true;
}
bool FailingSource(uint8_t*, int32_t) { return false; }

class EntropyTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fills = 0;
        previous_ = HashHelpers::SetRandomBytesSource(&CountingSource);
    }
    void TearDown() override { HashHelpers::SetRandomBytesSource(previous_); }
    HashHelpers::RandomBytesSource previous_ = nullptr;
};

TEST_F(EntropyTest, RefillsOnEvery128thCallAndReadsLittleEndian) {
    int64_t first = HashHelpers::GetEntropy();
    EXPECT_EQ(g_fills, 1);
    // Bytes 1, 2, ... 8 of the first fill, read as a little-endian integer.
    EXPECT_EQ(first, 0x0807060504030201);
    // One fill lasts for 128 values of 8 bytes, 1024 bytes in all, so calls 1, 129 and 257 are the
    // ones that refill.
    for (int call = 2; call <= 128; ++call) HashHelpers::GetEntropy();
    EXPECT_EQ(g_fills, 1);
    HashHelpers::GetEntropy();  // the 129th
    EXPECT_EQ(g_fills, 2);
    for (int call = 130; call <= 257; ++call) HashHelpers::GetEntropy();
    EXPECT_EQ(g_fills, 3);
}

TEST_F(EntropyTest, FailingSourceRaisesAndReleasesTheLock) {
    HashHelpers::SetRandomBytesSource(&FailingSource);
    EXPECT_THROW(HashHelpers::GetEntropy(), platform::Exception);
    HashHelpers::SetRandomBytesSource(&CountingSource);  // would dead-lock if the lock were still held
    EXPECT_NO_THROW(HashHelpers::GetEntropy());
}

TEST(HashHelpersEntropyTest, RealSourceGivesDifferentValues) {
    int64_t a = HashHelpers::GetEntropy();
    int64_t b = HashHelpers::GetEntropy();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace Net::System
