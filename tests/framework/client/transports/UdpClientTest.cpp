// The datagram client without sockets: its kernel settings, the hand-over of reliable batches to the
// kernel, kernel frames on the unreliable queue, packages parsed as records, and the kernel's restart.

#include <gtest/gtest.h>

#include <thread>

#include "framework/client/kernel/QuillFrame.h"
#include "framework/client/transports/TcpClient.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/transports/UdpClientFixture.h"
#include "tests/support/SeededRandom.h"

namespace Net::Client::Testing {
namespace {

using Share::FlowControlMode;
using Share::NetCmd;
using Share::QuillFrame;
using tessera::testsupport::ParseRecords;
using tessera::testsupport::RecordBytes;

class UdpClientTest : public UdpClientFixture {};

TEST_F(UdpClientTest, TheKernelSettingsAreTheClientsAndTheMtuKeepsSixteenBits) {
    ASSERT_NE(client->Quill(), nullptr);
    EXPECT_EQ(TcpClient().Quill(), nullptr);
    EXPECT_EQ(client->MTU(), 1300);
    EXPECT_EQ(client->RTO(), 1000);
    EXPECT_EQ(client->MTPS(), 1048576);
    EXPECT_EQ(client->FlowControl(), FlowControlMode::Normal);
    EXPECT_EQ(client->frame(), 1);
    client->SetMD5CRC(true);
    EXPECT_EQ(client->frame(), 17);
    client->SetMD5CRC(false);
    EXPECT_EQ(client->frame(), 1);

    client->SetRTO(250);
    client->SetMTPS(4096);
    client->SetFlowControl(FlowControlMode::Quick);
    EXPECT_EQ(Kernel().RTO(), 250);
    EXPECT_EQ(Kernel().MTPS(), 4096);
    EXPECT_EQ(Kernel().FlowControl(), FlowControlMode::Quick);

    struct Case {
        int32_t set;
        int32_t stored;  // 0: refused, the MTU stays as it was
    };
    const std::vector<Case> cases = {
        {70000, 4464},
        {1, 1},
        {UdpClient::kMaxFramePayload, UdpClient::kMaxFramePayload},
        {65536, 0},  // 0 in 16 bits: no frame could carry a byte
        {0, 0},
        {UdpClient::kMaxFramePayload + 1, 0},  // its frames would never fit one datagram
        {65535, 0},
        {65536 + 1300, 1300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        client->SetMTU(1200);
        if (c.stored == 0) {
            EXPECT_THROW(client->SetMTU(c.set), platform::ArgumentOutOfRangeException);
            EXPECT_EQ(client->MTU(), 1200);
        } else {
            client->SetMTU(c.set);
            EXPECT_EQ(client->MTU(), c.stored);
        }
        EXPECT_EQ(Kernel().MTU(), client->MTU());
    }
}

TEST_F(UdpClientTest, FramesEmittedBeforeTheLinkIsUpAreDroppedAndGoOutWhenResent) {
    ASSERT_TRUE(client->Quill()->Send(System::NewByteArray({1, 2, 3})));
    Kernel().Update(clock->Milliseconds());
    EXPECT_EQ(client->rPCModels.Count(), 0) << "dropped by the unreliable send";

    MarkConnected();
    clock->Advance(999);
    Kernel().Update(clock->Milliseconds());
    EXPECT_EQ(client->rPCModels.Count(), 0) << "not due before RTO";
    clock->Advance(1);
    Kernel().Update(clock->Milliseconds());
    const auto frames = TakeKernelDatagrams();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], *QuillFrame::EncodeFrame(0, 0, 3, Bytes{1, 2, 3}.data(), 3));
}

// The reliable queue goes to the kernel in batches of PackageLength records, without a head; the
// server's kernel gets exactly those records back, batch by batch.
TEST_F(UdpClientTest, ReliableRecordsReachTheKernelInBatchesOfPackageLength) {
    MarkConnected();
    client->SetFlowControl(FlowControlMode::Quick);
    client->SendRT(NetCmd::OtherCmd, System::NewByteArray({0xAB}));
    for (uint32_t i = 0; i < 2499; ++i) {
        client->SendRT(NetCmd::OtherCmd,
                       System::NewByteArray({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}));
    }
    for (int pass = 0; pass < 3; ++pass) client->SendDirect();
    EXPECT_EQ(client->rtRPCModels.Count(), 0);
    for (int step = 0; step < 3; ++step) Kernel().Update(clock->Milliseconds());  // one package cut per step

    Share::QuillKernel server;
    for (const auto& frame : TakeKernelDatagrams()) ASSERT_TRUE(server.Input(System::NewByteArray(frame)));
    std::vector<size_t> batches;
    uint32_t next = 0;
    System::SegmentPtr package;
    while (server.Receive(package) > 0) {
        const auto records = ParseRecords(package->Buffer()->data(), static_cast<size_t>(package->Count()));
        System::BufferPool::Push(package);
        ASSERT_TRUE(records);
        batches.push_back(records->size());
        for (const auto& r : *records) {
            EXPECT_EQ(r.marker, 'J');
            EXPECT_EQ(r.cmd, NetCmd::OtherCmd);
            const Bytes expected =
                next == 0 ? Bytes{0xAB}
                          : Bytes{static_cast<uint8_t>(next - 1), static_cast<uint8_t>((next - 1) >> 8)};
            EXPECT_EQ(r.payload, expected) << "record " << next;
            ++next;
        }
    }
    EXPECT_EQ(batches, (std::vector<size_t>{1000, 1000, 500}));

    client->GetP2P(0x01020304);
    RPCModel p2p;
    ASSERT_TRUE(client->rtRPCModels.TryDequeue(p2p));
    EXPECT_EQ(p2p.cmd, NetCmd::P2P);
    EXPECT_EQ(*p2p.buffer, (Bytes{4, 3, 2, 1}));
}

// A package is closed before it would pass the kernel's size cap and the rest stays queued for the
// next one; a record that alone passes the cap is dropped with a log line, the records around it go.
TEST_F(UdpClientTest, APackageIsClosedBeforeItPassesTheKernelsCap) {
    MarkConnected();
    client->SetFlowControl(FlowControlMode::Quick);
    Kernel().SetMaxPackageSize(100);  // four records of 24 bytes (marker, command, length 01 14, 20 bytes)
    for (uint8_t i = 0; i < 10; ++i) {
        client->SendRT(NetCmd::OtherCmd, System::NewByteArray(Bytes(20, i)));
        if (i == 5) client->SendRT(NetCmd::OtherCmd, System::NewByteArray(Bytes(150, 0xEE)));
    }
    for (int pass = 0; pass < 4; ++pass) client->SendDirect();
    EXPECT_EQ(client->rtRPCModels.Count(), 0);
    for (int step = 0; step < 4; ++step) Kernel().Update(clock->Milliseconds());

    Share::QuillKernel server;
    for (const auto& frame : TakeKernelDatagrams()) ASSERT_TRUE(server.Input(System::NewByteArray(frame)));
    std::vector<size_t> batches;
    std::vector<uint8_t> order;
    System::SegmentPtr package;
    while (server.Receive(package) > 0) {
        EXPECT_LE(package->Count(), 100);
        const auto records = ParseRecords(package->Buffer()->data(), static_cast<size_t>(package->Count()));
        System::BufferPool::Push(package);
        ASSERT_TRUE(records);
        batches.push_back(records->size());
        for (const auto& r : *records) order.push_back(r.payload.at(0));
    }
    EXPECT_EQ(batches, (std::vector<size_t>{4, 4, 2}));
    EXPECT_EQ(order, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(errors.Count("可靠传输数据包过大"), 0);
    EXPECT_EQ(errors.Count("数据太大"), 1);
}

// A server's package arrives in frames out of order inside 15 records; its records are dispatched in
// order once it is whole, each frame acknowledged on the unreliable queue.
TEST_F(UdpClientTest, APackageOfRecordsIsDispatchedOnceWholeAndNestedFramesAreRefused) {
    MarkConnected();
    std::vector<Bytes> pushes;
    client->OnReceiveDataHandle.Add([&](const RPCModel& m) {
        pushes.emplace_back(m.buffer->begin() + m.index, m.buffer->begin() + m.index + m.count);
    });
    client->SetMTU(8);

    // A kernel frame nested in the package must not be parsed: it would let a peer nest without end.
    const Bytes nested =
        RecordBytes('J', NetCmd::ReliableTransport, *QuillFrame::EncodeFrame(1, 0, 1, Bytes{9}.data(), 1));
    Bytes package = RecordBytes('J', NetCmd::OtherCmd, {1, 2, 3});
    package.insert(package.end(), nested.begin(), nested.end());
    const Bytes last = RecordBytes('J', NetCmd::OtherCmd, {4, 5, 6, 7, 8, 9});
    package.insert(package.end(), last.begin(), last.end());
    const auto total = static_cast<uint32_t>(package.size());
    const uint32_t frames = QuillFrame::FrameCount(total, 8);
    for (uint32_t k = frames; k-- > 0;) {
        const uint32_t at = k * 8;
        const auto length = static_cast<int32_t>(std::min<uint32_t>(8, total - at));
        Feed(RecordBytes('J', NetCmd::ReliableTransport,
                         *QuillFrame::EncodeFrame(0, k, total, package.data() + at, length)));
        client->NetworkTick();
        if (k > 0) {
            EXPECT_TRUE(pushes.empty()) << "delivered before the package is whole";
        }
    }
    EXPECT_EQ(pushes, (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6, 7, 8, 9}}));
    EXPECT_EQ(errors.Count("可靠传输数据包内含有可靠传输帧"), 1);
    EXPECT_EQ(TakeKernelDatagrams().size(), frames) << "one acknowledgement per frame";
}

// Close, and every new link, start the kernel's numbering at 0 again, as the server's kernel does.
TEST_F(UdpClientTest, CloseAndANewLinkRestartThePackageNumbers) {
    const std::vector<std::pair<std::string, std::function<void(UdpClient&)>>> restarts = {
        {"Close", [](UdpClient& c) { c.Close(false, 0); }},
        // A link that cannot be made still starts a new conversation first.
        {"new link",
         [](UdpClient& c) {
             c.TransportFactory = [] { return std::shared_ptr<IClientTransport>(); };
             c.ConnectResult("127.0.0.1", 9, -1, [](bool) {});
         }},
    };
    for (const auto& [name, restart] : restarts) {
        SCOPED_TRACE(name);
        Use(std::make_unique<UdpClient>(true));
        MarkConnected();
        client->SendRT(NetCmd::OtherCmd, System::NewByteArray({1}));
        client->SendDirect();
        Kernel().Update(clock->Milliseconds());
        ASSERT_EQ(TakeKernelDatagrams().size(), 1u);
        restart(*client);
        MarkConnected();
        ASSERT_TRUE(client->Quill()->Send(System::NewByteArray({2})));
        clock->Advance(1000);
        Kernel().Update(clock->Milliseconds());
        const auto frames = TakeKernelDatagrams();
        ASSERT_EQ(frames.size(), 1u) << "the old package is forgotten";
        QuillFrame::Header head;
        ASSERT_TRUE(QuillFrame::Parse(System::NewByteArray(frames[0]), 0,
                                      static_cast<int32_t>(frames[0].size()), head));
        EXPECT_EQ(head.package, 0u);
        EXPECT_EQ(frames[0].back(), 2) << "the new package, not a resend of the old one";
    }
}

}  // namespace
}  // namespace Net::Client::Testing
