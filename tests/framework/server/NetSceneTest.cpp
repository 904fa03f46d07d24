// The server scene: join and leave with their hook order and membership tokens, moves between scenes,
// bulk moves from another scene's list, and the operations a scene collects.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/server/DefaultScene.h"
#include "framework/server/NetScene.h"
#include "framework/server/ThreadGroup.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using Strings = std::vector<std::string>;

// Players and scenes made here write to one shared log, so the order of hooks across different
// objects can be read from a single list.
class NetSceneTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingPlayer> NewPlayer(const std::string& tag) {
        return std::make_shared<RecordingPlayer>(log, tag);
    }
    std::shared_ptr<RecordingScene> NewScene(const std::string& name) {
        return std::make_shared<RecordingScene>(log, name);
    }
    std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
};

TEST_F(NetSceneTest, JoinRunsTheSceneHookThenThePlayersAndSetsTheMembership) {
    auto a = NewScene("A");
    auto p = NewPlayer("p");
    EXPECT_EQ(p->SceneHash.load(), 0);  // never in a scene

    a->AddPlayer(p);
    // The scene's hook comes before the player's own.
    EXPECT_EQ(log->events, (Strings{"A.OnEnter(p)", "p.enter"}));
    EXPECT_EQ(p->SceneHash.load(), a->hash());
    EXPECT_EQ(p->SceneName(), "A");
    EXPECT_EQ(p->Scene(), a);
    EXPECT_EQ(a->Count(), 1);

    log->events.clear();
    // Joining the same scene again must neither run the hooks nor count the player twice.
    a->AddPlayer(p);  // already here: nothing
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(a->Count(), 1);
}

TEST_F(NetSceneTest, LeaveRunsItsHooksAndClearsTheMembership) {
    auto a = NewScene("A");
    auto p = NewPlayer("p");
    auto stranger = NewPlayer("s");
    a->AddPlayer(p);
    log->events.clear();

    // Leaving is decided by membership: for a player who is not in the scene, not even the first
    // hook runs.
    a->Remove(stranger);  // not a member: nothing
    EXPECT_TRUE(log->events.empty());

    a->Remove(p);
    // The scene's two exit hooks run before the player's.
    EXPECT_EQ(log->events, (Strings{"A.OnBeginExit(p)", "A.OnExit(p)", "p.exit"}));
    // -1 marks a player who has left, as distinct from the 0 of one who was never in a scene.
    EXPECT_EQ(p->SceneHash.load(), -1);
    EXPECT_EQ(p->SceneName(), "");
    EXPECT_EQ(p->Scene(), nullptr);
    EXPECT_EQ(a->Count(), 0);
}

TEST_F(NetSceneTest, JoiningAnotherSceneLeavesTheFirstWithItsHooksFirst) {
    auto a = NewScene("A");
    auto b = NewScene("B");
    auto p = NewPlayer("p");
    a->AddPlayer(p);
    log->events.clear();

    b->AddPlayer(p);
    // The old scene is left completely before the new one is entered, so at no point do the hooks
    // show the player in both.
    EXPECT_EQ(log->events, (Strings{"A.OnBeginExit(p)", "A.OnExit(p)", "p.exit", "B.OnEnter(p)", "p.enter"}));
    EXPECT_EQ(p->SceneHash.load(), b->hash());
    EXPECT_EQ(p->SceneName(), "B");
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(b->Count(), 1);
}

TEST_F(NetSceneTest, AddPlayersFromAnotherScenesOwnListMovesEveryPlayer) {
    auto a = NewScene("A");
    auto b = NewScene("B");
    std::vector<std::shared_ptr<RecordingPlayer>> players;
    for (const char* tag : {"p1", "p2", "p3", "p4", "p5"}) {
        players.push_back(NewPlayer(tag));
        a->AddPlayer(players.back());
    }

    // The argument is the first scene's own list, and each join takes a player out of it. A plain
    // index loop over it would skip: once p1 has gone, p2 moves to index 0 and index 1 is already
    // p3. The counts of 0 and 5 show that nobody is left behind.
    b->AddPlayers(a->Players);  // the list shrinks as its players leave
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(b->Count(), 5);
    for (const auto& p : players) EXPECT_EQ(p->SceneHash.load(), b->hash()) << p->tag;
}

TEST_F(NetSceneTest, RemoveAllEmptiesTheSceneAndEveryFormerMemberIsOutside) {
    auto a = NewScene("A");
    auto p = NewPlayer("p");
    auto q = NewPlayer("q");
    a->AddPlayer(p);
    a->AddPlayer(q);

    // Former members must end up in the same state as after a single Remove, with no scene, no
    // name and the token -1.
    a->RemoveAll();
    EXPECT_EQ(a->Count(), 0);
    for (const auto& player : {p, q}) {
        EXPECT_EQ(player->Scene(), nullptr);
        EXPECT_EQ(player->SceneName(), "");
        EXPECT_EQ(player->SceneHash.load(), -1);
    }
}

TEST_F(NetSceneTest, EveryScenesTokenIsItsOwnWhateverTheConstructor) {
    auto p = NewPlayer("p");
    // New takes the player along with the capacity, and the player is already a member when it
    // returns, as the checks further down show.
    auto built = RecordingScene::New<RecordingScene>(p, 10);
    std::vector<std::shared_ptr<RecordingScene>> scenes{std::make_shared<RecordingScene>(),
                                                        std::make_shared<RecordingScene>(7), built};
    std::set<int32_t> tokens;
    for (const auto& scene : scenes) {
        // 0 and -1 are the tokens of players outside a scene. A scene that had either would seem
        // to contain them.
        EXPECT_NE(scene->hash(), 0);
        EXPECT_NE(scene->hash(), -1);
        tokens.insert(scene->hash());
    }
    // A set drops duplicates, so equal sizes mean that the three tokens differ.
    EXPECT_EQ(tokens.size(), scenes.size());

    EXPECT_EQ(built->Capacity, 10);
    EXPECT_EQ(p->SceneHash.load(), built->hash());
    // A member of one scene is no member of another: removing it there does nothing.
    scenes[0]->Remove(p);
    EXPECT_EQ(p->SceneHash.load(), built->hash());
    EXPECT_EQ(built->Count(), 1);
}

TEST_F(NetSceneTest, CapacityOnlyDecidesIsFull) {
    auto unplanned = std::make_shared<RecordingScene>();
    // With a capacity of 0, no players are already enough to be full.
    EXPECT_TRUE(unplanned->IsFull());  // capacity 0
    unplanned->AddPlayer(NewPlayer("p"));
    EXPECT_EQ(unplanned->Count(), 1);  // a full scene still takes players

    // With a capacity of 2, one player leaves room and the second makes the scene full. Since
    // joining does not check this, a caller who wants a limit must ask IsFull first.
    auto planned = std::make_shared<RecordingScene>(2);
    planned->AddPlayer(NewPlayer("q"));
    EXPECT_FALSE(planned->IsFull());
    planned->AddPlayer(NewPlayer("r"));
    EXPECT_TRUE(planned->IsFull());
}

TEST_F(NetSceneTest, AnOperationBatchIsAppendedInOrderAndItsFrameIsNotKept) {
    auto a = NewScene("A");
    auto p = NewPlayer("p");
    a->AddOperation(Share::Operation(100, 1));
    a->OnOperationSync(p, Share::OperationList(77, {Share::Operation(101, 2), Share::Operation(102, 3)}));
    // One operation added singly and two from the batch make 3.
    EXPECT_EQ(a->OperationCount(), 3);
    // The batch carried frame 77, yet the scene's own frame stays at 0.
    EXPECT_EQ(a->frame, 0u);
    // The player sent operations without joining, so the numbers before "opts" stay at 0.
    EXPECT_EQ(a->ToString(), "A:0/0 opts:3");
    a->RemoveOperations();
    EXPECT_EQ(a->OperationCount(), 0);
}

TEST_F(NetSceneTest, ACallOperationNeedsTheEncoderOfARegisteredScene) {
    auto a = NewScene("A");
    // Without an encoder, the call cannot be turned into the bytes an operation carries, so it is
    // refused by exception.
    EXPECT_THROW(a->AddOperation("Move", {}), platform::InvalidOperationException);
    // A stand-alone encoder that returns the bytes of the function's name is enough here; no
    // server is involved.
    a->onSerializeRpc = [](const Share::RPCModel& call) {
        return System::NewByteArray(std::vector<uint8_t>(call.func.begin(), call.func.end()));
    };
    a->AddOperation("Move", {});
    // 1 and not 2: the attempt that threw added nothing.
    EXPECT_EQ(a->OperationCount(), 1);
}

TEST_F(NetSceneTest, ASceneWithAReceiveGroupHandsItToItsPlayers) {
    auto a = NewScene("A");
    // Set before the player joins, because the group is handed over during the join.
    a->Group = std::make_shared<ThreadGroup>(3);
    auto p = NewPlayer("p");
    a->AddPlayer(p);
    EXPECT_EQ(p->Group.load(), a->Group);
    NewScene("B")->AddPlayer(p);  // a scene without a group leaves the player's own
    EXPECT_EQ(p->Group.load(), a->Group);
}

TEST_F(NetSceneTest, TheDefaultSceneRelaysReliably) {
    // Fresh objects are asked, so these are the values the constructors leave, before any
    // registration or join.
    EXPECT_TRUE(DefaultScene().SendOperationReliable);
    EXPECT_FALSE(RecordingScene().SendOperationReliable);
    EXPECT_EQ(DefaultScene().Split, 500);
}

}  // namespace
}  // namespace Net::Server::Testing
