#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/framework/client/kernel/KernelTestSupport.h"

namespace Net::Share::Testing {
namespace {

std::vector<uint8_t> Plain(const ByteArray& bytes) {
    return *bytes;
}

TEST(QuillFrame, LayoutBytesOfTheThreeKinds) {
    const uint8_t payload[] = {'h', 'i', '!'};
    // Integers: a count byte, then that many little-endian bytes; zero is the count byte alone.
    EXPECT_EQ(Plain(QuillFrame::EncodeFrame(0, 0, 3, payload, 3)),
              (std::vector<uint8_t>{0x02, 0x00, 0x00, 0x01, 0x03, 'h', 'i', '!'}));
    EXPECT_EQ(Plain(QuillFrame::EncodeFrame(300, 1, 70000, payload, 1)),
              (std::vector<uint8_t>{0x02, 0x02, 0x2C, 0x01, 0x01, 0x01, 0x03, 0x70, 0x11, 0x01, 'h'}));
    EXPECT_EQ(Plain(QuillFrame::EncodeAck(0xFFFFFFFF, 0, 1300)),
              (std::vector<uint8_t>{0x04, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x14, 0x05}));
    EXPECT_EQ(Plain(QuillFrame::EncodeDAck(7)), (std::vector<uint8_t>{0x06, 0x01, 0x07}));
}

TEST(QuillFrame, KernelCutsFramesAsLaidOut) {
    QuillKernel kernel;
    kernel.SetFlowControl(FlowControlMode::Quick);
    Emitted out(kernel);
    const auto package = Pattern(QuillKernel::DefaultMTU + 1, 5);
    ASSERT_TRUE(kernel.Send(System::NewByteArray(package)));
    kernel.Update(0);
    ASSERT_EQ(out.datagrams.size(), 2u);
    std::vector<uint8_t> second{0x02, 0x00, 0x01, 0x01, 0x02, 0x15, 0x05, package.back()};
    EXPECT_EQ(out.datagrams[1], second);
    EXPECT_EQ(out.datagrams[0].size(), 6u + QuillKernel::DefaultMTU);
}

TEST(QuillFrame, ParseRefusesDatagramsThatEndInsideTheirHead) {
    const std::vector<std::vector<uint8_t>> truncated = {
        {},                        // no kind byte
        {0x02},                    // no package number
        {0x02, 0x00, 0x00},        // no total
        {0x02, 0x04, 0x01, 0x02},  // package number cut short
        {0x04, 0x00, 0x00, 0x02, 0x14},
        {0x06},
    };
    for (const auto& bytes : truncated) {
        QuillFrame::Header head;
        // One byte more in the array than in the datagram: the reader must stop at the datagram's end.
        auto array = System::NewByteArray(bytes);
        array->push_back(0x01);
        EXPECT_FALSE(QuillFrame::Parse(array, 0, static_cast<int32_t>(bytes.size()), head)) << bytes.size();
    }
    QuillFrame::Header head;
    auto frame = QuillFrame::EncodeFrame(9, 2, 3000, nullptr, 0);
    ASSERT_TRUE(QuillFrame::Parse(frame, 0, static_cast<int32_t>(frame->size()), head));
    EXPECT_EQ(head.package, 9u);
    EXPECT_EQ(head.index, 2u);
    EXPECT_EQ(head.total, 3000u);
    EXPECT_EQ(head.payloadLength, 0);
    EXPECT_FALSE(QuillFrame::Parse(frame, 0, static_cast<int32_t>(frame->size()) + 1, head));
}

TEST(QuillFrame, FrameCountIsTheIntegerCeiling) {
    EXPECT_EQ(QuillFrame::FrameCount(0, 1300), 0u);
    EXPECT_EQ(QuillFrame::FrameCount(1, 1300), 1u);
    EXPECT_EQ(QuillFrame::FrameCount(1300, 1300), 1u);
    EXPECT_EQ(QuillFrame::FrameCount(1301, 1300), 2u);
    EXPECT_EQ(QuillFrame::FrameCount(0xFFFFFFFF, 1), 0xFFFFFFFFu);
    // Above 2^24 the peer's single-precision form falls one short: 16777217 / 1 rounds to 16777216.
    EXPECT_EQ(QuillFrame::FrameCount(16777217, 1), 16777217u);
}

// The peer computes the count as a single-precision division rounded up. Up to the default package cap
// both forms agree at the default MTU, so the frames on the wire are the same.
TEST(QuillFrame, FrameCountAgreesWithSinglePrecisionUpToTheCap) {
    const float mtu = QuillKernel::DefaultMTU;
    uint32_t mismatches = 0;
    for (uint32_t total = 0; total <= static_cast<uint32_t>(QuillKernel::DefaultMaxPackageSize); ++total) {
        const auto single = static_cast<uint32_t>(std::ceil(static_cast<float>(total) / mtu));
        mismatches += single != QuillFrame::FrameCount(total, QuillKernel::DefaultMTU);
    }
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace Net::Share::Testing
