#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/kernel/KernelTestSupport.h"

namespace Net::Share::Testing {
namespace {

// Acknowledges a frame the kernel emitted, as its peer would.
void AckFrame(QuillKernel& kernel, const std::vector<uint8_t>& frame) {
    const auto head = HeadOf(frame);
    ASSERT_TRUE(kernel.Input(QuillFrame::EncodeAck(head.package, head.index, head.total)));
}

TEST(QuillKernelSend, PackageOfExactlyMtuIsOneFrameAndOneMoreByteMakesTwo) {
    struct Case {
        size_t size;
        std::vector<int32_t> payloads;
    };
    const uint16_t mtu = QuillKernel::DefaultMTU;
    for (const Case& c :
         {Case{1, {1}}, Case{mtu, {mtu}}, Case{mtu + 1u, {mtu, 1}}, Case{3u * mtu, {mtu, mtu, mtu}}}) {
        QuillKernel kernel;
        kernel.SetFlowControl(FlowControlMode::Quick);
        Emitted out(kernel);
        kernel.Send(System::NewByteArray(Pattern(c.size, 1)));
        kernel.Update(0);
        std::vector<int32_t> payloads;
        for (const auto& head : out.Heads()) {
            EXPECT_EQ(head.total, c.size);
            EXPECT_EQ(head.index, payloads.size());
            payloads.push_back(head.payloadLength);
        }
        EXPECT_EQ(payloads, c.payloads) << c.size;
    }
}

TEST(QuillKernelSend, RefusesEmptyAndOversizedPackagesAndMtuZero) {
    QuillKernel kernel;
    kernel.SetMaxPackageSize(4000);
    EXPECT_FALSE(kernel.Send(System::NewByteArray(0)));
    EXPECT_FALSE(kernel.Send(nullptr));
    EXPECT_FALSE(kernel.Send(System::NewByteArray(4001)));
    EXPECT_TRUE(kernel.Send(System::NewByteArray(4000)));
    EXPECT_THROW(kernel.SetMTU(0), platform::ArgumentOutOfRangeException);
    EXPECT_EQ(kernel.MTU(), QuillKernel::DefaultMTU);
    EXPECT_THROW(kernel.SetReceiveWindow(0), platform::ArgumentOutOfRangeException);
    // The refused packages took no package number: the accepted one is package 0.
    Emitted out(kernel);
    kernel.Update(0);
    ASSERT_EQ(out.datagrams.size(), 1u);
    EXPECT_EQ(HeadOf(out.datagrams[0]).package, 0u);
}

TEST(QuillKernelSend, NormalFlowSendsOneFramePerSecondWithoutAcksAndOneMorePerAck) {
    QuillKernel kernel;
    kernel.SetRTO(60'000);  // no resends inside the test
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(10u * QuillKernel::DefaultMTU, 2)));
    std::vector<size_t> perSecond;
    for (uint64_t second = 0; second < 4; ++second) {
        for (uint64_t ms = 0; ms < 1000; ms += 10) kernel.Update(second * 1000 + ms);
        perSecond.push_back(out.Take().size());
    }
    EXPECT_EQ(perSecond, (std::vector<size_t>{1, 1, 1, 1}));

    // In the fifth second every acknowledgement lets exactly one more frame go, at once.
    kernel.Update(4000);
    auto sent = out.Take();
    ASSERT_EQ(sent.size(), 1u);
    for (int round = 0; round < 3; ++round) {
        AckFrame(kernel, sent[0]);
        sent = out.Take();
        ASSERT_EQ(sent.size(), 1u) << round;
        kernel.Update(4001 + round);
        EXPECT_TRUE(out.datagrams.empty());
    }
    EXPECT_EQ(HeadOf(sent[0]).index, 7u);
}

TEST(QuillKernelSend, QuickFlowAllowsHundredFramesAtTheStartOfEachSecond) {
    QuillKernel kernel;
    kernel.SetFlowControl(FlowControlMode::Quick);
    kernel.SetRTO(60'000);
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(150u * 100));
    kernel.SetMTU(100);
    for (uint64_t ms = 0; ms < 1000; ++ms) kernel.Update(ms);
    EXPECT_EQ(out.Take().size(), 100u);
    kernel.Update(1000);
    EXPECT_EQ(out.Take().size(), 50u);
}

TEST(QuillKernelSend, UnacknowledgedFrameIsResentEveryRto) {
    QuillKernel kernel;
    kernel.SetRTO(300);
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(10, 3)));
    std::vector<uint64_t> sentAt;
    for (uint64_t ms = 0; ms <= 2000; ++ms) {
        kernel.Update(ms);
        if (!out.Take().empty()) sentAt.push_back(ms);
    }
    // Due every 300 ms, but Normal flow allows one frame per second.
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{0, 1000, 2000}));
    kernel.SetFlowControl(FlowControlMode::Quick);
    sentAt.clear();
    for (uint64_t ms = 3000; ms <= 3700; ++ms) {
        kernel.Update(ms);
        if (!out.Take().empty()) sentAt.push_back(ms);
    }
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{3000, 3300, 3600}));
}

TEST(QuillKernelSend, ReachingMtpsStopsAllSendingResendsIncludedUntilTheNextSecond) {
    QuillKernel kernel;
    kernel.SetFlowControl(FlowControlMode::Quick);
    kernel.SetMTPS(3000);
    kernel.SetRTO(10);
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(20u * QuillKernel::DefaultMTU, 4)));
    kernel.Update(0);
    auto first = out.Take();
    // The budget is tested before each frame: 0, 1305 and 2611 bytes sent are below 3000.
    ASSERT_EQ(first.size(), 3u);
    AckFrame(kernel, first[0]);
    for (uint64_t ms = 1; ms < 1000; ++ms) kernel.Update(ms);
    EXPECT_TRUE(out.datagrams.empty());
    kernel.Update(1000);
    const auto heads = out.Heads();
    ASSERT_EQ(heads.size(), 3u);
    // Frames 1 and 2 are due again; frame 0 was acknowledged.
    EXPECT_EQ(heads[0].index, 1u);
    EXPECT_EQ(heads[1].index, 2u);
    EXPECT_EQ(heads[2].index, 3u);
}

TEST(QuillKernelSend, AcknowledgedPackagesLeaveNoHoleThatHoldsBackLaterOnes) {
    QuillKernel kernel;
    kernel.SetFlowControl(FlowControlMode::Quick);
    kernel.SetRTO(60'000);
    Emitted out(kernel);
    for (int i = 0; i < 3; ++i) kernel.Send(System::NewByteArray(Pattern(10, i)));
    kernel.Update(0);
    kernel.Update(1);
    auto sent = out.Take();
    ASSERT_EQ(sent.size(), 2u);
    AckFrame(kernel, sent[1]);  // package 1 done, package 0 still pending
    out.Take();
    kernel.Update(2);  // cuts package 2, which must go out at once
    ASSERT_EQ(out.datagrams.size(), 1u);
    EXPECT_EQ(HeadOf(out.datagrams[0]).package, 2u);
}

TEST(QuillKernelSend, DAckAsksForThePackagesDueFramesNow) {
    QuillKernel kernel;
    kernel.SetFlowControl(FlowControlMode::Quick);
    kernel.SetRTO(0);  // every frame is due again at once
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(2u * QuillKernel::DefaultMTU, 6)));
    kernel.Update(0);
    EXPECT_EQ(out.Take().size(), 2u);
    ASSERT_TRUE(kernel.Input(QuillFrame::EncodeDAck(0)));
    EXPECT_EQ(out.Take().size(), 2u);
    ASSERT_TRUE(kernel.Input(QuillFrame::EncodeDAck(5)));
    EXPECT_TRUE(out.datagrams.empty());
    kernel.SetRTO(100);
    kernel.Update(1);
    out.Take();
    ASSERT_TRUE(kernel.Input(QuillFrame::EncodeDAck(0)));
    EXPECT_TRUE(out.datagrams.empty());  // resent at 1, due again at 101
}

// The peer counts time in a signed 32-bit millisecond value; this kernel keeps 64 bits, so the clock
// passing 2^31 (24.8 days) or 2^32 ms stops nothing.
TEST(QuillKernelSend, SendingGoesOnWhereA32BitClockWouldWrap) {
    for (uint64_t start : {uint64_t{0x7FFFFFFF} - 1500, uint64_t{0xFFFFFFFF} - 1500}) {
        platform::ScopedManualClock clock(start);
        KernelPair pair;
        pair.now = start;
        pair.a.SetRTO(200);
        std::vector<std::vector<uint8_t>> packages;
        for (int i = 0; i < 8; ++i) {
            packages.push_back(Pattern(500, i));
            pair.a.Send(System::NewByteArray(packages.back()));
        }
        std::vector<std::vector<uint8_t>> received;
        for (int ms = 0; ms < 4000 && received.size() < packages.size(); ++ms) {
            pair.Step();
            for (auto& p : Drain(pair.b)) received.push_back(std::move(p));
        }
        EXPECT_EQ(received, packages) << start;
        // The clock-driven step reads the installed clock.
        clock->SetMilliseconds(pair.now + 5000);
        pair.a.Send(System::NewByteArray(Pattern(10, 99)));
        Emitted out(pair.a);
        pair.a.Update();
        pair.a.Update();
        EXPECT_EQ(out.datagrams.size(), 1u);
    }
}

TEST(QuillKernelSend, DisposeRestartsNumberingAtZeroOnBothSides) {
    KernelPair pair;
    for (int i = 0; i < 3; ++i) pair.a.Send(System::NewByteArray(Pattern(100, i)));
    for (int ms = 0; ms < 200; ++ms) pair.Step();
    ASSERT_EQ(Drain(pair.b).size(), 3u);
    pair.a.SetRemotePoint(asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 5000));
    EXPECT_EQ(pair.a.ToString(), "127.0.0.1:5000");
    pair.a.Send(System::NewByteArray(Pattern(100, 7)));
    pair.a.Dispose();
    EXPECT_EQ(pair.a.ToString(), "");
    pair.b.Dispose();
    Emitted out(pair.a);
    pair.a.Send(System::NewByteArray(Pattern(100, 8)));
    pair.a.Update(pair.now + 1000);
    ASSERT_EQ(out.datagrams.size(), 1u);  // the package sent before Dispose is forgotten
    EXPECT_EQ(HeadOf(out.datagrams[0]).package, 0u);
    // B takes a package 0 again as new.
    Emitted acks(pair.b);
    ASSERT_TRUE(Feed(pair.b, out.datagrams[0]));
    auto delivered = Drain(pair.b);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Pattern(100, 8));
}

}  // namespace
}  // namespace Net::Share::Testing
