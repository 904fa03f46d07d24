#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/framework/client/kernel/KernelTestSupport.h"

namespace Net::Share::Testing {
namespace {

const uint16_t kMtu = QuillKernel::DefaultMTU;

// The frames a kernel cuts for `packages`, by package: frames[p][i].
std::vector<std::vector<std::vector<uint8_t>>> FramesOf(const std::vector<std::vector<uint8_t>>& packages) {
    QuillKernel sender;
    sender.SetFlowControl(FlowControlMode::Quick);
    Emitted out(sender);
    for (const auto& p : packages) sender.Send(System::NewByteArray(p));
    for (size_t i = 0; i < packages.size(); ++i) sender.Update(0);
    std::vector<std::vector<std::vector<uint8_t>>> frames(packages.size());
    for (auto& d : out.datagrams) frames[HeadOf(d).package].push_back(d);
    return frames;
}

std::vector<uint8_t> Frame(uint32_t package, uint32_t index, uint32_t total, size_t payload,
                           uint8_t fill = 0xAB) {
    const std::vector<uint8_t> bytes(payload, fill);
    return *QuillFrame::EncodeFrame(package, index, total, bytes.data(), static_cast<int32_t>(payload));
}

class QuillKernelReceive : public ::testing::Test {
protected:
    QuillKernel kernel;
    Emitted out{kernel};
    LogCapture logs;
};

TEST_F(QuillKernelReceive, OutOfOrderFramesReassembleAndPackagesLeaveStrictlyInOrder) {
    const std::vector<std::vector<uint8_t>> packages = {Pattern(3u * kMtu, 1), Pattern(kMtu + 1u, 2),
                                                        Pattern(10, 3)};
    auto frames = FramesOf(packages);
    ASSERT_EQ(frames[0].size(), 3u);
    EXPECT_TRUE(Feed(kernel, frames[2][0]));
    EXPECT_TRUE(Feed(kernel, frames[1][1]));
    EXPECT_TRUE(Feed(kernel, frames[1][0]));
    EXPECT_TRUE(Drain(kernel).empty());  // 1 and 2 are complete, 0 is not
    for (int i : {2, 0}) EXPECT_TRUE(Feed(kernel, frames[0][i]));
    EXPECT_TRUE(Drain(kernel).empty());
    EXPECT_TRUE(Feed(kernel, frames[0][1]));
    EXPECT_EQ(Drain(kernel), packages);
    // Every frame was acknowledged with its own numbers, in arrival order.
    const auto acks = out.Heads();
    ASSERT_EQ(acks.size(), 6u);
    EXPECT_EQ(acks[1].kind, QuillFrame::Ack);
    EXPECT_EQ(acks[1].package, 1u);
    EXPECT_EQ(acks[1].index, 1u);
    EXPECT_EQ(acks[1].total, kMtu + 1u);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(QuillKernelReceive, DuplicateIsAcknowledgedAgainAndIgnored) {
    const auto package = Pattern(2u * kMtu, 4);
    auto frames = FramesOf({package})[0];
    EXPECT_TRUE(Feed(kernel, frames[0]));
    // The same frame again, with other payload bytes: acknowledged, but the first copy stays.
    auto altered = frames[0];
    for (size_t i = 10; i < altered.size(); ++i) altered[i] ^= 0xFF;
    EXPECT_TRUE(Feed(kernel, altered));
    EXPECT_EQ(out.CountOf(QuillFrame::Ack), 2u);
    EXPECT_TRUE(Feed(kernel, frames[1]));
    EXPECT_EQ(Drain(kernel), std::vector<std::vector<uint8_t>>{package});
}

TEST_F(QuillKernelReceive, FrameOfADeliveredPackageIsOnlyAcknowledged) {
    auto frames = FramesOf({Pattern(100, 5), Pattern(100, 6)});
    EXPECT_TRUE(Feed(kernel, frames[0][0]));
    ASSERT_EQ(Drain(kernel).size(), 1u);
    out.Take();
    EXPECT_TRUE(Feed(kernel, frames[0][0]));
    EXPECT_TRUE(Drain(kernel).empty());
    ASSERT_EQ(out.datagrams.size(), 1u);
    EXPECT_EQ(HeadOf(out.datagrams[0]).kind, QuillFrame::Ack);
    // Package 1 is still taken as new.
    EXPECT_TRUE(Feed(kernel, frames[1][0]));
    EXPECT_EQ(Drain(kernel).size(), 1u);
}

// Frames arriving twice, in a share of a period's frames, mean acknowledgements are being lost: for a
// while after that period every acknowledgement is followed by the one before it again. A frame of a
// delivered package is logged as old, at most once per second.
TEST_F(QuillKernelReceive, AfterFramesArriveTwiceAcksRepeatTheOneBeforeAndOldFramesAreLogged) {
    std::vector<std::string> info;
    Event::NDebug::LogHandle.Add(Event::LogHandler(&info, [&](const std::string& l) { info.push_back(l); }));
    auto frames = FramesOf({Pattern(10, 1), Pattern(10, 2), Pattern(10, 3), Pattern(10, 4)});
    auto packagesAcked = [&] {
        std::vector<uint32_t> packages;
        for (const auto& head : out.Heads()) {
            EXPECT_EQ(head.kind, QuillFrame::Ack);
            packages.push_back(head.package);
        }
        out.Take();
        return packages;
    };
    for (int i : {0, 1, 0, 0}) EXPECT_TRUE(Feed(kernel, frames[i][0]));
    EXPECT_EQ(packagesAcked(), (std::vector<uint32_t>{0, 1, 0, 0}));  // no repeats within the period
    kernel.Update(QuillKernel::PeriodMs);
    EXPECT_TRUE(Feed(kernel, frames[2][0]));
    EXPECT_EQ(packagesAcked(), (std::vector<uint32_t>{2, 0}));
    kernel.Update(QuillKernel::PeriodMs + QuillKernel::RepeatAcksMs);
    EXPECT_TRUE(Feed(kernel, frames[3][0]));
    EXPECT_EQ(packagesAcked(), (std::vector<uint32_t>{3}));  // the while is over
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find("已交付"), std::string::npos) << info[0];
    Event::NDebug::LogHandle.Clear();
    EXPECT_EQ(Drain(kernel).size(), 4u);
}

// A kernel that starts over repeats no acknowledgement of the old numbering: the peer's new package of
// that number would count as received.
TEST_F(QuillKernelReceive, DisposeForgetsTheAcknowledgementToRepeat) {
    auto frames = FramesOf({Pattern(10, 1), Pattern(10, 2)});
    for (int i : {0, 0, 0}) EXPECT_TRUE(Feed(kernel, frames[i][0]));
    kernel.Update(QuillKernel::PeriodMs);
    EXPECT_TRUE(Feed(kernel, frames[1][0]));
    EXPECT_EQ(out.Take().size(), 5u);  // 0, 0, 0, then 1 with 0 repeated
    kernel.Dispose();
    EXPECT_TRUE(Feed(kernel, frames[0][0]));
    const auto heads = out.Heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].package, 0u);
}

// Frames a peer may not make this kernel hold are dropped without an acknowledgement, so that their
// sender tries again later; malformed ones likewise.
TEST_F(QuillKernelReceive, RefusedFramesAreNotAcknowledged) {
    kernel.SetMaxPackageSize(5000);
    kernel.SetReceiveWindow(4);
    kernel.SetMaxBufferedBytes(3000);
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
    };
    const Case refused[] = {
        {"total above the cap", Frame(0, 0, 5001, kMtu)},
        {"empty total", Frame(0, 0, 0, 0)},
        {"beyond the window", Frame(4, 0, 10, 10)},
        {"far beyond the window", Frame(0x7FFFFFFF, 0, 10, 10)},
        {"index past the frame count", Frame(0, 2, 2000, 0)},
        {"short payload", Frame(0, 0, 2000, kMtu - 1)},
        {"long last payload", Frame(0, 1, 2000, 701)},
        {"ends inside its head", {QuillFrame::Frame, 0x02, 0x01}},
        {"unknown kind", {0x03, 0x00}},
        {"nothing", {}},
    };
    for (const auto& c : refused) EXPECT_FALSE(Feed(kernel, c.datagram)) << c.what;
    EXPECT_TRUE(out.datagrams.empty());

    // Within the limits: a 2000-byte package 1 takes 2000 of the 3000 buffered bytes; package 2 would
    // pass the limit, but package 0, the next to deliver, is always admitted.
    EXPECT_TRUE(Feed(kernel, Frame(1, 0, 2000, kMtu)));
    EXPECT_FALSE(Feed(kernel, Frame(2, 0, 2000, kMtu)));
    EXPECT_TRUE(Feed(kernel, Frame(0, 0, 5000, kMtu)));
    EXPECT_FALSE(Feed(kernel, Frame(3, 0, 10, 10)));  // the buffered bytes are now past the limit
    // A frame whose total differs from its package's first frame.
    EXPECT_FALSE(Feed(kernel, Frame(1, 1, 2001, 701)));
    EXPECT_EQ(out.CountOf(QuillFrame::Ack), 2u);
    // All drops fell in one second: one log line so far.
    EXPECT_EQ(logs.lines.size(), 1u);
    kernel.Update(1000);
    EXPECT_FALSE(Feed(kernel, Frame(9, 0, 10, 10)));
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[1].find("共丢弃13帧"), std::string::npos) << logs.lines[1];

    // Once package 0 is delivered the window moves on: package 4 now fits.
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_TRUE(Feed(kernel, Frame(0, i, 5000, i < 3 ? kMtu : 5000 - 3 * kMtu)));
    EXPECT_EQ(Drain(kernel).size(), 1u);
    EXPECT_TRUE(Feed(kernel, Frame(4, 0, 10, 10)));
}

TEST_F(QuillKernelReceive, AckWithAnIndexPastThePackageRemovesNothing) {
    kernel.SetFlowControl(FlowControlMode::Quick);
    kernel.SetRTO(0);
    kernel.Send(System::NewByteArray(Pattern(10, 7)));
    kernel.Update(0);
    out.Take();
    kernel.Input(QuillFrame::EncodeAck(0, 1, 10));
    EXPECT_EQ(logs.lines.size(), 1u);
    out.Take();
    kernel.Update(1);
    EXPECT_EQ(out.Take().size(), 1u);  // still pending, sent again
    kernel.Input(QuillFrame::EncodeAck(0, 0, 10));
    kernel.Update(2);
    EXPECT_TRUE(out.datagrams.empty());
}

// Progress is reported for large packages only. The receiving side compares frame count x MTU with
// ProgressDataLen, the sending side the total: 65001 bytes are 51 frames (66300 >= 65535) but below
// 65535 bytes.
TEST(QuillKernelProgress, ReportsFollowTheSizeRuleOnEachSide) {
    struct Case {
        uint32_t size;
        bool receiverReports;
        bool senderReports;
    };
    for (const Case c : {Case{65000, false, false}, Case{65001, true, false}, Case{65535, true, true}}) {
        KernelPair pair;
        pair.a.SetFlowControl(FlowControlMode::Quick);
        std::vector<RTProgress> sent, received;
        pair.a.SetOnSendProgress([&](const RTProgress& p) { sent.push_back(p); });
        pair.b.SetOnRevdProgress([&](const RTProgress& p) { received.push_back(p); });
        pair.a.Send(System::NewByteArray(Pattern(c.size, c.size)));
        size_t delivered = 0;
        for (int ms = 0; ms < 50; ++ms) {
            pair.Step();
            delivered += Drain(pair.b).size();
        }
        ASSERT_EQ(delivered, 1u) << c.size;
        EXPECT_EQ(!received.empty(), c.receiverReports) << c.size;
        EXPECT_EQ(!sent.empty(), c.senderReports) << c.size;
        for (const auto& p : received)
            EXPECT_EQ(p.state, p.progress >= 100 ? RTState::Complete : RTState::Download);
    }
}

TEST(QuillKernelProgress, AtMostOneReportPerSecond) {
    QuillKernel kernel;
    std::vector<RTProgress> reports;
    kernel.SetOnRevdProgress([&](const RTProgress& p) { reports.push_back(p); });
    const uint32_t total = 60u * kMtu;
    kernel.Update(0);
    for (uint32_t i = 0; i < 59; ++i)
        kernel.Input(QuillFrame::EncodeFrame(0, i, total, Pattern(kMtu, i).data(), kMtu));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].progress, 1.0f / 60.0f * 100.0f);
    EXPECT_EQ(reports[0].state, RTState::Download);
    kernel.Update(1000);
    kernel.Input(QuillFrame::EncodeFrame(0, 59, total, Pattern(kMtu, 59).data(), kMtu));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FLOAT_EQ(reports[1].progress, 100.0f);
    EXPECT_EQ(reports[1].state, RTState::Complete);
    EXPECT_EQ(Drain(kernel).size(), 1u);
}

}  // namespace
}  // namespace Net::Share::Testing
