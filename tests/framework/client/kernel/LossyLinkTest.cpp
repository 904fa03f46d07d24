/*
 * Checks the simulated network that KernelPair runs its kernels over. A LinkProfile and its seed
 * decide what happens to each datagram. Fates collects those decisions as arrival times, and the
 * first two tests count the lost, doubled and late ones. The last test sends real bytes through
 * InProcessLink and moves the clock by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/InProcessLink.h"
#include "tests/support/LossyChannel.h"

namespace tessera::testsupport {
namespace {

// Datagram i is sent at millisecond i. Its entry lists the arrival times: none when it is lost,
// two when it is duplicated.
std::vector<std::vector<uint64_t>> Fates(const LinkProfile& profile, int count) {
    LossyChannel channel(profile);
    std::vector<std::vector<uint64_t>> fates;
    for (int i = 0; i < count; ++i) fates.push_back(channel.Schedule(static_cast<uint64_t>(i)));
    return fates;
}

TEST(LossyLink, FatesFollowTheSeedAndTheProfile) {
    LinkProfile profile;
    profile.loss = 0.25;
    profile.duplicate = 0.25;
    profile.reorder = 0.25;
    profile.delayMs = 10;
    profile.jitterMs = 5;
    profile.seed = 3;
    const auto fates = Fates(profile, 20000);
    EXPECT_EQ(fates, Fates(profile, 20000));
    profile.seed = 4;
    EXPECT_NE(fates, Fates(profile, 20000));

    size_t lost = 0, twice = 0, late = 0;
    for (size_t i = 0; i < fates.size(); ++i) {
        lost += fates[i].empty();
        twice += fates[i].size() == 2;
        for (uint64_t at : fates[i]) {
            const uint64_t delay = at - i;
            EXPECT_GE(delay, 10u);
            EXPECT_LE(delay, 10u + 5 + profile.reorderDelayMs);
            // Delay and jitter reach 10 + 5 = 15 ms at most, so anything later was held back by
            // reordering.
            late += delay > 15;
        }
    }
    // About a quarter each; the bounds are wide enough for any seed.
    EXPECT_NEAR(lost / 20000.0, 0.25, 0.02);
    // Only datagrams that survive can arrive twice, and 20000 x 0.75 leaves about 15000 of them.
    EXPECT_NEAR(twice / 15000.0, 0.25, 0.02);
    EXPECT_GT(late, 0u);
}

TEST(LossyLink, BurstsLoseRunsOfDatagrams) {
    LinkProfile profile;
    profile.burstEnter = 0.01;
    profile.burstLeave = 0.1;
    const auto fates = Fates(profile, 20000);
    size_t longest = 0, run = 0, lost = 0;
    for (const auto& f : fates) {
        run = f.empty() ? run + 1 : 0;
        lost += f.empty();
        longest = std::max(longest, run);
    }
    EXPECT_GT(lost, 0u);
    EXPECT_GE(longest, 10u);
}

TEST(LossyLink, InProcessLinkDeliversByArrivalTimeThenSendingOrder) {
    LinkProfile profile;
    profile.delayMs = 5;
    InProcessLink link(profile);
    const uint8_t first[] = {1}, second[] = {2}, third[] = {3};
    link.Send(InProcessLink::A, 0, first, 1);
    link.Send(InProcessLink::A, 0, second, 1);
    link.Send(InProcessLink::B, 1, third, 1);
    std::vector<uint8_t> atB;
    auto sinkB = [&](std::vector<uint8_t>& d) { atB.push_back(d[0]); };
    EXPECT_EQ(link.DeliverDue(InProcessLink::B, 4, sinkB), 0u);
    EXPECT_EQ(link.DeliverDue(InProcessLink::B, 5, sinkB), 2u);
    EXPECT_EQ(atB, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(link.Idle());
    // Sent at 1 with a delay of 5, the third datagram is due at 6.
    EXPECT_EQ(link.DeliverDue(InProcessLink::A, 6, [](std::vector<uint8_t>& d) { EXPECT_EQ(d[0], 3); }), 1u);
    EXPECT_TRUE(link.Idle());
}

}  // namespace
}  // namespace tessera::testsupport
