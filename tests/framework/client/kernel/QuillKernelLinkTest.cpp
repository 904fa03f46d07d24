/*
 * Runs two kernels against each other over a lossy link and checks that every package arrives
 * once, whole and in order. MixedPackages makes the traffic for each direction, and a Receiver per
 * side compares what Drain returns with the sizes and checksums of what was sent. The test body
 * advances the simulated clock one millisecond at a time until both sides are done. Its cases are
 * two fixed ones and a set drawn from a seed, so a failing case can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/framework/client/kernel/KernelTestSupport.h"

namespace Net::Share::Testing {
namespace {

using tessera::testsupport::Checksum64;
using tessera::testsupport::SeededRandom;

struct Expected {
    size_t size;
    uint64_t checksum;
};

// Packages from 1 byte to several MTU, exact multiples of the MTU among them.
std::vector<std::vector<uint8_t>> MixedPackages(size_t count, uint64_t seed) {
    SeededRandom random(seed);
    const uint64_t mtu = QuillKernel::DefaultMTU;
    std::vector<std::vector<uint8_t>> packages;
    for (size_t i = 0; i < count; ++i) {
        size_t size = 0;
        // A quarter of the packages are tiny, a quarter sit at a multiple of the MTU, and half are
        // anywhere up to five MTU.
        switch (random.NextBelow(4)) {
            case 0:
                size = 1 + random.NextBelow(64);
                break;
            case 1:
                // Gives one byte below, exactly at, or one byte above a multiple: 1299, 1300 or
                // 1301 for an MTU of 1300. These are the sizes where the frame count changes.
                size = mtu * (1 + random.NextBelow(4)) + random.NextBelow(3) - 1;
                break;
            default:
                size = 1 + random.NextBelow(5 * mtu);
                break;
        }
        // Each package gets its own seed, so one delivered in another's place fails the checksum
        // even if the sizes match. The two directions stay apart as long as count is below 100000.
        packages.push_back(Pattern(size, seed * 100000 + i));
    }
    return packages;
}

// Receives one direction's packages and checks each against what was sent, by size and content.
struct Receiver {
    explicit Receiver(const std::vector<std::vector<uint8_t>>& sent) {
        for (const auto& p : sent) expected.push_back({p.size(), Checksum64(p.data(), p.size())});
    }
    void Take(QuillKernel& kernel) {
        for (const auto& p : Drain(kernel)) {
            // A package too many would index past expected. The assertion leaves only this method,
            // so the test loop has to look for the failure itself.
            ASSERT_LT(received, expected.size());
            EXPECT_EQ(p.size(), expected[received].size) << "package " << received;
            EXPECT_EQ(Checksum64(p.data(), p.size()), expected[received].checksum) << "package " << received;
            ++received;
        }
    }
    bool Done() const { return received == expected.size(); }
    std::vector<Expected> expected;
    size_t received = 0;
};

// The name is a bare pointer, so its text must outlive the case.
struct LinkCase {
    const char* name;
    FlowControlMode flow;
    int32_t rto;
    size_t packages;
    LinkProfile profile;
    uint16_t mtu = QuillKernel::DefaultMTU;
    int32_t mtps = QuillKernel::DefaultMTPS;
};

class QuillKernelLink : public ::testing::TestWithParam<LinkCase> {};

// Both kernels send at once, so frames and acknowledgements share each direction.
TEST_P(QuillKernelLink, PackagesCrossExactAndInOrder) {
    const LinkCase& c = GetParam();
    KernelPair pair(c.profile);
    // Both ends get the same MTU because a receiver refuses a frame whose payload length does not
    // fit its own.
    for (QuillKernel* k : {&pair.a, &pair.b}) {
        k->SetFlowControl(c.flow);
        k->SetRTO(c.rto);
        k->SetMTU(c.mtu);
        k->SetMTPS(c.mtps);
    }
    const auto toB = MixedPackages(c.packages, 1);
    const auto toA = MixedPackages(c.packages, 2);
    for (const auto& p : toB) ASSERT_TRUE(pair.a.Send(System::NewByteArray(p)));
    for (const auto& p : toA) ASSERT_TRUE(pair.b.Send(System::NewByteArray(p)));
    Receiver atB(toB), atA(toA);
    // An hour of simulated time, which ends the loop if a kernel stalls; no real time is waited
    // for.
    constexpr uint64_t kLimitMs = 3'600'000;
    while (pair.now < kLimitMs && !(atB.Done() && atA.Done())) {
        pair.Step();
        atB.Take(pair.b);
        atA.Take(pair.a);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(atB.received, c.packages);
    EXPECT_EQ(atA.received, c.packages);
    const auto& stats = pair.link.Stats(InProcessLink::A);
    // Guards the test itself: on a link that lost and disturbed nothing, passing would prove
    // little.
    EXPECT_GT(stats.lost, 0u);
    EXPECT_GT(stats.duplicated + stats.reordered, 0u);
    // Nothing arrives after the last package: no stray package is left over.
    for (int ms = 0; ms < 3000; ++ms) pair.Step();
    EXPECT_TRUE(Drain(pair.a).empty());
    EXPECT_TRUE(Drain(pair.b).empty());
}

// A datagram takes 10 to 30 ms, or up to 60 when it is reordered.
LinkProfile Lossy(double loss, double duplicate, double reorder, double burstEnter, uint64_t seed) {
    LinkProfile p;
    p.loss = loss;
    p.duplicate = duplicate;
    p.reorder = reorder;
    p.delayMs = 10;
    p.jitterMs = 20;
    p.reorderDelayMs = 30;
    p.burstEnter = burstEnter;
    p.burstLeave = 0.3;
    p.seed = seed;
    return p;
}

INSTANTIATE_TEST_SUITE_P(Kernel, QuillKernelLink,
                         ::testing::Values(LinkCase{"Quick2000", FlowControlMode::Quick, 200, 2000,
                                                    Lossy(0.25, 0.25, 0.25, 0, 2026)},
                                           LinkCase{"NormalBursts", FlowControlMode::Normal, 100, 100,
                                                    Lossy(0.10, 0.25, 0.25, 0.02, 7)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings and links drawn from one seed: whatever the sender decides, every package crosses once, whole
// and in order.
std::vector<LinkCase> SeededCases(size_t count, uint64_t seed) {
    // The cases point into these strings, so they are static and room is reserved up front: a
    // growing vector would move them and leave earlier names dangling. The reservation covers a
    // single call.
    static std::vector<std::string> names;
    SeededRandom random(seed);
    // All settings come from one sequence of draws, so adding, removing or moving a draw changes
    // every later value and case.
    auto between = [&](double low, double high) { return low + (high - low) * random.NextDouble(); };
    std::vector<LinkCase> cases;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        names.push_back("Seeded" + std::to_string(i));
        LinkProfile p;
        p.loss = between(0.01, 0.4);
        p.duplicate = between(0, 0.4);
        p.reorder = between(0.05, 0.4);
        p.delayMs = static_cast<uint32_t>(random.NextBelow(150));
        p.jitterMs = static_cast<uint32_t>(random.NextBelow(80));
        p.reorderDelayMs = static_cast<uint32_t>(10 + random.NextBelow(60));
        p.burstEnter = random.Chance(0.3) ? between(0.001, 0.03) : 0;
        p.burstLeave = between(0.2, 0.6);
        // Gives each link its own seed, 61000 to 61031 for the 32 cases below.
        p.seed = seed * 1000 + i;
        LinkCase c{names.back().c_str(),
                   random.Chance(0.5) ? FlowControlMode::Quick : FlowControlMode::Normal,
                   static_cast<int32_t>(20 + random.NextBelow(1500)), 150, p};
        c.mtu = static_cast<uint16_t>(200 + random.NextBelow(1200));
        c.mtps = static_cast<int32_t>(64 * 1024 + random.NextBelow(1024 * 1024));
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Random, QuillKernelLink, ::testing::ValuesIn(SeededCases(32, 61)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Net::Share::Testing
