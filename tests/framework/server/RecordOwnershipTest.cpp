// One owner for each client record: several threads and hooks act on one record at once, and the
// record's receive state, its removal and its login stay consistent. Each case runs against one
// fixture, a server whose raw-delivery and scene hooks a case makes slow (held at a gate) or
// re-entrant (removing, moving, logging in from inside).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/NetScene.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpSocketPair.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

// A gate a hook waits at (bounded) until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

struct HookPlayer : NetPlayer {
    std::function<void()> onUpdate;
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
};
using HookScene = NetScene<HookPlayer>;

class OwnershipServer : public TestTransportServer<HookPlayer, HookScene> {
public:
    explicit OwnershipServer(int32_t groups) : TestTransportServer(groups) {}
    // Fails the first Start when asked to, after the hooks are in place.
    void CreateServerSocket(uint16_t) override {
        if (std::exchange(failSocketOnce, false)) throw std::runtime_error("port taken");
    }
    bool failSocketOnce = false;
};

class RecordOwnershipTest : public ::testing::Test {
protected:
    using PlayerPtr = ServerCore::PlayerPtr;

    void StartWithThreads() {
        server.Start(0);
        started = true;
    }
    void TearDown() override {
        if (started) server.Close();
    }

    // One datagram of these records from the client, as its receive thread would handle it.
    void From(const PlayerPtr& client, const Bytes& records) {
        auto segment = Received(Datagram(records));
        server.DataCRCHandle(client, *segment, false);
        System::BufferPool::Push(segment);
    }
    // Queued for the client's receive thread.
    void Queue(const PlayerPtr& client, const Bytes& records) {
        server.ReceiveProcessed(client->RemotePoint, Received(Datagram(records)), false);
    }
    std::shared_ptr<HookPlayer> Typed(const PlayerPtr& client) {
        return std::static_pointer_cast<HookPlayer>(client);
    }
    int32_t InMainScene() { return server.Scenes[server.MainSceneName()]->Count(); }

    OwnershipServer server{2};
    bool started = false;
    LogCapture log;
};

// A record that changes receive group in the middle of a read is taken by the new group's thread only
// once the old one is done: its records are handled one at a time and in order.
TEST_F(RecordOwnershipTest, ARecordChangingGroupMidReadIsReadByOneThreadInOrder) {
    StartWithThreads();
    const auto groups = server.ThreadGroups();
    ASSERT_EQ(groups.size(), 2u);
    const PlayerPtr client = server.Arrive(7600);
    ASSERT_EQ(client->Group.load(), groups[0]);
    server.LoginHandler(client);

    Gate gate;
    std::promise<void> entered;
    std::mutex seenMutex;
    std::vector<uint8_t> seen;
    std::atomic<int> inside{0}, most{0};
    server.OnRevdBufferHandle.Add([&](const PlayerPtr&, const Share::RPCModel& model) {
        most.store(std::max(most.load(), inside.fetch_add(1) + 1));
        const uint8_t tag = (*model.buffer)[model.index];
        if (tag == 1) {
            // The slow first record moves the client to the other group, as a scene with its own does.
            client->Group.store(groups[1]);
            entered.set_value();
            gate.Wait();
        }
        {
            std::lock_guard lock(seenMutex);
            seen.push_back(tag);
        }
        inside.fetch_sub(1);
    });
    Queue(client, Raw(NetCmd::OtherCmd, {1}));
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    Queue(client, Raw(NetCmd::OtherCmd, {2}));
    // The new group's thread passes over the record several times while the old one still reads it.
    const int32_t passes = server.traffic.revdLoopNum.load();
    ASSERT_TRUE(Eventually([&] { return server.traffic.revdLoopNum.load() >= passes + 20; }));
    {
        std::lock_guard lock(seenMutex);
        EXPECT_TRUE(seen.empty());
    }
    gate.Open();
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(seenMutex);
        return seen.size() == 2;
    }));
    EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(most.load(), 1);
}

// A removal ends the frame it came in: the records after it act for nobody.
TEST_F(RecordOwnershipTest, RecordsAfterARemovalInTheSameFrameAreNotHandled) {
    server.AddDefaultScene();
    const PlayerPtr client = server.Arrive(7601);
    const int32_t uid = client->UserID.load();
    From(client, Concat({Raw(NetCmd::Disconnect, {}), Raw(NetCmd::OtherCmd, {1})}));
    EXPECT_TRUE(client->isDispose.load());
    EXPECT_FALSE(client->Login.load());
    EXPECT_EQ(server.Players.Count(), 0u);
    EXPECT_EQ(InMainScene(), 0);
    EXPECT_FALSE(server.UIDClients.ContainsKey(uid));
    // The next connection gets the freed user id and is the only one under it.
    const PlayerPtr next = server.Arrive(7602);
    EXPECT_EQ(next->UserID.load(), uid);
    From(next, Raw(NetCmd::OtherCmd, {1}));
    EXPECT_EQ(server.Players.Count(), 1u);
    EXPECT_EQ(server.Players[std::to_string(uid)], next);
}

// A removal from another thread leaves the receive state to the thread reading the record, which
// frees it when it is done; with nobody reading, the removal frees it at once.
TEST_F(RecordOwnershipTest, ARemovalFreesTheReceiveStateOnlyOnceTheReaderIsDone) {
    const PlayerPtr reading = server.Arrive(7603);
    const PlayerPtr idle = server.Arrive(7604);
    const Bytes partial = TcpFrame(Raw(NetCmd::OtherCmd, Bytes(100, 7)));
    for (const PlayerPtr& client : {reading, idle}) {
        auto segment = Received(Bytes(partial.begin(), partial.begin() + 50));
        server.ResolveBuffer(client, segment);
        System::BufferPool::Push(segment);
    }
    EXPECT_EQ(server.HeldBytes(), 100);

    ASSERT_TRUE(reading->TryTakeReceiveTurn());
    std::thread([&] { server.RemoveClient(reading); }).join();
    EXPECT_TRUE(reading->isDispose.load());
    EXPECT_NE(reading->stackStream, nullptr);
    EXPECT_EQ(reading->stack, 1);
    reading->LeaveReceiveTurn();
    EXPECT_EQ(reading->stackStream, nullptr);
    EXPECT_EQ(reading->stack, 0);
    EXPECT_EQ(server.HeldBytes(), 50);

    server.RemoveClient(idle);
    EXPECT_EQ(idle->stackStream, nullptr);
    EXPECT_EQ(server.HeldBytes(), 0);
}

// Two scene ticks whose players' OnUpdate move players into the other scene at the same moment: each
// tick holds its own scene's lock, and neither waits for the other's.
TEST_F(RecordOwnershipTest, TicksMovingPlayersBetweenTwoScenesInOppositeDirectionsBothFinish) {
    const auto a = server.CreateScene("A");
    const auto b = server.CreateScene("B");
    const auto inA = Typed(server.Arrive(7605));
    const auto inB = Typed(server.Arrive(7606));
    server.SwitchScene(inA, a);
    server.SwitchScene(inB, b);
    std::latch bothTicking(2);
    const auto meetThenMove = [&](const PlayerPtr& mover, const ServerCore::ScenePtr& into) {
        return [&, mover, into] {
            bothTicking.count_down();
            Eventually([&] { return bothTicking.try_wait(); });
            server.SwitchScene(mover, into);
        };
    };
    inA->onUpdate = meetThenMove(inB, a);
    inB->onUpdate = meetThenMove(inA, b);
    auto step = std::async(std::launch::async, [&] { server.UpdateScenes(); });
    ASSERT_EQ(step.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the ticks deadlocked";
    inA->onUpdate = nullptr;
    inB->onUpdate = nullptr;
    EXPECT_EQ(inA->Scene(), b);
    EXPECT_EQ(inB->Scene(), a);
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(b->Count(), 1);
}

// A Start that failed and is tried again installs the server's own hooks once.
TEST_F(RecordOwnershipTest, AFailedStartAndItsRetryInstallTheServersHooksOnce) {
    server.failSocketOnce = true;
    EXPECT_THROW(server.Start(0), std::exception);
    StartWithThreads();
    server.Arrive(7607);
    EXPECT_EQ(log.Count("连接服务器!"), 1);
}

// Of two logins under one player id, the later one holds the id; the other is signed out by its own
// reader once that reader is done with it, and never stays logged in beside it.
TEST_F(RecordOwnershipTest, TwoLoginsUnderOnePlayerIdLeaveOneLoggedIn) {
    server.AddDefaultScene();
    const PlayerPtr first = server.Arrive(7608);
    const PlayerPtr second = server.Arrive(7609);
    first->SetPlayerID("hero");
    second->SetPlayerID("hero");
    server.LoginHandler(first);
    ASSERT_TRUE(first->TryTakeReceiveTurn());
    std::thread([&] { server.LoginHandler(second); }).join();
    EXPECT_EQ(server.Players["hero"], second);
    EXPECT_TRUE(first->Login.load()) << "signed out under its reader's feet";
    first->LeaveReceiveTurn();
    EXPECT_FALSE(first->Login.load());
    EXPECT_TRUE(second->Login.load());
    EXPECT_EQ(InMainScene(), 1);

    // At the same moment on two threads, round after round.
    for (int round = 0; round < 200; ++round) {
        const std::string id = "racer" + std::to_string(round);
        const PlayerPtr one = server.Arrive(static_cast<uint16_t>(8000 + 2 * round));
        const PlayerPtr two = server.Arrive(static_cast<uint16_t>(8001 + 2 * round));
        one->SetPlayerID(id);
        two->SetPlayerID(id);
        // Each login as its record's receive thread makes it, under the record's receive turn.
        const auto login = [&](const PlayerPtr& client) {
            ASSERT_TRUE(client->TryTakeReceiveTurn());
            server.LoginHandler(client);
            client->LeaveReceiveTurn();
        };
        std::latch go(2);
        std::thread left([&] {
            go.arrive_and_wait();
            login(one);
        });
        go.arrive_and_wait();
        login(two);
        left.join();
        ASSERT_NE(one->Login.load(), two->Login.load()) << "round " << round;
        EXPECT_EQ(server.Players[id], one->Login.load() ? one : two);
        EXPECT_EQ(InMainScene(), round + 2) << "round " << round;
    }
}

}  // namespace
}  // namespace Net::Server::Testing
