#include "framework/client/loadtest/UdpClientTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpTestPeer.h"
#include "tests/framework/client/loadtest/LoadTestProbe.h"
#include "tests/support/DatagramTestPeer.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;
using tessera::testsupport::DatagramTestPeer;
using tessera::testsupport::RecordBytes;
using Records = std::vector<DatagramTestPeer::Received>;
constexpr auto kBound = kLoadTestBound;

// The sessions that sent `cmd` in plain datagrams, and how many such records there are.
struct Seen {
    std::set<int> sessions;
    size_t records = 0;
};
Seen SeenOf(const Records& records, uint8_t cmd) {
    Seen seen;
    for (const auto& r : records) {
        if (r.record.cmd != cmd || r.reliable) continue;
        seen.sessions.insert(r.session);
        ++seen.records;
    }
    return seen;
}

std::vector<uint32_t>& Waits() {
    static std::vector<uint32_t> waits;
    return waits;
}
void RecordWait(uint32_t deadline) {
    Waits().push_back(deadline);
}

// A pass that does not send waits for the send time (as the TCP workers' pace does) instead of spinning.
TEST(LoadTestPaceTest, NextSendTimeCountsFromThePassThatSentAndPassesBetweenWaitForIt) {
    Waits().clear();
    NextSendPace pace(1000, 100, &RecordWait);
    struct Step {
        uint32_t now;
        bool due;
        uint32_t waitsUntil;  // 0: no wait
    };
    // Late passes push the next send back; they do not make up the missed ones.
    for (const Step step : {Step{1000, false, 1100},
                            {1099, false, 1100},
                            {1100, true, 0},
                            {1100, false, 1200},
                            {1199, false, 1200},
                            {1200, true, 0},
                            {1450, true, 0},
                            {1549, false, 1550},
                            {1550, true, 0}}) {
        Waits().clear();
        EXPECT_EQ(pace.Due(step.now), step.due) << step.now;
        EXPECT_EQ(Waits(),
                  step.waitsUntil == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{step.waitsUntil})
            << step.now;
    }
    // Across the wrap of the 32-bit tick.
    NextSendPace wrapping(0xFFFFFFF0u, 0x20, &RecordWait);
    EXPECT_FALSE(wrapping.Due(0xFFFFFFFFu));
    EXPECT_TRUE(wrapping.Due(0x10u));
}

class UdpLoadTest : public ::testing::Test {
protected:
    void SetUp() override { Event::NDebug::LogErrorHandle.Add(errors.Handler()); }
    void TearDown() override { Event::NDebug::LogErrorHandle.Remove(errors.Handler()); }

    bool PeerSees(uint8_t cmd, size_t records, size_t sessions) {
        return peer.WaitFor(
            [&](const Records& all) {
                const auto seen = SeenOf(all, cmd);
                return seen.records == records && seen.sessions.size() == sessions;
            },
            kBound);
    }

    platform::ScopedManualClock clock{100'000};
    DatagramTestPeer peer;
    LogLines errors;
};

TEST_F(UdpLoadTest, ClientsConnectSendAtTheirPaceTakeKernelPackagesReportAndStopOnCancel) {
    constexpr int kClients = 300;
    constexpr size_t kAll = kClients;
    LoadTestProbe<UdpClientTest> probe;
    auto test = probe.Start(peer.Port(), kClients, 16, 100);
    ASSERT_TRUE(probe.Running(*test, kClients));
    EXPECT_EQ(test->Workers(), 1);
    for (const auto& c : test->Clients()) {
        EXPECT_TRUE(c->Connected.load());
        EXPECT_FALSE(c->HasThread("ReceiveHandle"));
    }

    // Each client announces itself with one empty Connect record and no identify request.
    ASSERT_TRUE(PeerSees(NetCmd::Connect, kAll, kAll));
    EXPECT_TRUE(peer.IdentifyRequests().empty());
    EXPECT_EQ(test->Clients()[3]->ToString(), "uid:0 conv:True");

    // Nothing is sent before the first interval has passed on the clock; then one batch per client
    // and interval, carrying one Local operation with the payload.
    EXPECT_EQ(SeenOf(peer.Records(), NetCmd::OperationSync).records, 0u);
    clock->Advance(100);
    ASSERT_TRUE(PeerSees(NetCmd::OperationSync, kAll, kAll));
    clock->Advance(100);
    ASSERT_TRUE(PeerSees(NetCmd::OperationSync, 2 * kAll, kAll));
    const auto records = peer.Records();
    const auto batch = std::find_if(records.begin(), records.end(),
                                    [](const auto& r) { return r.record.cmd == NetCmd::OperationSync; });
    ASSERT_NE(batch, records.end());
    const auto bytes = System::NewByteArray(batch->record.payload);
    const auto list =
        test->Clients()[0]->OnDeserializeOptInternal(bytes, 0, static_cast<int32_t>(bytes->size()));
    ASSERT_EQ(list.operations.size(), 1u);
    EXPECT_EQ(list.operations[0].cmd, NetCmd::Local);
    EXPECT_EQ(list.operations[0].buffer, std::vector<uint8_t>(16, 0));

    // A package from each session's kernel is taken by the client's own kernel step and counted.
    for (int session : SeenOf(records, NetCmd::Connect).sessions)
        peer.Send(session, RecordBytes('J', NetCmd::Local, {1, 2, 3}), true);
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& c : test->Clients())
            if (c->fps.load() != 1) return false;
        return true;
    }));
    EXPECT_GT(test->Clients()[7]->revdNum(), 0);
    EXPECT_EQ(test->Clients()[7]->resolveNum(), test->Clients()[7]->revdNum());
    EXPECT_GT(test->Clients()[7]->sendNum(), 2);

    // Once a second of clock time the figures are reported and fps starts again from 0.
    EXPECT_EQ(probe.reports.load(), 0);
    clock->Advance(800);
    ASSERT_TRUE(WaitUntil([&] {
        if (probe.reports.load() < 1) return false;
        for (const auto& c : test->Clients())
            if (c->fps.load() != 0) return false;
        return true;
    }));
    EXPECT_EQ(probe.reported.load(), kAll);

    // The cancel stops every thread; the clients are closed without waiting and say so to the peer.
    test->Cancel();
    ASSERT_TRUE(test->WaitEnded(kBound));
    for (const auto& c : test->Clients()) EXPECT_FALSE(c->Connected.load());
    ASSERT_TRUE(PeerSees(NetCmd::Disconnect, kAll, kAll));
    EXPECT_EQ(errors.Size(), 0);
    EXPECT_EQ(peer.BadDatagrams(), 0u);
}

TEST_F(UdpLoadTest, AClientThatCannotConnectEndsTheTestBeforeAnyTraffic) {
    auto test = UdpClientTest::Testing("127.0.0.1", 70000, 3, 8, 10);
    ASSERT_TRUE(test->WaitEnded(kBound));
    EXPECT_TRUE(test->Failed());
    EXPECT_EQ(test->Workers(), 0);
    EXPECT_EQ(errors.Count("压力测试连接失败"), 1);
}

TEST(UdpClientTestPassTest, AClientWithoutALinkQueuesNoOperations) {
    UdpClientTest client;
    const auto payload = System::NewByteArray(8);
    for (int i = 0; i < 3; ++i) client.Pass(true, payload);
    EXPECT_EQ(client.operations.Count(), 0);
}

}  // namespace
}  // namespace Net::Client::Testing
