// The player record: its fresh state and text form, disposal once only, dispatch through its own RPC
// tables, the warnings of calls nobody handles, and the receive group it answers for.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/client/rpc/RPCFun.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/ThreadGroup.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using platform::Boxed;
using Share::RPCModel;

// Keeps the values in the order of the calls, so a test sees both how often the handler ran and
// with what.
struct Greeter {
    std::vector<int32_t> heard;
    void OnGreet(int32_t value) { heard.push_back(value); }
};

// The type registry is shared by the whole process, while the suite's setup runs again when the
// tests are repeated; the once-flag keeps the registration to a single time. NetPlayer is
// registered first, then the handler type with its Rpc attribute, by which AddRpc finds OnGreet.
void RegisterGreeter() {
    static std::once_flag once;
    std::call_once(once, [] {
        NetPlayer::RegisterType();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("ServerTests");
        platform::TypeBuilder<Greeter>::Class(module, "ServerTests.Greeter")
            .Method(PLATFORM_MEMBER(Greeter, OnGreet))
            .Attribute(Share::Rpc())
            .Done();
    });
}

class NetPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGreeter(); }
    std::shared_ptr<NetPlayer> player = std::make_shared<NetPlayer>();
};

TEST_F(NetPlayerTest, AFreshRecordIsOutsideEverythingAndPrintsItsFields) {
    // 0 stands for "never in a scene"; a player who has left one has -1 instead.
    EXPECT_EQ(player->SceneHash.load(), 0);
    EXPECT_EQ(player->SceneName(), "");
    EXPECT_EQ(player->PlayerID(), "");
    EXPECT_EQ(player->QueueUpNo.load(), 0);
    EXPECT_FALSE(player->IsQueueUp());
    EXPECT_FALSE(player->Login.load());
    player->UserID = 10000;
    // The empty player ID and scene name leave nothing after their colons, and the login state
    // prints with a capital letter.
    EXPECT_EQ(player->ToString(), "玩家ID: 用户ID:10000 场景ID: 登录:False");
    player->SetPlayerID("hero");
    player->Login = true;
    EXPECT_EQ(player->ToString(), "玩家ID:hero 用户ID:10000 场景ID: 登录:True");
}

// Counts its disposals: the override runs once even when called twice.
struct CountingPlayer : NetPlayer {
    int disposals = 0;
    void Dispose() override {
        // Has to look at the flag before the base call, which sets it. The first call finds it
        // clear and counts 1; the second finds it set and adds nothing.
        if (!isDispose.load()) ++disposals;
        NetPlayer::Dispose();
    }
};

TEST_F(NetPlayerTest, DisposingTwiceDisposesOnceAndDropsThePendingSends) {
    auto counting = std::make_shared<CountingPlayer>();
    // One pending call in each queue, so that forgetting to clear either of them would be noticed.
    counting->tcpRPCModels.Enqueue(RPCModel(12, System::NewByteArray({1})));
    counting->udpRPCModels.Enqueue(RPCModel(12, System::NewByteArray({2})));
    counting->stackStream = std::make_shared<std::vector<uint8_t>>(16);
    counting->stack = 2;
    // Given values other than the fresh ones, so that the resets checked below can be told from
    // fields nobody touched.
    counting->heart = 3;
    counting->Login = true;

    counting->Dispose();
    counting->Dispose();
    EXPECT_EQ(counting->disposals, 1);
    EXPECT_TRUE(counting->isDispose.load());
    EXPECT_TRUE(counting->CloseSend.load());
    EXPECT_TRUE(counting->CloseReceive.load());
    EXPECT_EQ(counting->tcpRPCModels.Count(), 0);
    EXPECT_EQ(counting->udpRPCModels.Count(), 0);
    // The receive state is the receive turn's holder's to free (the server does it at removal).
    EXPECT_NE(counting->stackStream, nullptr);
    EXPECT_EQ(counting->heart.load(), 0);
    EXPECT_FALSE(counting->Login.load());
}

TEST_F(NetPlayerTest, CallsNobodyHandlesAreWarnedAboutWithThePlayerFirst) {
    player->UserID = 10000;
    {
        // The player's RPC tables are changed under its RpcSyncRoot, so the lock is taken before
        // the body is put in.
        std::lock_guard lock(player->RpcSyncRoot());
        Helper::RpcHelper::BodyOf(*player, 0, "Empty");  // a body without handlers
    }
    // Three ways to find no handler: an unknown hash, an unknown name, and a name that has a body
    // with nobody in it. Each has its own warning.
    const RPCModel byHash(Share::NetCmd::CallRpc, "", {}, true, false, 7);
    const RPCModel byName(Share::NetCmd::CallRpc, "Missing", {}, true, false, 0);
    const RPCModel empty(Share::NetCmd::CallRpc, "Empty", {}, true, false, 0);
    // Built after the user ID is set, since the ID is part of the player's text and so of the
    // expected warning.
    const std::string who = player->ToString() + " ";
    struct Case {
        const RPCModel* call;
        std::string warning;
    };
    // The first two warnings name just the hash or the method, while the one for the empty body
    // carries the text of the whole call.
    const std::vector<Case> cases{
        {&byHash, who + "[mask:7]的远程方法未被收集!请定义[Rpc(hash = 7)] void xx方法和参数, "
                        "并使用client.AddRpc方法收集rpc方法!"},
        {&byName, who + "Missing的远程方法未被收集!请定义[Rpc]void Missing方法和参数, "
                        "并使用client.AddRpc方法收集rpc方法!"},
        {&empty, who + empty.ToString() +
                     "的远程方法未被收集!请定义[Rpc]void xx方法和参数, "
                     "并使用client.AddRpc方法收集rpc方法!"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that exactly one line can be demanded of each call.
        LogCapture logs;
        player->OnRpcExecute(*c.call);
        const auto lines = logs.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.warning;
        // Searched for within the line, which may hold more than the level and the message.
        EXPECT_NE(lines[0].find("[Warning] " + c.warning), std::string::npos) << lines[0];
    }
    LogCapture quiet;
    player->OnRpcExecute(RPCModel(Share::NetCmd::CallRpc, "", {}, true, false, 0));  // neither hash nor name
    // The same call that was warned about above stays silent when RpcLog is given 3.
    player->RpcLog(3, player.get(), byHash);
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(NetPlayerTest, EveryHandlerOfAMethodRunsAtOnceWithTheCallsParameters) {
    auto first = std::make_shared<Greeter>();
    auto second = std::make_shared<Greeter>();
    player->AddRpc(Share::RpcTarget::Of(first), false);
    player->AddRpc(Share::RpcTarget::Of(second), false);
    // Called by name with hash 0. Both objects registered a handler under that name, and one call
    // must reach the two of them.
    player->OnRpcExecute(
        RPCModel(Share::NetCmd::EntityRpc, "OnGreet", {Boxed::From(int32_t{5})}, true, false, 0));
    EXPECT_EQ(first->heard, std::vector<int32_t>{5});
    EXPECT_EQ(second->heard, std::vector<int32_t>{5});

    // Removal goes by the object, not by the method name: the second greeter stays registered
    // under the same name and goes on to hear 6.
    player->RemoveRpc(Share::RpcTarget::Of(first).object);
    player->OnRpcExecute(
        RPCModel(Share::NetCmd::EntityRpc, "OnGreet", {Boxed::From(int32_t{6})}, true, false, 0));
    EXPECT_EQ(first->heard, std::vector<int32_t>{5});
    EXPECT_EQ(second->heard, (std::vector<int32_t>{5, 6}));
}

TEST_F(NetPlayerTest, TheRemoteAddressIsWrittenOnceAsFamilyPortAndAddress) {
    // The two bytes of the port differ, so a swapped order would show: 0x1234 is 4660, the number
    // expected in the text form.
    player->RemotePoint = EndPoint(asio::ip::make_address("127.0.0.1"), 0x1234);
    // The family 2 has its low byte first (2, 0), while the port has its high byte first (0x12,
    // 0x34), followed by the four address bytes in the order they are read.
    EXPECT_EQ(player->RemoteAddressBuffer(), (std::vector<uint8_t>{2, 0, 0x12, 0x34, 127, 0, 0, 1}));
    EXPECT_EQ(EndPointText(player->RemotePoint), "127.0.0.1:4660");
}

// The receive loop asks Group.Is of every client on every pass: it must follow every store, and a
// moved client must stop answering for its old group.
TEST(NetPlayerGroupTest, TheGroupAnswersForTheGroupLastStored) {
    NetPlayer player;
    const auto first = std::make_shared<ThreadGroup>(1);
    const auto second = std::make_shared<ThreadGroup>(2);
    // A player without a group answers for null, so "no group" can be asked in the same way as any
    // group.
    EXPECT_TRUE(player.Group.Is(nullptr));
    EXPECT_FALSE(player.Group.Is(first.get()));
    // Sets, replaces, clears and sets the group again. From the second step on, `other` is what
    // the step before stored, so an answer left over from the earlier group would be caught.
    const struct {
        std::shared_ptr<ThreadGroup> stored;
        const ThreadGroup* other;
    } steps[] = {{first, second.get()}, {second, first.get()}, {nullptr, second.get()}, {first, nullptr}};
    for (const auto& step : steps) {
        player.Group.store(step.stored);
        EXPECT_EQ(player.Group.load(), step.stored);
        EXPECT_TRUE(player.Group.Is(step.stored.get()));
        EXPECT_FALSE(player.Group.Is(step.other));
    }
}

}  // namespace
}  // namespace Net::Server::Testing
