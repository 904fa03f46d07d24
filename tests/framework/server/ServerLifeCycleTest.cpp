// The server core's life cycle: the start-up steps and their order, the refusal of a second start,
// the named threads and receive groups, the timed jobs ending after Close, a restart after Close, the
// Instance of a server type, the log sink and the views over the registries.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/rpc/RPCFun.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using Strings = std::vector<std::string>;

// A core with two receive groups, its own timer list and a transport that only notes its hooks.
class TestServer : public ServerBase<NetPlayer, DefaultScene> {
public:
    // The timer list belongs to this object, so the server's timed jobs run only when a test calls
    // timer.UpdateEvent, and a test decides exactly how much time has passed.
    TestServer() {
        MaxThread = 2;
        SetTimer(&timer);
    }
    // Threads have to end here, while timer, steps and the overrides below still exist; by the
    // time the base destructor runs, the members of this class are already destroyed.
    ~TestServer() override { StopThreads(); }

    // Notes the step before handing on to the base, so the list shows when the hook was entered.
    // The base call has to stay, since the override replaces the server's own work.
    void OnStarting() override {
        steps.push_back("OnStarting");
        ServerBase::OnStarting();
    }
    void OnStartupCompleted() override {
        steps.push_back("OnStartupCompleted");
        ServerBase::OnStartupCompleted();
    }

    Event::TimerEvent timer;
    Strings steps;

protected:
    void CreateServerSocket(uint16_t port) override {
        // The text records whether the server already counted as running at this point. Run(9100)
        // is expected to give "socket 9100" here but "handler while running" below, which pins the
        // running flag as being set between the two steps.
        steps.push_back((IsRunServer() ? "socket while running " : "socket ") + std::to_string(port));
    }
    void StartSocketHandler() override {
        steps.push_back(IsRunServer() ? "handler while running" : "handler");
    }
    void CreateOtherThread() override { steps.push_back("other threads"); }
};

// A server of another scene type: its Instance is its own.
struct OtherScene : NetScene<NetPlayer> {};
class OtherServer : public ServerBase<NetPlayer, OtherScene> {
public:
    OtherServer() {
        MaxThread = 1;
        SetTimer(&timer);
    }
    ~OtherServer() override { StopThreads(); }
    Event::TimerEvent timer;
};

// Registers a client as if it had connected, without any network traffic. The port doubles as the
// UserID and, after a login, as the text of the player id: port 6002 gives UserID 6002 and
// PlayerID "6002". Each call on one server therefore needs a port of its own.
std::shared_ptr<NetPlayer> Connected(ServerCore& server, uint16_t port, bool login) {
    auto client = std::make_shared<NetPlayer>(EndPoint(asio::ip::make_address("127.0.0.1"), port));
    client->UserID = port;
    client->Login = login;
    server.AllClients.TryAdd(client->RemotePoint, client);
    server.UIDClients.TryAdd(port, client);
    // Only a logged-in client enters Players; one without a login stays in AllClients and
    // UIDClients alone, and the views tell the two apart by this.
    if (login) {
        client->SetPlayerID(std::to_string(port));
        server.Players.TryAdd(client->PlayerID(), client);
    }
    return client;
}

class ServerLifeCycleTest : public ::testing::Test {
protected:
    // Also runs after tests that closed the server themselves, so Close has to bear a second call.
    void TearDown() override { server.Close(); }
    TestServer server;
};

TEST_F(ServerLifeCycleTest, StartRunsItsStepsInOrderWithHostCallbacksAheadOfTheServersOwn) {
    // Both host callbacks are added before Run, yet the order expected below puts each one ahead
    // of the server's own hook, which the start-up itself attaches.
    server.OnStartingHandle.Add([this] { server.steps.push_back("host starting"); });
    server.OnStartupCompletedHandle.Add([this] { server.steps.push_back("host completed"); });
    server.Run(9100);
    EXPECT_EQ(server.steps, (Strings{"host starting", "OnStarting", "socket 9100", "handler while running",
                                     "other threads", "host completed", "OnStartupCompleted"}));
    EXPECT_EQ(server.Port.load(), 9100);
    EXPECT_TRUE(server.IsRunServer());

    // Close takes the server's own hooks out again; the host's stay for the next run.
    server.Close();
    // Emptied so that the counts cover the second run alone. A hook left over from the first run
    // would make "OnStarting" appear twice.
    server.steps.clear();
    server.Start(9101);
    EXPECT_EQ(std::count(server.steps.begin(), server.steps.end(), "OnStarting"), 1);
    EXPECT_EQ(std::count(server.steps.begin(), server.steps.end(), "host starting"), 1);
}

TEST_F(ServerLifeCycleTest, ASecondStartFailsWithItsTextAndLeavesTheRunningServerAlone) {
    server.Start(0);
    const Strings threads = server.ThreadNames();
    try {
        // Port 1 differs from the running port 0, so the later check of Port shows that the
        // refused start did not overwrite it. The thread names and the single scene show the same
        // for the other start-up steps.
        server.Start(1);
        FAIL() << "a second start went through";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(std::string(error.Message()), "服务器已经运行，不可重新启动，请先关闭后在重启服务器");
    }
    EXPECT_TRUE(server.IsRunServer());
    EXPECT_EQ(server.Port.load(), 0);
    EXPECT_EQ(server.ThreadNames(), threads);
    EXPECT_EQ(server.Scenes.Count(), 1u);
}

TEST_F(ServerLifeCycleTest, ThreadsCarryTheirNamesAndServeReceiveGroupsCountedFromOne) {
    server.Start(0);
    EXPECT_EQ(server.ThreadNames(),
              (Strings{"ProcessReceive0", "ProcessReceive1", "SceneTickHandle", "SendDataHandle"}));
    for (const std::string& name : server.ThreadNames())
        EXPECT_EQ(server.ThreadNamed(name)->SystemName(), name);

    const auto groups = server.ThreadGroups();
    ASSERT_EQ(groups.size(), 2u);
    for (size_t i = 0; i < groups.size(); ++i) {
        // Group ids start at 1 while thread names start at 0: group 1 is served by ProcessReceive0
        // and group 2 by ProcessReceive1.
        EXPECT_EQ(groups[i]->Id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(groups[i]->Thread, server.ThreadNamed("ProcessReceive" + std::to_string(i)));
        const int32_t managed = groups[i]->Thread->ManagedThreadId();
        // Groups are looked up by the managed id of their thread, not by their own Id.
        EXPECT_EQ(server.ThreadGroupOf(managed), groups[i]);
        EXPECT_EQ(groups[i]->ToString(),
                  "线程组ID:" + std::to_string(i + 1) + " 线程ID:" + std::to_string(managed));
    }
}

TEST_F(ServerLifeCycleTest, TheThreeTimedJobsEndAtTheirFirstRunAfterClose) {
    server.Start(0);
    // A copy is needed because the next Start writes new ids into taskIDs, and the old ones are
    // still looked up afterwards.
    const std::vector<int32_t> first(std::begin(server.taskIDs), std::end(server.taskIDs));
    EXPECT_EQ(server.timer.GetEvent(first[0])->name, "DataTrafficHandler");
    EXPECT_EQ(server.timer.GetEvent(first[1])->name, "SyncVarHandler");
    EXPECT_EQ(server.timer.GetEvent(first[2])->name, "CheckOnLinePlayers");
    EXPECT_EQ(server.timer.GetEvent(first[2])->timeMax.load(), 600000u);
    server.timer.UpdateEvent(600000);  // every job is due, and each stays while the server runs
    for (int32_t id : first) EXPECT_NE(server.timer.GetEvent(id), nullptr);

    // A restart does not keep the jobs of the run before it alive.
    server.Close();
    // The old jobs have not run since Close, so at their next run they find a server that is
    // running again. They must still end, which means the running flag alone cannot decide whether
    // a job goes on.
    server.Start(0);
    server.timer.UpdateEvent(600000);
    for (int32_t id : first) EXPECT_EQ(server.timer.GetEvent(id), nullptr);
    const std::vector<int32_t> second(std::begin(server.taskIDs), std::end(server.taskIDs));
    for (int32_t id : second) EXPECT_NE(server.timer.GetEvent(id), nullptr);

    server.Close();
    // One millisecond is enough for the variable job to notice the Close. The slower jobs are only
    // checked after the full 600000, the longest interval of the three.
    server.timer.UpdateEvent(1);  // the variable job runs at every step
    EXPECT_EQ(server.timer.GetEvent(second[1]), nullptr);
    server.timer.UpdateEvent(600000);
    for (int32_t id : second) EXPECT_EQ(server.timer.GetEvent(id), nullptr);
}

TEST_F(ServerLifeCycleTest, TheTimerHelpersRunOnTheServersTimerList) {
    int everyStep = 0;
    int once = 0;
    int everySecond = 0;
    // A true result keeps the job on the list and false ends it: the counter gives true at 1 and 2
    // and false at 3, so it runs three times.
    server.Invoke([&] { return ++everyStep < 3; });
    server.Invoke(0.5f, [&] { ++once; });
    server.Invoke(1.0f, [&] { return ++everySecond < 2; });
    // 3000 steps of 1 ms make three seconds. That leaves room for a third run of the once-a-second
    // job, so a final count of 2 proves that its false result ended it.
    for (int step = 0; step < 3000; ++step) server.timer.UpdateEvent(1);
    EXPECT_EQ(everyStep, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(everySecond, 2);
}

TEST_F(ServerLifeCycleTest, CloseThenStartServesAgainFromAFreshRun) {
    server.Start(0);
    const auto firstGroups = server.ThreadGroups();
    auto client = Connected(server, 5000, true);
    server.GetScene("MainScene")->AddPlayer(client);
    // This and the next two lines leave traces a new run must not inherit: a waiting client, a
    // recycled user id and an advanced id counter.
    server.QueueUp.Enqueue(Connected(server, 5001, false));
    server.UserIDStack.Push(10007);
    server.CurrUserID = 10050;

    server.Close();
    EXPECT_FALSE(server.IsRunServer());
    EXPECT_TRUE(client->isDispose.load());
    EXPECT_EQ(server.AllClients.Count(), 0u);
    EXPECT_EQ(server.Players.Count(), 0u);
    EXPECT_EQ(server.UIDClients.Count(), 0u);
    EXPECT_TRUE(server.ThreadNames().empty());
    EXPECT_TRUE(server.ThreadGroups().empty());
    EXPECT_EQ(server.QueueUp.Count(), 0);
    EXPECT_EQ(server.Scenes.Count(), 0u);
    // -1 marks a client that is in no scene; it had been added to MainScene before the Close.
    EXPECT_EQ(client->SceneHash.load(), -1);

    server.Start(0);
    EXPECT_TRUE(server.IsRunServer());
    EXPECT_TRUE(server.IsHasScene("MainScene"));
    // The counter is back from 10050 to its starting value, and the recycled 10007 is gone, so ids
    // are handed out from the beginning again.
    EXPECT_EQ(server.CurrUserID.load(), server.BeginUserID);
    EXPECT_EQ(server.UserIDStack.Count(), 0u);
    const auto groups = server.ThreadGroups();
    ASSERT_EQ(groups.size(), 2u);
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_NE(groups[i], firstGroups[i]);
        EXPECT_EQ(groups[i]->Thread, server.ThreadNamed("ProcessReceive" + std::to_string(i)));
    }
}

TEST_F(ServerLifeCycleTest, TheFirstStartedServerOfATypeIsItsInstanceUntilItCloses) {
    EXPECT_EQ(TestServer::Instance(), nullptr);
    server.Start(0);
    EXPECT_EQ(TestServer::Instance(), &server);

    TestServer second;
    second.Start(0);
    // A later server of the same type does not take the place of the first one while that is still
    // open.
    EXPECT_EQ(TestServer::Instance(), &server);
    OtherServer other;
    other.Start(0);
    EXPECT_EQ(OtherServer::Instance(), &other);
    EXPECT_EQ(TestServer::Instance(), &server);

    second.Close();
    // Closing a server that does not hold the Instance leaves the holder in place; only the
    // holder's own Close clears it.
    EXPECT_EQ(TestServer::Instance(), &server);
    server.Close();
    EXPECT_EQ(TestServer::Instance(), nullptr);
    other.Close();
    EXPECT_EQ(OtherServer::Instance(), nullptr);
}

TEST_F(ServerLifeCycleTest, CloseOfAServerThatNeverStartedOnlyLogs) {
    LogCapture logs;
    TestServer idle;
    EXPECT_NO_THROW(idle.Close());
    EXPECT_EQ(logs.Count("[Log] 服务器已关闭！"), 1);
}

TEST_F(ServerLifeCycleTest, TheLogSinkHearsTheServerFromStartToClose) {
    Strings heard;
    // The sink refers to a local of this test, which is gone when TearDown closes the server
    // again. Close therefore has to detach it, and the line logged after Close, absent from the
    // three heard, checks that.
    server.Log = [&heard](const std::string& line) { heard.push_back(line); };
    server.Start(0);
    server.Close();
    Event::NDebug::Log("after close");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NE(heard[0].find("[Log] 服务器开始运行..."), std::string::npos);
    EXPECT_NE(heard[1].find("[Log] 服务器启动成功!"), std::string::npos);
    EXPECT_NE(heard[2].find("[Log] 服务器已关闭！"), std::string::npos);
}

TEST_F(ServerLifeCycleTest, TheMD5CheckSetsTheFrameHead) {
    EXPECT_EQ(server.frame(), 1);
    for (const auto& [md5, frame] :
         std::vector<std::pair<bool, uint8_t>>{{true, 17}, {false, 1}, {true, 17}}) {
        // Starts each round from a value that is neither 17 nor 1, so the head read below can only
        // come from SetMD5CRC. The third round checks switching back on.
        server.SetFrame(5);
        server.SetMD5CRC(md5);
        EXPECT_EQ(server.MD5CRC(), md5);
        EXPECT_EQ(server.frame(), frame);
    }
}

TEST_F(ServerLifeCycleTest, ViewsSplitTheClientsByTheirLogin) {
    EXPECT_TRUE(server.Clients().empty());
    EXPECT_EQ(server.OnlinePlayers(), 0);
    Connected(server, 6000, false);
    Connected(server, 6001, false);
    EXPECT_EQ(server.UnClientNumber(), 2);
    auto in = Connected(server, 6002, true);
    EXPECT_EQ(server.Clients(), std::vector<std::shared_ptr<NetPlayer>>{in});
    EXPECT_EQ(server.UnClients().size(), 2u);
    EXPECT_EQ(server.OnlinePlayers(), 1);
    EXPECT_EQ(server.UnClientNumber(), 2);
    // The index operator takes a user id, a remote point or a text key. 6002 works here because
    // Connected uses the port as the UserID.
    EXPECT_EQ(server[6002], in);
    EXPECT_EQ(server[in->RemotePoint], in);
    // An unknown key throws in place of returning a null client, so callers that are unsure must
    // check first.
    EXPECT_THROW(server[1234], platform::KeyNotFoundException);
    EXPECT_THROW(server["nowhere"], platform::KeyNotFoundException);
}

TEST_F(ServerLifeCycleTest, TheMainSceneIsRegisteredWithTheServersEncodersAndTicksThroughIt) {
    server.Start(0);
    auto main = server.GetScene("MainScene");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Capacity, 1000);
    EXPECT_TRUE(main->SendOperationReliable);

    auto client = Connected(server, 7000, true);
    server.OnAddPlayerToScene(client);
    EXPECT_EQ(client->SceneName(), "MainScene");
    main->AddOperation(Share::Operation(100, 41));
    // A call by name is stored as an operation too: it comes out below with the command CallRpc
    // and a buffer that is not empty even though no arguments were given.
    main->AddOperation("Move", {});
    server.UpdateScene(*main);

    Share::RPCModel sent;
    // The operations are expected in the client's tcp queue, in keeping with SendOperationReliable
    // being true for this scene.
    ASSERT_TRUE(client->tcpRPCModels.TryDequeue(sent));
    EXPECT_EQ(sent.cmd, Share::NetCmd::OperationSync);
    EXPECT_FALSE(sent.kernel);
    const Share::OperationList list = Share::DefaultCodecs::DeserializeOpt(sent.buffer, 0, sent.count);
    // The scene's first update carries frame 1, and the operations keep the order in which they
    // were added.
    EXPECT_EQ(list.frame, 1u);
    ASSERT_EQ(list.operations.size(), 2u);
    EXPECT_EQ(list.operations[0].identity, 41);
    EXPECT_EQ(list.operations[1].cmd, Share::NetCmd::CallRpc);
    EXPECT_FALSE(list.operations[1].buffer.empty());
}

TEST_F(ServerLifeCycleTest, ScenesRegisterOnlyUnderAFreeName) {
    LogCapture logs;
    // A scene without a name is refused with null and a logged error, not with an exception.
    EXPECT_EQ(server.CreateScene(std::make_shared<DefaultScene>()), nullptr);
    EXPECT_EQ(logs.Count("[Error] 创建的场景必须给名称,场景名称必须是唯一的!"), 1);
    auto first = std::make_shared<DefaultScene>();
    first->Name = "Arena";
    auto second = std::make_shared<DefaultScene>();
    second->Name = "Arena";
    EXPECT_EQ(server.CreateScene(first), first);
    EXPECT_EQ(server.CreateScene(second), nullptr);
    EXPECT_EQ(server.GetScene("Arena"), first);
    // The refused scene got no encoder, so CreateScene must settle the name before it attaches
    // anything to the scene.
    EXPECT_EQ(second->onSerializeOpt, nullptr);
}

// A server without a main scene.
class NoMainSceneServer : public TestServer {
public:
    ScenePtr OnAddDefaultScene() override { return nullptr; }
};

TEST(ServerMainSceneTest, WithoutADefaultSceneTheServerHasNoMainScene) {
    NoMainSceneServer server;
    server.Start(0);
    EXPECT_EQ(server.Scenes.Count(), 0u);
    auto client = Connected(server, 8000, true);
    // Adding a player must be harmless without a main scene: the client simply stays without one.
    server.OnAddPlayerToScene(client);
    EXPECT_EQ(client->Scene(), nullptr);
    server.Close();
}

// A server with a handler of its own, registered at every start.
class RpcServer : public TestServer {
public:
    void OnPing(int32_t value) { pings.push_back(value); }
    std::vector<int32_t> pings;
};

void RegisterRpcServer() {
    // The type registry is shared by the whole process, so the type is added once even when the
    // test is repeated in one run.
    static std::once_flag once;
    std::call_once(once, [] {
        TestServer probe;  // registers the server's base types
        Share::Rpc mark;
        mark.hash = 900;
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("ServerTests");
        platform::TypeBuilder<RpcServer>::Class(module, "ServerTests.RpcServer")
            .Method(PLATFORM_MEMBER(RpcServer, OnPing))
            .Attribute(mark)
            .Done();
    });
}

TEST(ServerRpcTest, TheServersOwnHandlersServeEveryRun) {
    RegisterRpcServer();
    RpcServer server;
    auto client = std::make_shared<NetPlayer>();
    // The function name is empty, so the call finds OnPing through the hash 900 given to the mark
    // above.
    const Share::RPCModel ping(Share::NetCmd::CallRpc, "", {platform::Boxed::From(int32_t{3})}, true, false,
                               900);
    server.Start(0);
    server.OnRpcExecute(client, ping);
    server.Close();
    server.Start(0);
    server.OnRpcExecute(client, ping);
    server.Close();
    // One entry for each run. Had Close left the first run's handler registered, the second ping
    // would have been served twice and the list would hold three entries.
    EXPECT_EQ(server.pings, (std::vector<int32_t>{3, 3}));
}

TEST(ServerSettingsTest, DefaultsAsTheServerIsMade) {
    TestServer server;
    EXPECT_EQ(server.Name, "Tesslink");
    EXPECT_EQ(server.AreaName, "电信1区");
    EXPECT_EQ(server.OnlineLimit, 2000);
    EXPECT_EQ(server.LineUp, 5000);
    EXPECT_EQ(server.SyncSceneTime, 33);
    EXPECT_EQ(server.MainSceneName(), "MainScene");
    EXPECT_EQ(server.PackageSize, 0x500000);
    // With a limit of 5, a silent client is removed at the tenth check, which is 20 seconds at
    // this interval.
    EXPECT_EQ(server.HeartInterval(), 2000);
    EXPECT_EQ(server.HeartLimit(), 5);
    EXPECT_EQ(server.BeginUserID, 10000);
    EXPECT_EQ(server.MTU, 1300);
    EXPECT_EQ(server.RTO, 1000);
    EXPECT_EQ(server.MTPS, 0x100000);
    EXPECT_EQ(server.PackageLength, 1000);
    // Compared with the client's own default and not with a literal, so changing one side alone
    // fails here.
    EXPECT_EQ(server.Password, Client::ClientBase::DefaultPassword());
    EXPECT_EQ(server.Version, 1);
    EXPECT_EQ(server.LimitQueueCount, 0xFFFF);
    EXPECT_EQ(server.ReconnectionTimeout, 10000u);
    EXPECT_GE(TestServer().MaxThread, 1);
}

}  // namespace
}  // namespace Net::Server::Testing
