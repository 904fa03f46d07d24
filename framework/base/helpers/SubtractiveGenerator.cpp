/*
 * Seeding fills a table by wrapping subtractions, and each draw then returns the difference of two
 * entries and writes it back, so two generators stay in step only with the same seed magnitude and
 * the same number of draws.
 */
#include "framework/base/helpers/SubtractiveGenerator.h"

namespace Net::System {
namespace {

// The peer's arithmetic is 32-bit signed with wrap-around; large seeds do wrap while seeding.
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

SubtractiveGenerator::SubtractiveGenerator(int32_t seed) {
    // INT32_MIN has no positive counterpart in 32 bits, so MBIG stands in; seeds 5 and -5 give the
    // same stream.
    const int32_t subtraction = seed == INT32_MIN ? MBIG : (seed < 0 ? -seed : seed);
    int32_t mj = WrapSub(MSEED, subtraction);
    SeedArray[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so i = 1..54 reaches each of the entries 1..54 once: 21, 42,
        // 8 and so on.
        const int32_t ii = (21 * i) % 55;
        SeedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = SeedArray[ii];
    }
    for (int32_t round = 1; round < 5; round++) {
        for (int32_t i = 1; i < 56; i++) {
            // The order matters because the update is in place: entry 25 subtracts entry 1, which
            // this round has already changed.
            SeedArray[i] = WrapSub(SeedArray[i], SeedArray[1 + (i + 30) % 55]);
            if (SeedArray[i] < 0) SeedArray[i] = WrapAdd(SeedArray[i], MBIG);
        }
    }
    inext = 0;
    inextp = 21;
}

int32_t SubtractiveGenerator::InternalSample() {
    int32_t locINext = inext + 1;
    int32_t locINextp = inextp + 1;
    if (locINext >= 56) locINext = 1;
    if (locINextp >= 56) locINextp = 1;
    int32_t retVal = WrapSub(SeedArray[locINext], SeedArray[locINextp]);
    // Keeps 2147483647 out of the results, so Scale stays below 1.
    if (retVal == MBIG) retVal--;
    if (retVal < 0) retVal = WrapAdd(retVal, MBIG);
    SeedArray[locINext] = retVal;
    inext = locINext;
    inextp = locINextp;
    return retVal;
}

}  // namespace Net::System
