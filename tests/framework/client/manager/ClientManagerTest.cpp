/*
 * Runs a real ClientManager inside a test engine against network peers that the tests control: a
 * TCP peer, a scripted TCP server and a datagram peer. The fixture adds a manager with its fields
 * set, takes its client, and then moves three things by hand: frames through the engine, time
 * through the manual clock, and queued sends through SendDirect. Socket work goes on beside these
 * steps, so network results are awaited by running frames until a condition holds. The log handles
 * and the current manager are static state, so handler counts are compared with a baseline, and
 * tests that need managers in turn destroy one before adding the next.
 */
#include "framework/client/manager/ClientManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/manager/ClientClassTable.h"
#include "framework/client/transports/QuillClient.h"
#include "framework/client/transports/TcpClient.h"
#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/tasks/Task.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/framework/client/TcpTestPeer.h"
#include "tests/support/DatagramTestPeer.h"

namespace Net::Client::Testing {
namespace {

using Component::ClientManager;
using Component::LogMode;
using Component::TransportProtocol;
using Event::NDebug;
using platform::LogLevel;

// Shared setup for the manager tests: log collectors, a manual clock, a TCP peer and the engine in
// which managers live.
class ClientManagerTest : public ::testing::Test {
protected:
    // These two collectors stay hooked for the whole test, so LogHandlers() already counts them
    // when a test takes its baseline.
    void SetUp() override {
        NDebug::LogHandle.Add(infos.Handler());
        NDebug::LogErrorHandle.Add(errors.Handler());
    }
    void TearDown() override {
        // The engine stops before the collectors are unhooked, so lines logged while it stops
        // still reach them. Unhooking is needed because the handles are static and outlive the
        // fixture's members.
        engine.Stop();
        NDebug::LogHandle.Remove(infos.Handler());
        NDebug::LogErrorHandle.Remove(errors.Handler());
    }

    // A manager whose fields are set before its creation step, as a scene sets them.
    ClientManager& AddManager(const std::function<void(ClientManager&)>& setup = {}) {
        platform::SceneObject& object = engine->CreateObject("Network");
        // The object is inactive while the component is added, which holds back the creation step
        // until SetActive(true). Without this the manager would be created with default fields and
        // setup would come too late.
        object.SetActive(false);
        ClientManager& manager = object.AddComponent<ClientManager>();
        if (setup) setup(manager);
        object.SetActive(true);
        return manager;
    }
    // The manager's client, its jobs on the test's own timer list (stepped by nobody: sends are
    // written by the test calling SendDirect).
    std::shared_ptr<ClientBase> ClientOf(ClientManager& manager) {
        // client() makes the client if there is none yet. Tests that connect at start therefore
        // call this before the first frame, so the timer is in place before any connect begins.
        auto client = manager.client();
        client->SetTimer(&timer);
        return client;
    }
    // Frames run until the connect's result has queued its packet; it must be OtherCmd with the single
    // byte 0, and the next thing sent is a marker, so nothing else was queued with it.
    void ExpectOneZeroBytePacket(ClientBase& client) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(WaitUntil([&] {
            engine.RunFrames(1);
            return client.rPCModels.Count() > 0;
        }));
        client.SendDirect();
        EXPECT_EQ(peer.ReadFrame(), Raw(NetCmd::OtherCmd, {0}));
        // The marker proves a negative without waiting for silence: a second connect packet would
        // have been written in the first SendDirect or ahead of the 9, and one of the two frame
        // comparisons would fail.
        client.Send(NetCmd::OtherCmd, System::NewByteArray({9}));
        client.SendDirect();
        EXPECT_EQ(peer.ReadFrame(), Raw(NetCmd::OtherCmd, {9}));
    }
    // Sums the handlers of all three levels. Only differences from a baseline mean anything, since
    // the fixture's own collectors are part of the sum.
    static size_t LogHandlers() {
        return NDebug::LogHandle.Count() + NDebug::LogWarningHandle.Count() + NDebug::LogErrorHandle.Count();
    }

    // Members are destroyed in reverse order, so the engine goes first, while the clock, the timer
    // that clients point to, the peer and the log collectors still exist.
    platform::ScopedManualClock clock{100'000};
    LogLines infos;
    LogLines errors;
    Event::TimerEvent timer;
    TcpPeer peer;
    platform::TestEngine engine;
};

TEST_F(ClientManagerTest, StartsConnectedIdentifiedAndSendsOneZeroBytePacket) {
    ClientManager& manager = AddManager([&](ClientManager& m) {
        m.ip = "localhost";
        m.port = peer.Port();
    });
    auto client = ClientOf(manager);
    // The client exists but has not been identified, so its UID is still 0 and 7 is not local. The
    // same call is true further down, after the peer has given out 7.
    EXPECT_FALSE(ClientManager::IsLocal(7));

    engine.RunFrames(1);  // start: connect
    EXPECT_EQ(peer.AcceptAndIdentify(7, "u7"), 0u);
    ExpectOneZeroBytePacket(*client);
    // The manager was given "localhost"; after the connect the client reports the resolved
    // address.
    EXPECT_EQ(client->Host(), "127.0.0.1");
    EXPECT_EQ(ClientBase::Instance(), client.get());

    // The manager and its client are one send interface: either lands in the client's queue.
    Share::ISendHandle& viaManager = manager;
    Share::ISendHandle& viaClient = *client;
    viaManager.SendRT(NetCmd::OtherCmd, System::NewByteArray({1}));
    viaClient.SendRT(NetCmd::OtherCmd, System::NewByteArray({2}));
    EXPECT_EQ(client->rtRPCModels.Count(), 2);
    client->SendDirect();
    // One SendDirect writes both queued records back to back in the order they were queued, so a
    // single read returns them joined.
    EXPECT_EQ(peer.ReadFrame(), Join({Raw(NetCmd::OtherCmd, {1}), Raw(NetCmd::OtherCmd, {2})}));

    EXPECT_EQ(ClientManager::UID(), 7);
    EXPECT_EQ(ClientManager::Identify(), "u7");
    EXPECT_TRUE(ClientManager::IsLocal("u7"));
    EXPECT_TRUE(ClientManager::IsLocal(7));
    EXPECT_FALSE(ClientManager::IsLocal("u8"));
    EXPECT_FALSE(ClientManager::IsLocal(8));

    int ran = 0;
    // The action is only queued here. It runs on the next frame, so the count goes from 0 to 1
    // across RunFrames(1).
    ClientManager::CallMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    engine.RunFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(ClientManagerTest, WithoutStartConnectNothingConnectsUntilAskedAndEveryConnectSendsThePacket) {
    ClientManager& manager = AddManager([&](ClientManager& m) {
        m.startConnect = false;
        m.port = peer.Port();
    });
    engine.RunFrames(3);
    auto client = ClientOf(manager);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::None);
    EXPECT_FALSE(client->IsOpenClient());
    // The client's state alone would not show a stray attempt, so the listening socket is also
    // checked for a waiting connection.
    EXPECT_FALSE(Readable(peer.AcceptorHandle(), 0));

    // The connect is started and its task kept unfinished, because the peer has to accept and
    // identify on this same thread. Finish comes last, once the frames run by the packet check
    // have let the result through.
    auto first = manager.Connect();
    EXPECT_EQ(peer.AcceptAndIdentify(3, "u3"), 0u);
    ExpectOneZeroBytePacket(*client);
    EXPECT_EQ(Finish(first, *engine), true);

    // Connecting again closes the open link (its wait is clock time) and connects anew.
    auto second = manager.Connect();
    // Only the presence of a result is checked here, whereas the first connect must give exactly
    // 0.
    EXPECT_TRUE(peer.AcceptAndIdentify(4, "u4"));
    ExpectOneZeroBytePacket(*client);
    EXPECT_EQ(Finish(second, *engine), true);
    // The second identification replaced the first: the UID is 4, no longer 3.
    EXPECT_EQ(client->UID.load(), 4);
}

// The game's login awaits the manager's connect inside a frame-loop coroutine.
TEST_F(ClientManagerTest, TheConnectIsAwaitedOnTheFrameLoopAfterTheConnectEvent) {
    ClientManager& manager = AddManager([&](ClientManager& m) {
        m.startConnect = false;
        m.port = peer.Port();
    });
    auto client = ClientOf(manager);
    std::vector<std::string> order;
    client->OnConnectedHandle.Add([&] { order.push_back("connected"); });
    // The coroutine reaches manager and order through the lambda's captures, which live in the
    // lambda object itself. login must therefore stay in scope until the task has completed;
    // calling a temporary lambda would leave the captures dangling after the first suspension.
    auto login = [&]() -> platform::Task<void> {
        const bool ok = co_await manager.Connect();
        order.push_back(ok ? "login:true" : "login:false");
    };
    // The call runs the coroutine as far as its co_await at once: the peer below accepts the
    // connection before a single frame has run.
    platform::Task<void> running = login();
    EXPECT_TRUE(peer.AcceptAndIdentify(6, "u6"));
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return running.IsCompleted();
    }));
    // The order matters to callers: handlers of the connect event have finished their work before
    // code after co_await manager.Connect() continues.
    EXPECT_EQ(order, (std::vector<std::string>{"connected", "login:true"}));
}

// The reconnection step reads the address on the event thread while the main thread sets it.
TEST_F(ClientManagerTest, TheClientsAddressIsReadAsOnePairWhileItIsSet) {
    ClientManager& manager = AddManager([&](ClientManager& m) { m.startConnect = false; });
    auto client = ClientOf(manager);
    // The starting pair already obeys the rule the reader checks, so a read before the first write
    // of the loop is not counted as torn.
    client->SetAddress("10.0.0.0", 0);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const auto [host, port] = client->Address();
            if (host != "10.0.0." + std::to_string(port % 256)) torn.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i) client->SetAddress("10.0.0." + std::to_string(i % 256), i);
    // The reader is stopped and joined before the count is read, so the check sees its final value
    // and the thread no longer uses the client.
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(client->Port(), 19999);
}

TEST_F(ClientManagerTest, TheClientIsMadeAtFirstUseWithTheSettingsCopied) {
    // No frame runs in this test, so the start step never comes and the default startConnect opens
    // no connection. Everything checked here comes from creation or from the first client() call.
    ClientManager& plain = AddManager();
    EXPECT_TRUE(engine->App().RunInBackground());
    EXPECT_TRUE(plain.GetSceneObject().IsKeptAcrossLoads());
    EXPECT_TRUE(plain.mainInstance);
    auto defaults = plain.client();
    ASSERT_NE(dynamic_cast<TcpClient*>(defaults.get()), nullptr);
    // A second call returns the same object; the client is made once and then kept.
    EXPECT_EQ(plain.client(), defaults);
    EXPECT_TRUE(defaults->UseMainThread);
    EXPECT_EQ(defaults->Host(), "127.0.0.1");
    EXPECT_EQ(defaults->Port(), 9543);
    EXPECT_TRUE(defaults->LogRpc);
    EXPECT_EQ(defaults->frame(), 5);
    EXPECT_EQ(defaults->ReconnectCount, 10);
    EXPECT_EQ(defaults->ReconnectInterval, 2000);
    // The manager's heartbeat settings replace the transport's own (limit 2, 600000 ms).
    EXPECT_EQ(defaults->HeartLimit(), 5);
    EXPECT_EQ(defaults->HeartInterval(), 1000);
    // The first manager must be gone at once, because a second one added beside it would destroy
    // its own object instead of becoming the manager.
    engine->DestroyImmediate(plain.GetSceneObject());

    ClientManager& set = AddManager([](ClientManager& m) {
        m.ip = "10.1.2.3";
        m.port = 4321;
        m.debugRpc = false;
        m.md5CRC = true;
        m.reconnectCount = 3;
        m.reconnectInterval = 500;
        m.heartLimit = 7;
        m.heartInterval = 250;
        m.dontDestroyOnLoad = false;
    });
    EXPECT_FALSE(set.GetSceneObject().IsKeptAcrossLoads());
    auto client = set.client();
    EXPECT_EQ(client->Host(), "10.1.2.3");
    EXPECT_EQ(client->Port(), 4321);
    EXPECT_FALSE(client->LogRpc);
    EXPECT_TRUE(client->MD5CRC());
    // Turning on md5CRC raises frame() from the default 5 to 21, which is 16 more, the length in
    // bytes of an MD5 digest.
    EXPECT_EQ(client->frame(), 21);
    EXPECT_EQ(client->ReconnectCount, 3);
    EXPECT_EQ(client->ReconnectInterval, 500);
    EXPECT_EQ(client->HeartLimit(), 7);
    EXPECT_EQ(client->HeartInterval(), 250);
}

// For these protocols the class lookup by name fails at first use: the missing type is logged as
// an error and an exception naming the protocol is raised.
TEST_F(ClientManagerTest, ATransportWithoutAClientClassRaisesAtFirstUse) {
    const std::vector<std::pair<TransportProtocol, std::string>> cases = {
        {TransportProtocol::Udx, "Udx"},
        {TransportProtocol::Kcp, "Kcp"},
        {TransportProtocol::Web, "Web"},
    };
    for (const auto& [protocol, name] : cases) {
        SCOPED_TRACE(name);
        ClientManager& manager = AddManager([&](ClientManager& m) {
            m.protocol = protocol;
            m.startConnect = false;
        });
        try {
            manager.client();
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), "请导入:" + name + "协议!!!");
        }
        // The collector is not cleared between rows. The text holds the protocol's name, so each
        // row counts only its own line, and it is counted before Connect makes a second attempt.
        EXPECT_EQ(errors.Count("找不到类型:Net.Client." + name + "Client"), 1);
        // A failed first use leaves no half-made client behind: connecting meets the same error
        // again.
        EXPECT_THROW(manager.Connect(), platform::Exception);
        // Destroyed at once so that the next row's manager is not a duplicate of this one.
        engine->DestroyImmediate(manager.GetSceneObject());
    }
}

// Quill makes a QuillClient on the reliable-UDP kernel; it connects over datagrams, identifies itself
// and, like every transport, follows the connect with the one zero-byte packet.
TEST_F(ClientManagerTest, QuillMakesADatagramClientThatConnectsAndSendsTheZeroBytePacket) {
    tessera::testsupport::DatagramTestPeer server;
    ClientManager& manager = AddManager([&](ClientManager& m) {
        m.protocol = TransportProtocol::Quill;
        m.port = server.Port();
        m.heartInterval = 700;
    });
    auto client = ClientOf(manager);
    ASSERT_NE(dynamic_cast<QuillClient*>(client.get()), nullptr);
    EXPECT_TRUE(client->UseMainThread);
    EXPECT_NE(client->Quill(), nullptr);
    EXPECT_EQ(client->frame(), 1);
    EXPECT_EQ(client->HeartInterval(), 700);

    engine.RunFrames(1);  // start: connect
    // The identify request passes through the same queue: wait for the link first.
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return client->Connected.load() && client->rPCModels.Count() > 0;
    }));
    client->SendDirect();
    // The identify request reaches the server first, so the predicate looks at the last record and
    // not at the first.
    EXPECT_TRUE(server.WaitFor([](const auto& records) {
        return !records.empty() && records.back().record.cmd == NetCmd::OtherCmd &&
               records.back().record.payload == std::vector<uint8_t>{0};
    }));
    EXPECT_EQ(ClientManager::UID(), 1000);
    // The server is a local of this test and dies before TearDown. Destroying the manager here
    // lets its client close while the server is still there.
    engine->DestroyImmediate(manager.GetSceneObject());

    // The base class is made by its name too (the client groups create by class name).
    auto factory = Client::ClientClassTable::Find("Net.Client.UdpClient");
    ASSERT_TRUE(factory);
    // The argument comes back as UseMainThread. The two casts together show that exactly the base
    // class was made and not the Quill one.
    auto udp = factory(true);
    EXPECT_NE(dynamic_cast<UdpClient*>(udp.get()), nullptr);
    EXPECT_EQ(dynamic_cast<QuillClient*>(udp.get()), nullptr);
    EXPECT_TRUE(udp->UseMainThread);
}

TEST_F(ClientManagerTest, LogModesRouteEachLevelToItsConsoleOutput) {
    using Level = std::optional<LogLevel>;
    // One log mode and the console level at which each kind of message must appear; an empty level
    // means it must appear nowhere. With LogAndWarning, for example, an info and a warning both
    // appear as Info and an error stays Error. The value 99 matches no mode and must behave like
    // None.
    struct Row {
        LogMode mode;
        Level info, warning, error;
    };
    const Level none;
    const std::vector<Row> rows = {
        {LogMode::None, none, none, none},
        {LogMode::Default, LogLevel::Info, LogLevel::Warning, LogLevel::Error},
        {LogMode::LogAll, LogLevel::Info, LogLevel::Info, LogLevel::Info},
        {LogMode::LogAndWarning, LogLevel::Info, LogLevel::Info, LogLevel::Error},
        {LogMode::WarnAndError, LogLevel::Info, LogLevel::Error, LogLevel::Error},
        {LogMode::OnlyError, none, none, LogLevel::Error},
        {LogMode::OnlyWarnAndError, none, LogLevel::Error, LogLevel::Error},
        {static_cast<LogMode>(99), none, none, none},
    };
    auto& console = engine.ConsoleLines();
    // Taken before any manager exists, so every row must come back to this same count once its
    // manager is gone.
    const size_t baseline = LogHandlers();
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        ClientManager& manager = AddManager([&](ClientManager& m) {
            m.logMode = row.mode;
            m.startConnect = false;
        });
        engine.RunFrames(1);
        // Drops what creation and start may have printed, so the counts below cover only the three
        // notes.
        console.Clear();
        NDebug::Log("note-i");
        NDebug::LogWarning("note-w");
        NDebug::LogError("note-e");
        // Handlers get the formatted line; the plain one may also reach the console directly.
        const std::vector<std::pair<std::string, Level>> expected = {
            {"][Log] note-i", row.info}, {"][Warning] note-w", row.warning}, {"][Error] note-e", row.error}};
        for (const auto& [fragment, level] : expected) {
            for (LogLevel at : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
                // Each message is looked for at all three outputs, nine counts a row, so one that
                // lands at a wrong level or at two levels fails. An empty optional equals no
                // level, so it expects 0 everywhere.
                EXPECT_EQ(console.Count(at, fragment), level == at ? 1u : 0u)
                    << fragment << " at level " << static_cast<int>(at);
            }
        }

        engine->Destroy(manager.GetSceneObject());
        // Destroy takes effect on a frame, so one has to run before the handlers are counted.
        engine.RunFrames(1);
        EXPECT_EQ(LogHandlers(), baseline);
        console.Clear();
        NDebug::LogWarning("after");
        EXPECT_EQ(console.Count(LogLevel::Info, "][Warning] after") +
                      console.Count(LogLevel::Warning, "][Warning] after") +
                      console.Count(LogLevel::Error, "][Warning] after"),
                  0u);
    }
}

TEST_F(ClientManagerTest, DestroyingTheManagerClosesItsClientAndUnbindsItsLogHandlers) {
    const size_t baseline = LogHandlers();
    ClientManager& manager = AddManager([&](ClientManager& m) { m.port = peer.Port(); });
    auto client = ClientOf(manager);
    engine.RunFrames(1);
    // The default mode binds one handler for each of info, warning and error, hence 3 more than
    // the baseline.
    EXPECT_EQ(LogHandlers(), baseline + 3);
    EXPECT_EQ(peer.AcceptAndIdentify(5, "u5"), 0u);
    ExpectOneZeroBytePacket(*client);

    engine->Destroy(manager.GetSceneObject());
    engine.RunFrames(1);
    // The test's own shared pointer keeps the client alive after its manager, so the closed state
    // can still be read.
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_FALSE(client->Connected.load());
    // Closing tells the peer: the last frame is a Disconnect with an empty payload.
    EXPECT_EQ(peer.ReadFrame(), Raw(NetCmd::Disconnect, {}));
    EXPECT_EQ(ClientBase::Instance(), nullptr);
    EXPECT_EQ(LogHandlers(), baseline);
    EXPECT_EQ(ClientManager::I(), nullptr);
}

TEST_F(ClientManagerTest, ASecondManagerDestroysItsOwnObjectAndLeavesTheFirstAsItWas) {
    const size_t baseline = LogHandlers();
    ClientManager& first = AddManager([](ClientManager& m) { m.startConnect = false; });
    // The duplicate gets settings whose effect would show if it were ever used: a port to connect
    // to, and LogAll, which would send warnings to the Info output.
    ClientManager& second = AddManager([&](ClientManager& m) {
        m.port = peer.Port();
        m.logMode = LogMode::LogAll;
    });
    // The reference to the second manager is dead after the next frame. The handle can still be
    // asked whether the object is alive.
    platform::Handle<platform::SceneObject> secondObject = second.GetSceneObject();
    engine.RunFrames(1);

    EXPECT_FALSE(secondObject.Alive());
    EXPECT_EQ(ClientManager::I(), &first);
    // The duplicate bound nothing and made no client; the first's console binding stands.
    EXPECT_EQ(LogHandlers(), baseline + 3);
    // No closing message was logged, so dropping the duplicate did not close a client on the way
    // out.
    EXPECT_EQ(infos.Count("客户端已关闭！"), 0);
    auto& console = engine.ConsoleLines();
    console.Clear();
    NDebug::LogWarning("still bound");
    EXPECT_EQ(console.Count(LogLevel::Warning, "][Warning] still bound"), 1u);
    EXPECT_EQ(console.Count(LogLevel::Info, "][Warning] still bound"), 0u);
}

TEST_F(ClientManagerTest, SendsAndStaticHelpersWithoutAClient) {
    EXPECT_FALSE(ClientManager::IsLocal("u1"));
    // With no manager at all, UID() raises, whereas IsLocal just answers false.
    EXPECT_THROW(ClientManager::UID(), platform::NullReferenceException);
    ClientManager& manager = AddManager([](ClientManager& m) { m.startConnect = false; });
    // Forwards need an existing client; they make none.
    manager.Send(System::NewByteArray({1}));
    manager.SendRT("Name", {});
    // The order of these three lines matters. IsLocal(0) is false while no client exists; UID()
    // then makes one, whose UID starts at 0, and the same question is now answered with true.
    EXPECT_FALSE(ClientManager::IsLocal(0));
    EXPECT_EQ(ClientManager::UID(), 0);  // the helpers make the client
    EXPECT_TRUE(ClientManager::IsLocal(0));
}

TEST_F(ClientManagerTest, AgainstTheScriptedServerAnAnswerArrivesOnceItsClockDelayHasPassed) {
    Share::Testing::RegisterRpcTestTypes();
    ScriptedTcpServer server(40);
    // The last 40 is a delay in milliseconds of clock time; the 40 given to the server above is
    // the first id it hands out.
    server.Answer(287, {platform::Boxed::From(std::string("hi"))}, 40);
    ClientManager& manager = AddManager([&](ClientManager& m) { m.port = server.Port(); });
    auto client = ClientOf(manager);
    auto chat = std::make_shared<Share::Testing::ChatTarget>();
    ClientManager::AddRpc(chat);
    engine.RunFrames(1);

    // Identified by the server (first id 40), then the zero-byte packet is its first record.
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return client->rPCModels.Count() > 0;
    }));
    EXPECT_EQ(client->UID.load(), 40);
    EXPECT_EQ(server.IdentifyRequests(), std::vector<uint32_t>{0});
    client->SendRT(NetCmd::CallRpc, uint16_t{287}, {});
    client->SendDirect();
    // The server must have the call before the clock moves. If the clock were advanced first, the
    // 40 ms would count from the later time and the answer would never fall due.
    ASSERT_TRUE(server.WaitFor([](const auto& records, const auto&) { return records.size() >= 2; }));
    const auto records = server.Records();
    EXPECT_EQ(records[0].record.marker, 'J');
    EXPECT_EQ(records[0].record.cmd, NetCmd::OtherCmd);
    EXPECT_EQ(records[0].record.payload, Bytes{0});
    EXPECT_EQ(records[1].record.marker, 'D');
    EXPECT_EQ(CallOf(records[1].record).hash, 287);

    // Not due before 40 ms of clock time.
    engine.RunFrames(5);
    EXPECT_TRUE(chat->chats.empty());
    clock->Advance(40);
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return !chat->chats.empty();
    }));
    EXPECT_EQ(chat->chats, std::vector<std::string>{"hi"});

    // Removed: the next answer finds no handler.
    LogLines warnings;
    NDebug::LogWarningHandle.Add(warnings.Handler());
    // The target was added as a shared pointer and is removed by a box that refers to the same
    // object.
    ClientManager::RemoveRpc(Share::RpcTarget::BoxRef(*chat));
    client->SendRT(NetCmd::CallRpc, uint16_t{287}, {});
    client->SendDirect();
    ASSERT_TRUE(server.WaitFor([](const auto& records, const auto&) { return records.size() >= 3; }));
    clock->Advance(40);
    const bool warned = WaitUntil([&] {
        engine.RunFrames(1);
        // An answer without a handler is reported as a warning that carries its number, which
        // shows that it arrived and was not merely late.
        return warnings.Count("Mask:287") > 0;
    });
    NDebug::LogWarningHandle.Remove(warnings.Handler());
    EXPECT_TRUE(warned);
    EXPECT_EQ(chat->chats.size(), 1u);
}

// What the awaiting side of Call(number, {7}) saw.
struct CallOutcome {
    // done says that the wait is over, completed that an answer came. After a timeout done is true
    // and completed false, and code and text keep their initial values.
    bool done = false, completed = false, onMainThread = false;
    int32_t code = 0;
    std::string text;
};

// The client and the outcome are taken by reference and used after the suspension, so both must
// outlive the returned task.
platform::Task<void> AwaitCall(ClientBase& client, uint16_t number, CallOutcome& out) {
    const auto caller = std::this_thread::get_id();
    std::vector<platform::Boxed> pars;  // built outside the co_await: GCC 12 rejects a braced list there
    pars.push_back(platform::Boxed::From(int32_t{7}));
    auto answer = co_await client.Call(number, std::move(pars));
    out.onMainThread = std::this_thread::get_id() == caller;
    out.completed = answer->IsCompleted();
    if (out.completed) {
        // The values are read in the order the server listed them, the number first and then the
        // text.
        out.code = answer->model.AsInt();
        out.text = answer->model.AsString();
    }
    // Set last, so a test that sees done can rely on the other fields.
    out.done = true;
}

// The game's request road over TCP: the awaiting coroutine resumes on the main thread once the answer
// under the request's number is in, and a request nobody answers ends uncompleted at its deadline.
TEST_F(ClientManagerTest, ACallOverTcpResumesOnTheMainThreadWithTheAnswerOrEndsAtItsDeadline) {
    ScriptedTcpServer server(50);
    // Only 311 has an answer. 312 is left unscripted so that its request runs into the deadline.
    server.Answer(311, {platform::Boxed::From(int32_t{5}), platform::Boxed::From(std::string("ok"))}, 40);
    ClientManager& manager = AddManager([&](ClientManager& m) { m.port = server.Port(); });
    auto client = ClientOf(manager);
    ASSERT_TRUE(WaitUntil([&] {  // connected, and the zero-byte packet queued
        engine.RunFrames(1);
        return client->rPCModels.Count() > 0;
    }));

    // Declared before the tasks, so the tasks that write to them are destroyed first.
    CallOutcome answered, silent;
    auto first = AwaitCall(*client, 311, answered);
    auto second = AwaitCall(*client, 312, silent);
    client->SendDirect();
    // Three records are the zero-byte packet and the two calls.
    ASSERT_TRUE(server.WaitFor([](const auto& records, const auto&) { return records.size() >= 3; }));

    engine.RunFrames(3);
    EXPECT_FALSE(answered.done);  // the server holds its answer for 40 ms of clock time
    clock->Advance(40);
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return answered.done;
    }));
    EXPECT_TRUE(answered.completed);
    EXPECT_TRUE(answered.onMainThread);
    EXPECT_EQ(answered.code, 5);
    EXPECT_EQ(answered.text, "ok");

    EXPECT_FALSE(silent.done);
    // The clock has moved 40 ms since the calls, so this makes 40 + 4959 = 4999 and the request is
    // still open. The single millisecond below reaches 5000 and ends it.
    clock->Advance(4959);  // 1 ms before the 5000 ms deadline of the second request
    engine.RunFrames(1);
    EXPECT_FALSE(silent.done);
    clock->Advance(1);
    engine.RunFrames(1);
    EXPECT_TRUE(silent.done);
    EXPECT_FALSE(silent.completed);
}

}  // namespace
}  // namespace Net::Client::Testing
