/*
 * Runs TcpClientTest load tests against a scripted in-process TCP server and checks how clients
 * are split among workers, how they pace their sends, and how a test reports, stops or fails. The
 * fixture installs a manual clock, so sends and reports fall due when a test advances it, while
 * the waits poll for what the other threads have done by then. Each step therefore waits for its
 * effect before the clock moves again. Error log lines are gathered to be checked at the end.
 */
#include "framework/client/loadtest/TcpClientTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpTestPeer.h"
#include "tests/framework/client/loadtest/LoadTestProbe.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;
using Load = TcpClientTest::Test;
constexpr auto kBound = kLoadTestBound;

class TcpLoadTest : public ::testing::Test {
protected:
    void SetUp() override { Event::NDebug::LogErrorHandle.Add(errors.Handler()); }
    // Runs before the members are destroyed, so the log event is not left with a handler into a
    // dead `errors`.
    void TearDown() override { Event::NDebug::LogErrorHandle.Remove(errors.Handler()); }

    // Local records the server has seen.
    int LocalRecords() {
        int n = 0;
        for (const auto& r : server.Records()) n += r.record.cmd == NetCmd::Local;
        return n;
    }
    template <class Pred>
    bool ServerSees(Pred pred) {
        return WaitUntil([&] { return pred(); });
    }

    // Declared first, so it is in place before the server starts and is removed after the server
    // is gone.
    platform::ScopedManualClock clock{100'000};
    ScriptedTcpServer server;
    LogLines errors;
};

TEST(LoadTestBlocksTest, OneWorkerServesEachThousandClients) {
    using Blocks = std::vector<std::pair<size_t, size_t>>;
    // Blocks are half-open index ranges: 1001 clients give [0, 1000) and [1000, 1001), and no
    // clients give no block, hence no worker.
    EXPECT_EQ(Load::Blocks(0), Blocks{});
    EXPECT_EQ(Load::Blocks(1), (Blocks{{0, 1}}));
    EXPECT_EQ(Load::Blocks(1000), (Blocks{{0, 1000}}));
    EXPECT_EQ(Load::Blocks(1001), (Blocks{{0, 1000}, {1000, 1001}}));
    EXPECT_EQ(Load::Blocks(2500), (Blocks{{0, 1000}, {1000, 2000}, {2000, 2500}}));
}

TEST_F(TcpLoadTest, ClientsIdentifySendAtTheirPaceReportEverySecondAndStopOnCancel) {
    constexpr int kClients = 300;
    // Declared before `test` so that it is destroyed after it; the callbacks point into the probe.
    LoadTestProbe<TcpClientTest> probe;
    auto test = probe.Start(server.Port(), kClients, 16, 100);
    ASSERT_TRUE(probe.Running(*test, kClients));
    EXPECT_EQ(test->Workers(), 1);

    // Every client identifies; each worker pass parses the reply into the client's user id.
    ASSERT_TRUE(server.WaitFor([&](const auto&, const auto& ids) { return ids.size() == kClients; }));
    // The server knowing an id does not mean the client has parsed the reply yet, so this needs
    // its own wait.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& c : test->Clients())
            if (c->UID.load() == 0) return false;
        return true;
    }));
    // One send at the start of the pace window, the next when 100 ms of clock time have passed.
    ASSERT_TRUE(ServerSees([&] { return LocalRecords() == kClients; }));
    EXPECT_EQ(server.Records().front().record.payload, std::vector<uint8_t>(16, 0));
    EXPECT_EQ(probe.reports.load(), 0);
    clock->Advance(100);
    ASSERT_TRUE(ServerSees([&] { return LocalRecords() == 2 * kClients; }));
    EXPECT_GT(test->Clients()[7]->sendNum(), 0);
    EXPECT_EQ(test->Clients()[7]->ToString(),
              "uid:" + std::to_string(test->Clients()[7]->UID.load()) + " conv:True");

    // With the 100 ms above this makes 1000 ms, when the first report falls due.
    clock->Advance(900);
    ASSERT_TRUE(WaitUntil([&] { return probe.reports.load() >= 1; }));
    EXPECT_EQ(probe.reported.load(), static_cast<size_t>(kClients));

    test->Cancel();
    ASSERT_TRUE(test->WaitEnded(kBound));
    for (const auto& c : test->Clients()) EXPECT_FALSE(c->Connected.load());
    ASSERT_TRUE(WaitUntil([&] { return server.OpenConnections() == 0; }));
    EXPECT_EQ(errors.Size(), 0);
}

TEST_F(TcpLoadTest, NoClientsMeansOnlyTheReporter) {
    std::atomic<int> reports{0};
    auto test =
        TcpClientTest::Testing("127.0.0.1", server.Port(), 0, 8, 50, {}, [&](const Load::ClientList& list) {
            EXPECT_TRUE(list.empty());
            reports.fetch_add(1);
        });
    ASSERT_TRUE(test->WaitRunning(kBound));
    EXPECT_EQ(test->Workers(), 0);
    clock->Advance(1000);
    ASSERT_TRUE(WaitUntil([&] { return reports.load() == 1; }));
    // Must happen while `reports` is alive, as the callback refers to it.
    test.reset();  // destroying the test cancels it
    EXPECT_EQ(server.Accepted(), 0);
}

TEST_F(TcpLoadTest, AClientThatCannotConnectEndsTheTestBeforeAnyTraffic) {
    // The inner scope gives up the port it held, leaving no listener there.
    uint16_t closedPort = 0;
    {
        TcpPeer gone;
        closedPort = gone.Port();
    }
    auto test = TcpClientTest::Testing("127.0.0.1", closedPort, 5, 8, 10);
    ASSERT_TRUE(test->WaitEnded(kBound));
    EXPECT_TRUE(test->Failed());
    EXPECT_FALSE(test->WaitRunning(std::chrono::milliseconds(0)));
    EXPECT_EQ(test->Workers(), 0);
    // Five clients were asked for, yet the failure is logged once for the whole test.
    EXPECT_EQ(errors.Count("压力测试连接失败"), 1);
}

}  // namespace
}  // namespace Net::Client::Testing
