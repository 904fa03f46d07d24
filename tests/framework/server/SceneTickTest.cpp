// The scene's tick: per-player hooks first, then the pending operations cut into packets of at most
// Split operations, all with the tick's one frame number; nothing at all without players.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/IServerSendHandle.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

// One packet as the scene handed it over: the batch as encoded and where it went.
struct Packet {
    // Copied from the operation list at encoding time, so packets cut from one tick can be
    // compared by number.
    uint32_t frame = 0;
    // Identities in list order. The fixture numbers its operations from 0 upward, so a lost,
    // repeated or reordered operation shows up here.
    std::vector<int32_t> identities;
    size_t receivers = 0;
    bool reliable = false;
    uint8_t cmd = 0;
};

// The scene's encoder writes nothing of its own; it remembers each batch so the send handle can file it.
class PacketLog : public IServerSendHandle<RecordingPlayer> {
public:
    // Completes the batch the encoder left in pending and files a copy. This relies on each send
    // directly following its own encode: a second send without one would file the same frame and
    // identities again.
    void Multicast(std::span<const std::shared_ptr<RecordingPlayer>> clients, bool reliable, uint8_t cmd,
                   const System::ByteArray&, bool kernel, bool serialize) override {
        EXPECT_FALSE(kernel);
        EXPECT_FALSE(serialize);
        pending.receivers = clients.size();
        pending.reliable = reliable;
        pending.cmd = cmd;
        packets.push_back(pending);
    }
    // This call has no reliable flag and a single recipient, so both values are filled in as
    // constants to make its packets comparable with those from Multicast.
    void SendRT(const std::shared_ptr<RecordingPlayer>&, uint8_t cmd, const System::ByteArray&, bool,
                bool) override {
        pending.receivers = 1;
        pending.reliable = true;
        pending.cmd = cmd;
        packets.push_back(pending);
    }
    // The returned function captures this log by pointer, so it must not be called once the log is
    // gone.
    NetSceneBase::SerializeOpt Encoder() {
        return [this](const Share::OperationList& list) {
            // Replaces the whole batch, so no identities carry over from the packet before.
            pending = Packet{list.frame, {}, 0, false, 0};
            for (const auto& op : list.operations) pending.identities.push_back(op.identity);
            // One placeholder byte is enough, because both send overrides ignore the payload and
            // file what was noted here.
            return System::NewByteArray(std::vector<uint8_t>{1});
        };
    }

    std::vector<Packet> packets;

private:
    Packet pending;
};

class SceneTickTest : public ::testing::Test {
protected:
    void SetUp() override { scene->onSerializeOpt = sent.Encoder(); }
    void AddOperations(int32_t count) {
        // The counter runs on across calls, so identities stay unique and rising within a test
        // even when operations are added in several rounds.
        for (int32_t i = 0; i < count; ++i) scene->AddOperation(Share::Operation(100, next++));
    }
    void Tick() { scene->UpdateLock(sent, Share::NetCmd::OperationSync); }

    // Declared before the scene, whose initializer uses it; members are initialized in declaration
    // order.
    std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
    std::shared_ptr<RecordingScene> scene = std::make_shared<RecordingScene>(log, "S");
    PacketLog sent;
    int32_t next = 0;
};

TEST_F(SceneTickTest, ManyOperationsLeaveInSplitSizedPacketsWithOneFrameNumberInArrivalOrder) {
    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "p"));
    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "q"));
    AddOperations(1234);
    Tick();

    ASSERT_EQ(sent.packets.size(), 3u);
    // Split is left at its default here: 1234 operations make two full packets of 500 and a rest
    // of 234.
    const std::vector<size_t> sizes{500, 500, 234};
    // Runs on across the packets, so the order is checked over the cuts as well as inside each
    // packet.
    int32_t expected = 0;
    for (size_t i = 0; i < 3; ++i) {
        const Packet& packet = sent.packets[i];
        EXPECT_EQ(packet.identities.size(), sizes[i]);
        EXPECT_EQ(packet.frame, 1u);
        EXPECT_EQ(packet.receivers, 2u);
        EXPECT_EQ(packet.cmd, Share::NetCmd::OperationSync);
        EXPECT_FALSE(packet.reliable);
        for (int32_t id : packet.identities) EXPECT_EQ(id, expected++);
    }
    EXPECT_EQ(scene->OperationCount(), 0);
}

TEST_F(SceneTickTest, PacketCountsAroundSplit) {
    struct Case {
        int32_t split;
        int32_t operations;
        std::vector<size_t> sizes;
    };
    // An exact multiple leaves no empty packet behind (500 gives one), while one operation more
    // opens a second packet holding just that one.
    const std::vector<Case> cases{
        {500, 500, {500}}, {500, 501, {500, 1}}, {500, 1, {1}}, {1, 3, {1, 1, 1}}, {2, 5, {2, 2, 1}}};
    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "p"));
    for (const Case& c : cases) {
        // One scene serves all cases, so each tick must drain its operations; leftovers would add
        // to the sizes of the next case.
        sent.packets.clear();
        scene->Split = c.split;
        AddOperations(c.operations);
        Tick();
        std::vector<size_t> sizes;
        for (const Packet& packet : sent.packets) sizes.push_back(packet.identities.size());
        EXPECT_EQ(sizes, c.sizes) << "split " << c.split << ", " << c.operations << " operations";
    }
}

TEST_F(SceneTickTest, WithoutPlayersNothingIsSentAndTheOperationsWait) {
    AddOperations(3);
    Tick();
    EXPECT_TRUE(sent.packets.empty());
    EXPECT_EQ(scene->frame, 0u);
    EXPECT_EQ(scene->OperationCount(), 3);

    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "p"));
    Tick();
    ASSERT_EQ(sent.packets.size(), 1u);
    EXPECT_EQ(sent.packets[0].identities, (std::vector<int32_t>{0, 1, 2}));
    // The idle tick used up no frame number: the first tick that sends is frame 1.
    EXPECT_EQ(sent.packets[0].frame, 1u);
}

TEST_F(SceneTickTest, TheFrameMovesOncePerTickThatSendsAndPlayersUpdateFirst) {
    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "p"));
    // Drops anything logged while the player joined, so the comparison below sees the tick alone.
    log->events.clear();
    Tick();  // no operations: the players tick, nothing is sent, the frame stays
    EXPECT_EQ(log->events, std::vector<std::string>{"p.update"});
    EXPECT_EQ(scene->frame, 0u);

    // 600 operations exceed one packet, so this tick sends two that share frame 1; the single
    // operation added afterwards goes out as frame 2.
    AddOperations(600);
    Tick();
    AddOperations(1);
    Tick();
    ASSERT_EQ(sent.packets.size(), 3u);
    EXPECT_EQ(sent.packets[0].frame, 1u);
    EXPECT_EQ(sent.packets[1].frame, 1u);
    EXPECT_EQ(sent.packets[2].frame, 2u);
}

TEST_F(SceneTickTest, ReliableScenesUseTheReliableQueueAndOnePlayerGetsItsOwnBatch) {
    auto p = std::make_shared<RecordingPlayer>(log, "p");
    scene->AddPlayer(p);
    scene->SendOperationReliable = true;
    AddOperations(2);
    Tick();
    ASSERT_EQ(sent.packets.size(), 1u);
    EXPECT_TRUE(sent.packets[0].reliable);

    System::FastList<Share::Operation> own{Share::Operation(100, 42), Share::Operation(100, 43)};
    // Called directly with a count of 1 on a list of two: the first operation, 42, is sent and
    // taken off the list, and 43 stays.
    scene->OnPacket(sent, Share::NetCmd::OperationSync, 1, p, own);
    ASSERT_EQ(sent.packets.size(), 2u);
    EXPECT_EQ(sent.packets[1].identities, std::vector<int32_t>{42});
    EXPECT_EQ(sent.packets[1].receivers, 1u);
    EXPECT_EQ(own.Count(), 1);
}

TEST_F(SceneTickTest, AnUnregisteredSceneCannotSendItsOperations) {
    // Takes away the encoder that SetUp installed.
    scene->onSerializeOpt = nullptr;
    scene->AddPlayer(std::make_shared<RecordingPlayer>(log, "p"));
    AddOperations(1);
    EXPECT_THROW(Tick(), platform::InvalidOperationException);
    EXPECT_EQ(scene->OperationCount(), 1);      // nothing was taken
    EXPECT_TRUE(scene->SyncRoot().try_lock());  // and the lock was released
    // The successful try_lock above took the lock, so it is given back before the scene is
    // destroyed.
    scene->SyncRoot().unlock();
}

}  // namespace
}  // namespace Net::Server::Testing
