#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/SeededRandom.h"

namespace tessera::testsupport {

// How one direction of a link mistreats datagrams. Probabilities are per datagram, times in milliseconds.
struct LinkProfile {
    double loss = 0;
    double duplicate = 0;
    // A reordered datagram is held back by reorderDelayMs more, so later ones overtake it.
    double reorder = 0;
    uint32_t delayMs = 0;
    // Each copy's delay is delayMs plus a uniform share of jitterMs.
    uint32_t jitterMs = 0;
    uint32_t reorderDelayMs = 20;
    // Burst loss (two-state): the chance per datagram of entering a burst, and of leaving it; every
    // datagram sent during a burst is lost.
    double burstEnter = 0;
    double burstLeave = 0.5;
    uint64_t seed = 1;
};

// Counts of what a channel did, for reports and for tests that check the link itself.
struct LinkStats {
    uint64_t sent = 0;
    uint64_t lost = 0;
    uint64_t duplicated = 0;
    uint64_t reordered = 0;
};

// The fate of each datagram sent into one direction: deterministic for a profile and its seed.
class LossyChannel {
public:
    explicit LossyChannel(const LinkProfile& profile) : profile_(profile), random_(profile.seed) {}

    // When the copies of a datagram sent at `nowMs` arrive: none when it is lost, two when duplicated.
    std::vector<uint64_t> Schedule(uint64_t nowMs);

    const LinkStats& Stats() const { return stats_; }
    const LinkProfile& Profile() const { return profile_; }

private:
    uint64_t ArrivalOf(uint64_t nowMs);

    LinkProfile profile_;
    SeededRandom random_;
    LinkStats stats_;
    bool inBurst_ = false;
};

}  // namespace tessera::testsupport
