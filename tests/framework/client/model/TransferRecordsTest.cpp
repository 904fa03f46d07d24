// Transfer and buffer records: the raw-send command rule, fragment sets and the queue items' texts.

#include <gtest/gtest.h>

#include <string>

#include "framework/client/core/ShareTypes.h"
#include "framework/client/model/TransferRecords.h"
#include "framework/serialization/share/NetCmd.h"

namespace {

using Net::Share::NetCmd;
using Net::System::ByteArray;
using platform::Boxed;

// Each call makes a new shared array, so two results never compare equal as pointers even when
// their bytes match.
ByteArray Bytes(std::vector<uint8_t> bytes) {
    return std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

TEST(TransferRecordsTest, RawSendOfAFrameworkCommandGoesAsOtherCmd) {
    // The cases sit on both sides of the boundary: 4 is replaced by OtherCmd, while 5 passes
    // unchanged.
    const struct {
        uint8_t given;
        uint8_t carried;
    } cases[] = {{0, NetCmd::OtherCmd}, {4, NetCmd::OtherCmd}, {5, 5}, {NetCmd::QuitGame, NetCmd::QuitGame}};
    const ByteArray bytes = Bytes({1, 2, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.given));
        const Net::Share::SendBuffer send(c.given, bytes);
        EXPECT_EQ(send.cmd, c.carried);
        EXPECT_FALSE(send.kernel);
        // ByteArray is a shared pointer, so this compares addresses: the record must hold the
        // given array itself, not a copy of it.
        EXPECT_EQ(send.buffer, bytes);
    }
    const Net::Share::SendBuffer call(NetCmd::CallRpc, "Login", {Boxed::From(1)});
    EXPECT_TRUE(call.kernel);
    EXPECT_EQ(call.cmd, NetCmd::CallRpc);
}

TEST(TransferRecordsTest, FrameListAddsEachIndexOnce) {
    Net::Share::FrameList frame(3);
    EXPECT_EQ(frame.frameLen, 3);
    EXPECT_TRUE(frame.Add(2));
    EXPECT_TRUE(frame.ContainsKey(2));
    // A repeated index is refused through the return value, and the count stays at 1. frameLen
    // keeps the 3 given at construction, independent of how many were added.
    EXPECT_FALSE(frame.Add(2));
    EXPECT_EQ(frame.Count(), 1);
    EXPECT_FALSE(frame.ContainsKey(1));
}

TEST(TransferRecordsTest, QueueItemTexts) {
    Net::Share::RegisterShareTypes();
    const Boxed client = Boxed::From(std::string("peer"));
    const auto segment = std::make_shared<Net::System::Segment>(Bytes(std::vector<uint8_t>(5)));
    EXPECT_EQ(Net::Share::RevdDataBuffer(client, segment, 1, 2, true).ToString(),
              "peer - buffer:5 - reliable:True");
    // A null client prints as empty text and a null segment as length 0.
    EXPECT_EQ(Net::Share::RevdDataBuffer(nullptr, nullptr, 0, 0, false).ToString(),
              " - buffer:0 - reliable:False");

    // The command name in the text comes from the byte at index 7 of the frame, so the array must
    // have at least 8 bytes for a name to appear.
    ByteArray frame = Bytes(std::vector<uint8_t>(10));
    (*frame)[7] = NetCmd::Scene;
    EXPECT_EQ(Net::Share::SendDataBuffer(client, frame, true).ToString(),
              "peer - buffer:10 - reliable:True - cmd:Scene");
    (*frame)[7] = 16;  // no constant has 16
    EXPECT_EQ(Net::Share::SendDataBuffer(client, frame).ToString(),
              "peer - buffer:10 - reliable:False - cmd:");
    // Two bytes end before index 7, so the name stays empty instead of being read past the end.
    EXPECT_EQ(Net::Share::SendDataBuffer(client, Bytes({1, 2})).ToString(),
              "peer - buffer:2 - reliable:False - cmd:");
}

}  // namespace
