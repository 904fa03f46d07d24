#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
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
    // The refused packages took no package number: every frame sent belongs to package 0.
    Emitted out(kernel);
    kernel.Update(0);
    ASSERT_EQ(out.datagrams.size(), 4u);
    for (const auto& head : out.Heads()) EXPECT_EQ(head.package, 0u);
}

// The window of frames in flight starts by flow mode; each acknowledgement frees its frame's place and
// widens the window by one, so two more frames go at once.
TEST(QuillKernelSend, WindowStartsByFlowModeAndEachAckLetsTwoMoreFramesGo) {
    for (auto [mode, initial] :
         {std::pair{FlowControlMode::Normal, size_t{16}}, std::pair{FlowControlMode::Quick, size_t{128}}}) {
        QuillKernel kernel;
        kernel.SetFlowControl(mode);
        kernel.SetRTO(60'000);  // no resends inside the test
        kernel.SetMTU(100);
        Emitted out(kernel);
        ASSERT_TRUE(kernel.Send(System::NewByteArray(Pattern(400u * 100, 2))));
        for (uint64_t ms = 0; ms < 3000; ms += 10) kernel.Update(ms);
        auto sent = out.Take();
        ASSERT_EQ(sent.size(), initial);
        for (size_t i = 0; i < 3; ++i) {
            AckFrame(kernel, sent[i]);
            kernel.Update(3000 + i);
            const auto heads = out.Heads();
            ASSERT_EQ(heads.size(), 2u) << i;
            EXPECT_EQ(heads[0].index, initial + 2 * i);
            out.Take();
        }
        EXPECT_EQ(kernel.Window(), static_cast<double>(initial) + 3);
    }
}

// No peer can hold a frame never sent: an acknowledgement of one takes nothing, and the frame still goes.
TEST(QuillKernelSend, AnAckOfAFrameNotYetSentTakesNothing) {
    QuillKernel kernel;
    kernel.SetRTO(60'000);
    kernel.SetMTU(100);
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(2000, 9)));
    kernel.Update(0);
    auto sent = out.Take();
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_TRUE(kernel.Input(QuillFrame::EncodeAck(0, 19, 2000)));
    EXPECT_EQ(kernel.SendBacklog(), 2000);
    for (const auto& frame : sent) AckFrame(kernel, frame);
    kernel.Update(1);
    std::vector<uint32_t> rest;
    for (const auto& head : out.Heads()) rest.push_back(head.index);
    EXPECT_EQ(rest, (std::vector<uint32_t>{16, 17, 18, 19}));
}

// Until a round trip is measured a frame is due again after RTO, each time-out doubling the wait; once
// frames sent once are acknowledged the time-out follows the measured round trip, however RTO is set.
TEST(QuillKernelSend, TimeOutBacksOffAndThenFollowsTheRoundTrip) {
    QuillKernel kernel;
    kernel.SetRTO(300);
    Emitted out(kernel);
    kernel.Send(System::NewByteArray(Pattern(10, 3)));
    std::vector<uint64_t> sentAt;
    for (uint64_t ms = 0; ms <= 2200; ++ms) {
        kernel.Update(ms);
        if (!out.Take().empty()) sentAt.push_back(ms);
    }
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{0, 300, 900, 2100}));

    for (int32_t rto : {200, 5000}) {
        LinkProfile slow;
        slow.delayMs = 175;  // 350 ms round trip
        KernelPair pair(slow);
        pair.a.SetRTO(rto);
        size_t frames = 0;
        pair.a.SetOnSender([&](const ByteArray& bytes) {
            frames += (*bytes)[0] == QuillFrame::Frame;
            pair.link.Send(InProcessLink::A, pair.now, bytes->data(), bytes->size());
        });
        size_t delivered = 0;
        for (int ms = 0; ms < 5000; ++ms) {
            if (ms % 20 == 0 && ms < 4000) pair.a.Send(System::NewByteArray(Pattern(100, ms)));
            pair.Step();
            delivered += Drain(pair.b).size();
        }
        EXPECT_EQ(delivered, 200u) << rto;
        // With RTO 200 only the frames sent before the first round trip ended were sent twice.
        EXPECT_LE(frames, 220u) << rto;
        // Never below the wait after which an overtaken frame counts as lost.
        EXPECT_GE(pair.a.CurrentRto(), 350u) << rto;
        EXPECT_LE(pair.a.CurrentRto(), QuillKernel::InitialHoldFactor * 350 + 3) << rto;
    }
}

// A frame overtaken by two later ones is sent again once it is older than the usual round trip, long
// before its time-out; Normal flow then gives up a quarter of its window, Quick flow keeps it.
TEST(QuillKernelSend, OvertakenFrameIsResentBeforeItsTimeOut) {
    for (auto [mode, share] : {std::pair{FlowControlMode::Normal, QuillKernel::LossWindowShare},
                               std::pair{FlowControlMode::Quick, 1.0}}) {
        QuillKernel kernel;
        kernel.SetFlowControl(mode);
        Emitted out(kernel);
        for (int i = 0; i < 3; ++i) kernel.Send(System::NewByteArray(Pattern(10, i)));
        kernel.Update(0);
        auto sent = out.Take();
        ASSERT_EQ(sent.size(), 3u);
        kernel.Update(100);
        AckFrame(kernel, sent[1]);
        AckFrame(kernel, sent[2]);
        const double window = kernel.Window();
        // Round trip 100 ms: lost once 150 ms old (the time-out would be RTO, 1000 ms).
        const auto lostAt = static_cast<uint64_t>(std::ceil(QuillKernel::InitialHoldFactor * 100));
        kernel.Update(lostAt - 1);
        EXPECT_TRUE(out.datagrams.empty());
        kernel.Update(lostAt);
        ASSERT_EQ(out.datagrams.size(), 1u);
        EXPECT_EQ(HeadOf(out.datagrams[0]).package, 0u);
        EXPECT_EQ(kernel.Window(), std::max(window * share, QuillKernel::MinWindow));
    }
}

// What Send holds is bounded: past MaxSendBytes a package is refused with an error line, and room comes
// back as packages are acknowledged.
TEST(QuillKernelSend, SendBeyondTheBacklogBoundFailsWithAnErrorUntilAcksFreeRoom) {
    QuillKernel kernel;
    kernel.SetMaxSendBytes(10'000);
    kernel.SetMaxPackageSize(5000);
    Emitted out(kernel);
    LogCapture logs;
    EXPECT_FALSE(kernel.HasSend());
    EXPECT_TRUE(kernel.Send(System::NewByteArray(Pattern(4000, 1))));
    EXPECT_FALSE(kernel.HasSend());  // 5000 more still fit
    EXPECT_TRUE(kernel.Send(System::NewByteArray(Pattern(4000, 2))));
    EXPECT_FALSE(kernel.Send(System::NewByteArray(Pattern(4000, 3))));
    EXPECT_TRUE(kernel.Send(System::NewByteArray(Pattern(2000, 4))));
    EXPECT_EQ(kernel.SendBacklog(), 10'000);
    EXPECT_TRUE(kernel.HasSend());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("发送缓存已满"), std::string::npos);
    kernel.Update(0);
    for (const auto& frame : out.Take()) {
        if (HeadOf(frame).package == 0) AckFrame(kernel, frame);
    }
    EXPECT_EQ(kernel.SendBacklog(), 6000);
    EXPECT_TRUE(kernel.HasSend());
    EXPECT_TRUE(kernel.Send(System::NewByteArray(Pattern(4000, 5))));
}

// An hour of virtual time (in steps of 5 ms) at 50 messages a second and 10 % loss: what the kernels hold
// stays flat and every message arrives.
TEST(QuillKernelSend, BacklogStaysFlatForAnHourAtTenPercentLoss) {
    LinkProfile lossy;
    lossy.loss = 0.10;
    lossy.delayMs = 30;
    lossy.jitterMs = 32;
    lossy.seed = 61;
    KernelPair pair(lossy);
    size_t sent = 0, delivered = 0;
    int64_t most = 0;
    for (uint64_t ms = 0; ms < 3'600'000; ms += 5) {
        if (ms % 20 == 0) {
            ASSERT_TRUE(pair.a.Send(System::NewByteArray(Pattern(100 + sent % 1100, sent))));
            ++sent;
        }
        pair.now = ms;
        pair.Step();
        delivered += Drain(pair.b).size();
        most = std::max(most, pair.a.SendBacklog() + pair.b.BufferedBytes());
    }
    EXPECT_GE(delivered + 100, sent);
    EXPECT_LT(most, 256 * 1024);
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
    for (int i = 0; i < 2; ++i) kernel.Send(System::NewByteArray(Pattern(10, i)));
    kernel.Update(0);
    auto sent = out.Take();
    ASSERT_EQ(sent.size(), 2u);
    AckFrame(kernel, sent[1]);  // package 1 done, package 0 still pending
    out.Take();
    kernel.Send(System::NewByteArray(Pattern(10, 2)));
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
