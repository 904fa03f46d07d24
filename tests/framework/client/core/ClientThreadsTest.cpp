// The receive thread, the timer jobs and the per-frame hand-over to the main thread.

#include <gtest/gtest.h>

#include <map>

#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;

class ClientThreadsTest : public ClientTest {};

TEST_F(ClientThreadsTest, NetworkTickRunsOnlyTheWorkQueuedBeforeItStarted) {
    std::vector<int> ran;
    client->InvokeInMainThread([&] {
        ran.push_back(1);
        // This is queued while the first tick is running. Because a tick stops at the work that
        // was there when it began, a callback that queues itself again cannot keep the tick from
        // ending.
        client->InvokeInMainThread([&] { ran.push_back(2); });
    });
    client->NetworkTick();
    EXPECT_EQ(ran, std::vector<int>{1});
    client->NetworkTick();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(ClientThreadsTest, AThrowingCallbackIsLoggedAndLeavesTheRestForTheNextTick) {
    std::vector<int> ran;
    // The exception ends this tick, so the second callback has to wait. The throwing one has
    // already left the queue; if it stayed, it would throw again in the next tick and block the
    // rest for good.
    client->InvokeInMainThread([] { throw platform::InvalidOperationException("boom"); });
    client->InvokeInMainThread([&] { ran.push_back(2); });
    EXPECT_NO_THROW(client->NetworkTick());
    EXPECT_EQ(errors.Count("boom"), 1);
    EXPECT_TRUE(ran.empty());
    client->NetworkTick();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(ClientThreadsTest, AHandlerWithTheWrongArgumentsIsLoggedAndTheTickGoesOn) {
    platform::MethodInfo method{platform::MethodInfo::Definition{
        "Two",
        {{"a", platform::TypeOf<int32_t>()}, {"b", platform::TypeOf<int32_t>()}},
        nullptr,
        platform::TypeOf<int32_t>(),
        0,
        platform::Access::Public,
        {},
        [](void*, std::span<const platform::Boxed>) { return platform::Boxed(); }}};
    // One argument for a method with two parameters. The mismatch is logged with the method's name
    // and, unlike an exception from a callback, does not end the tick.
    client->RpcWorkQueue().Enqueue(
        std::make_shared<Share::RPCData>(platform::Boxed::From(int32_t{1}), &method,
                                         std::vector<platform::Boxed>{platform::Boxed::From(int32_t{1})}));
    bool after = false;
    // An entry without target or method must be passed over as well, so that the callback queued
    // after it still runs in this tick.
    client->RpcWorkQueue().Enqueue(std::make_shared<Share::RPCData>());
    client->InvokeInMainThread([&] { after = true; });
    client->NetworkTick();
    EXPECT_TRUE(after);
    EXPECT_EQ(errors.Count("参数不匹配! 请检查服务器Send或SendRT时的参数是否与Two方法"), 1);
}

TEST_F(ClientThreadsTest, ThreadRpcHandlersRunOnTheReceiveThreadAndOthersAtTheTick) {
    ASSERT_TRUE(ConnectAndIdentify(11));
    std::atomic<int> threadCalls{0};
    std::string threadName;
    std::thread::id mainCallThread;
    auto make = [](std::function<void()> body) {
        // Held by pointer, so that the address handed to RPCMethod stays the same for as long as
        // the test runs.
        return std::make_unique<platform::MethodInfo>(
            platform::MethodInfo::Definition{"M",
                                             {},
                                             nullptr,
                                             platform::TypeOf<int32_t>(),
                                             0,
                                             platform::Access::Public,
                                             {},
                                             [body](void*, std::span<const platform::Boxed>) {
                                                 body();
                                                 return platform::Boxed();
                                             }});
    };
    auto onReceive = make([&] {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        // Counted last: once the waiting test sees the atomic count at 1, the thread name written
        // before it is complete and can be read without a lock.
        threadCalls.fetch_add(1);
    });
    auto onMain = make([&] { mainCallThread = std::this_thread::get_id(); });
    {
        // The receive thread is already running and looks handlers up in the same table, so both
        // are added under its lock, before the first call is sent.
        std::lock_guard lock(client->RpcSyncRoot());
        auto threaded = std::make_shared<Share::RPCMethodBody>();
        threaded->Add(platform::Boxed::From(int32_t{1}),
                      std::make_shared<Share::RPCMethod>(platform::Boxed::From(int32_t{1}), onReceive.get(),
                                                         NetCmd::ThreadRpc));
        client->RpcDic().Add("OnThread", threaded);
        auto plain = std::make_shared<Share::RPCMethodBody>();
        plain->Add(platform::Boxed::From(int32_t{2}),
                   std::make_shared<Share::RPCMethod>(platform::Boxed::From(int32_t{2}), onMain.get(),
                                                      NetCmd::CallRpc));
        client->RpcDic().Add("OnMain", plain);
    }
    // Both records carry CallRpc. What decides the thread is the command the handler was
    // registered with: ThreadRpc runs at once on the receive thread, CallRpc goes to the work
    // queue. The call number is 0 here, and the handlers are found by name.
    peer.SendBody(TestPeer::RecordBytes('D', NetCmd::CallRpc, CallBytes(0, "OnThread", {})));
    peer.SendBody(TestPeer::RecordBytes('D', NetCmd::CallRpc, CallBytes(0, "OnMain", {})));
    ASSERT_TRUE(WaitUntil([&] { return threadCalls.load() == 1 && client->RpcWorkQueue().Count() == 1; }));
    EXPECT_EQ(threadName, "ReceiveHandle");
    client->NetworkTick();
    EXPECT_EQ(mainCallThread, std::this_thread::get_id());
}

TEST_F(ClientThreadsTest, TheSendAndFlowJobsRunOnTheSteppedTimer) {
    ASSERT_TRUE(ConnectAndIdentify(12));
    std::vector<Share::Dataflow> flows;
    // No tick is made in this test, so the traffic event must come straight from the timer job.
    client->OnNetworkDataTraffic.Add([&](const Share::Dataflow& f) { flows.push_back(f); });
    client->Send(NetCmd::OtherCmd, System::NewByteArray({4, 5}));
    timer.UpdateEvent(1);
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload, (std::vector<uint8_t>{4, 5}));

    client->SetSendInterval(10);
    client->Send(NetCmd::OtherCmd, System::NewByteArray({6}));
    // A full second in steps of 1 ms brings exactly one report. At an interval of 10 ms the send
    // job runs about 100 times in it, and the bounds below leave room for the passes made before
    // the interval changed.
    for (int i = 0; i < 1000; ++i) timer.UpdateEvent(1);
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(flows[0].sendNumber, 3);  // the identify request and both packets
    EXPECT_GT(flows[0].sendLoopNum, 90);
    EXPECT_LT(flows[0].sendLoopNum, 200);
    EXPECT_EQ(flows[0].outflowTotal, flows[0].sendCount);
    EXPECT_EQ(client->sendCount.load(), 0);
}

TEST_F(ClientThreadsTest, WithoutMultiThreadingTheSingleReceiveJobPollsAndNoThreadExists) {
    // Has to be set before connecting, since the start-up after the handshake chooses between the
    // thread and the timer job.
    client->IsMultiThread = false;
    ASSERT_TRUE(ConnectAndIdentify(13));
    EXPECT_FALSE(client->HasThread("ReceiveHandle"));
    int got = 0;
    client->OnReceiveDataHandle.Add([&](const RPCModel&) { ++got; });
    peer.SendRecord('J', NetCmd::OtherCmd, {1});
    ASSERT_TRUE(WaitUntil([&] {
        // The receive job runs only when the timer is stepped, so the wait has to step it on every
        // try; otherwise the packet would stay on the link.
        timer.UpdateEvent(1);
        return client->WorkerQueue.Count() > 0;
    }));
    client->NetworkTick();
    EXPECT_EQ(got, 1);
}

TEST_F(ClientThreadsTest, ADisposedLinkClosesTheClientFromItsOwnReceiveThread) {
    ASSERT_TRUE(ConnectAndIdentify(14));
    client->Client()->Close();  // the receive thread's next poll reports a disposed link
    ASSERT_TRUE(WaitUntil([&] { return client->GetNetworkState() == NetworkState::ConnectClosed; }));
    // The state can change before the text is logged on the other thread, so this waits for the
    // line and does not just count it.
    EXPECT_TRUE(errors.WaitFor("客户端已被释放!"));
    // The close runs on the very thread it has to end and so cannot wait for it there. The thread
    // must leave its loop by itself afterwards.
    ASSERT_TRUE(WaitUntil([&] { return !client->HasThread("ReceiveHandle"); }));
}

TEST_F(ClientThreadsTest, ASocketErrorEmptiesTheQueuesAndReportsTheLoss) {
    // Set by hand in place of a handshake: models sent while disconnected are dropped, and the
    // queues would then be empty before the error arrives.
    client->Connected.store(true);
    client->openClient.store(true);
    client->Send(NetCmd::OtherCmd, System::NewByteArray({1}));
    client->SendRT(NetCmd::OtherCmd, System::NewByteArray({1}));
    int lost = 0;
    client->OnConnectLostHandle.Add([&] { ++lost; });
    // Hands the error over directly, as no thread runs that could meet it on the link. Both queues
    // are emptied at once, while the loss event waits for the tick.
    client->NetworkException(std::make_exception_ptr(platform::SocketException("reset")));
    EXPECT_EQ(client->rPCModels.Count() + client->rtRPCModels.Count(), 0);
    EXPECT_EQ(errors.Count("连接中断!"), 1);
    client->NetworkTick();
    EXPECT_EQ(lost, 1);
}

TEST_F(ClientThreadsTest, AReconnectingHandshakeLeavesOneReceiveThreadAndOneJobOfEachName) {
    client->UseMainThread = false;  // so that the update job exists too
    ASSERT_TRUE(ConnectAndIdentify(15));
    // The first start's thread and jobs are still active here, so this start has to replace them
    // or keep them. Jobs added on top would send and count heartbeats twice.
    client->StartupThread();  // as a second successful handshake does
    EXPECT_TRUE(client->HasThread("ReceiveHandle"));
    std::map<std::string, int> jobs;
    // A removed job may still be in the list with its flag set, so only those without the flag
    // count as running.
    for (const auto& ev : timer.events.ToArray())
        if (ev && !ev->isRemove.load()) ++jobs[ev->name];
    EXPECT_EQ(jobs, (std::map<std::string, int>{{"HeartHandler", 1},
                                                {"NetworkFlowHandler", 1},
                                                {"SendHandler", 1},
                                                {"SyncVarHandler", 1},
                                                {"UpdateHandle", 1}}));
}

// Counts that grow while the flow job reports are not lost: what is added between the report's read
// and the reset goes into the next second.
TEST_F(ClientThreadsTest, TheFlowJobLosesNoCountAddedWhileItReports) {
    client->Connected.store(true);
    client->sendCount.store(10);
    // Adds 5 after the job has read its 10, as a send on another thread could. The job must take
    // off the 10 it reported: 15 - 10 leaves 5. Setting the counter to 0 would lose them, and the
    // second total would stay at 10 and not reach 15.
    client->OnNetworkDataTraffic.Add([&](const Share::Dataflow&) { client->sendCount.fetch_add(5); });
    client->NetworkFlowHandler();
    EXPECT_EQ(client->outflowTotal.load(), 10);
    EXPECT_EQ(client->sendCount.load(), 5);
    client->NetworkFlowHandler();
    EXPECT_EQ(client->outflowTotal.load(), 15);
}

}  // namespace
}  // namespace Net::Client::Testing
