// The TCP client's stream edges: progress reports of frames held across reads, frames closed before
// PackageSize on the send side, and destruction while the client's jobs and receive thread still run.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpClientFixture.h"
#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {
namespace {

class TcpStreamTest : public TcpClientFixture {
protected:
    bool ConnectAndIdentify(uint32_t uid) {
        return TcpClientFixture::ConnectAndIdentify(peer, uid, Bytes{0});
    }

    TcpPeer peer;
};

TEST_F(TcpStreamTest, AFrameHeldAcrossReadsReportsHeldBytesAgainstItsBodyLength) {
    std::vector<Share::RTProgress> reports;
    client->SetOnRevdRTProgress([&](const Share::RTProgress& p) { reports.push_back(p); });
    std::vector<Bytes> received;
    client->OnReceiveDataHandle.Add([&](const RPCModel& m) {
        received.emplace_back(m.buffer->begin() + m.index, m.buffer->begin() + m.index + m.count);
    });
    const Bytes payload(96, 0x5A);
    const Bytes frame = Frame(Raw(NetCmd::OtherCmd, payload));  // body: 'J', cmd, 01 60, 96 bytes
    ASSERT_EQ(frame.size(), 105u);

    Feed(Bytes(frame.begin(), frame.begin() + 3));  // inside the head: no length known yet
    Feed(Bytes(frame.begin() + 3, frame.begin() + 25));
    Feed(Bytes(frame.begin() + 25, frame.begin() + 60));
    EXPECT_TRUE(reports.empty());  // reports reach the game on the main thread
    Feed(Bytes(frame.begin() + 60, frame.end()));
    client->NetworkTick();

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FLOAT_EQ(reports[0].progress, 25.0f);
    EXPECT_FLOAT_EQ(reports[1].progress, 60.0f);
    for (const auto& r : reports) {
        EXPECT_EQ(r.state, Share::RTState::Sending);
        EXPECT_TRUE(r.name.empty());
    }
    EXPECT_EQ(received, std::vector<Bytes>{payload});
}

// A handler that raises ends its own record only: the records after it, the next frame and the head of a
// frame that the read cut still arrive, and the stream keeps its frame edges.
TEST_F(TcpStreamTest, AFailingHandlerEndsItsRecordOnly) {
    client->Connected.store(true);  // so that the failure is logged as a receive error
    std::vector<Bytes> received;
    client->OnReceiveDataHandle.Add([&](const RPCModel& m) {
        Bytes payload(m.buffer->begin() + m.index, m.buffer->begin() + m.index + m.count);
        if (payload == Bytes{0xEE}) throw platform::InvalidOperationException("handler failed");
        received.push_back(std::move(payload));
    });
    // ThreadRpc raw records reach the handler at once, on the parsing thread.
    const Bytes first = Frame(Join({Raw(NetCmd::ThreadRpc, {0xEE}), Raw(NetCmd::ThreadRpc, {1})}));
    const Bytes second = Frame(Raw(NetCmd::ThreadRpc, {2}));
    const Bytes third = Frame(Raw(NetCmd::ThreadRpc, {3}));
    Feed(Join({first, second, Bytes(third.begin(), third.begin() + 3)}));
    EXPECT_EQ(received, (std::vector<Bytes>{{1}, {2}}));
    EXPECT_EQ(client->HeldBytes(), 3u);
    Feed(Bytes(third.begin() + 3, third.end()));
    EXPECT_EQ(received, (std::vector<Bytes>{{1}, {2}, {3}}));
    EXPECT_EQ(client->HeldBytes(), 0u);
    EXPECT_EQ(errors.Count("发送或接收异常:"), 1);
    EXPECT_EQ(errors.Count("handler failed"), 1);
    client->Connected.store(false);
}

TEST_F(TcpStreamTest, FramesCloseBeforeTheirBodyWouldPassPackageSizeAndAnOversizedRecordIsDropped) {
    ASSERT_TRUE(ConnectAndIdentify(4));
    client->PackageSize = 100;
    const Bytes forty(40, 1);      // record of 44 bytes
    const Bytes alone(96, 2);      // record of exactly 100 bytes: fits a frame by itself
    const Bytes tooLarge(200, 3);  // record of 204 bytes: can never be sent
    for (const Bytes* p : {&forty, &forty, &forty, &tooLarge, &alone})
        client->SendRT(NetCmd::OtherCmd, System::NewByteArray(*p));
    client->SendDirect();

    EXPECT_EQ(peer.ReadFrame(), Join({Raw(NetCmd::OtherCmd, forty), Raw(NetCmd::OtherCmd, forty)}));
    EXPECT_EQ(peer.ReadFrame(), Raw(NetCmd::OtherCmd, forty));
    EXPECT_EQ(peer.ReadFrame(), Raw(NetCmd::OtherCmd, alone));
    EXPECT_EQ(errors.Count("数据太大，请分段发送! cmd:12 size:204 PackageSize:100"), 1);
    EXPECT_TRUE(client->Connected.load());
}

// A client destroyed while the event thread is inside one of its jobs (the traffic job, held in its
// callback until Close has run): the job in flight must end before the TcpClient's own part goes.
// Meanwhile the job keeps looking at the object's dynamic type, which turns to ClientBase once the
// TcpClient part has been destroyed under it; the sanitizers (TSan above all) also see the fault.
TEST(TcpClientLifetimeTest, DestroyingAClientWhileAJobRunsWaitsForTheJobFirst) {
    platform::ScopedManualClock clock{100'000};
    platform::TestEngine engine;
    Event::TimerEvent timer;
    TcpPeer peer;
    auto client = std::make_unique<TcpClient>(true);
    client->SetTimer(&timer);
    auto done = client->Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.Read(1));
    peer.Write(Frame(IdentifyReply(100, "id")));
    ASSERT_EQ(Finish(done, *engine, client.get()), true);

    ClientBase* raw = client.get();
    std::atomic<bool> inside{false};
    std::atomic<bool> sawHalfDestroyed{false};
    raw->OnNetworkDataTraffic.Add([raw, &inside, &sawHalfDestroyed](const Share::Dataflow&) {
        if (inside.exchange(true)) return;
        WaitUntil([&] { return !raw->IsOpenClient() && raw->UID.load() == 0; });
        // A bounded stretch of work during which a destructor that did not wait would get past the
        // TcpClient part.
        for (int i = 0; i < 200000 && !sawHalfDestroyed.load(); ++i) {
            if (typeid(*raw) != typeid(TcpClient)) sawHalfDestroyed.store(true);
        }
        // Work for the send job, which comes next in this pass and would call the TcpClient's overrides.
        raw->TestRPCQueue(RPCModel(NetCmd::OtherCmd, System::NewByteArray({1})));
    });
    std::atomic<bool> stop{false};
    std::thread eventThread([&] {
        while (!stop.load()) timer.UpdateEvent(1);
    });
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    client.reset();
    stop.store(true);
    eventThread.join();
    EXPECT_FALSE(sawHalfDestroyed.load());
}

}  // namespace
}  // namespace Net::Client::Testing
