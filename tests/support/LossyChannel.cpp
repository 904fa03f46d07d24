/*
 * Decides each datagram's fate by drawing from one seeded generator, so the outcome depends on the
 * order of calls as well as on the seed.
 */
#include "tests/support/LossyChannel.h"

namespace tessera::testsupport {

uint64_t LossyChannel::ArrivalOf(uint64_t nowMs) {
    uint64_t at = nowMs + profile_.delayMs + random_.NextBelow(uint64_t{profile_.jitterMs} + 1);
    if (random_.Chance(profile_.reorder)) {
        ++stats_.reordered;
        at += profile_.reorderDelayMs;
    }
    return at;
}

std::vector<uint64_t> LossyChannel::Schedule(uint64_t nowMs) {
    ++stats_.sent;
    // The burst state moves before the loss test: the datagram that enters a burst is already
    // lost, while the one that leaves it faces only the ordinary loss chance.
    if (inBurst_) {
        if (random_.Chance(profile_.burstLeave)) inBurst_ = false;
    } else if (random_.Chance(profile_.burstEnter)) {
        inBurst_ = true;
    }
    if (inBurst_ || random_.Chance(profile_.loss)) {
        ++stats_.lost;
        return {};
    }
    std::vector<uint64_t> arrivals{ArrivalOf(nowMs)};
    if (random_.Chance(profile_.duplicate)) {
        ++stats_.duplicated;
        arrivals.push_back(ArrivalOf(nowMs));
    }
    return arrivals;
}

}  // namespace tessera::testsupport
