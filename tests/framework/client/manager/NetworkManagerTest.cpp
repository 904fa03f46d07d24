/*
 * Checks NetworkManager, which holds several client groups behind static operations, together with
 * the send gate, the orbit camera and the serialize adapter component. The fixture builds a
 * manager with a chosen number of groups that stay unconnected unless a test marks them. Most RPC
 * checks need no network: a call is dispatched on a group's client, a frame runs so that the
 * manager ticks its clients, and the chat targets show which groups were reached. Frames and the
 * manual clock move only when a test moves them.
 */
#include "framework/client/manager/NetworkManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/manager/ARPGcamera.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/client/manager/NetworkTime.h"
#include "framework/client/manager/SerializeAdapter.h"
#include "framework/client/rpc/RpcTarget.h"
#include "platform/engine/Input.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {
namespace {

using Component::ARPGcamera;
using Component::ClientGourp;
using Component::NetworkManager;
using Component::NetworkTime;
using Component::SerializeAdapterType;
using Share::Testing::ChatTarget;

class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Share::Testing::RegisterRpcTestTypes();
        Event::NDebug::LogWarningHandle.Add(warnings.Handler());
    }
    void TearDown() override {
        // Stopping comes before unhooking, so warnings raised while the engine stops still find a
        // live collector.
        engine.Stop();
        Event::NDebug::LogWarningHandle.Remove(warnings.Handler());
    }

    // A manager with `groups` groups that do not connect at start, their fields set before creation.
    NetworkManager& AddManager(size_t groups, const std::function<void(NetworkManager&)>& setup = {}) {
        platform::SceneObject& object = engine->CreateObject("Network");
        object.SetActive(false);
        NetworkManager& manager = object.AddComponent<NetworkManager>();
        // Keeps the manager from adding console handlers of its own.
        manager.logMode = Component::LogMode::None;
        for (size_t i = 0; i < groups; ++i) {
            ClientGourp group;
            group.name = "group" + std::to_string(i);
            group.startConnect = false;
            manager.clients.push_back(group);
        }
        // Runs after the groups exist, so a test can change a group through m.clients[i], and
        // before activation, so the clients are made with those changes.
        if (setup) setup(manager);
        object.SetActive(true);
        // Every client gets the test's timer, which nobody steps, so queued sends go out only when
        // a test calls SendDirect.
        for (size_t i = 0; i < groups; ++i) manager[static_cast<int32_t>(i)]->SetTimer(&timer);
        return manager;
    }
    // Makes a std::string of the literal, so that the box holds a string and not a character
    // pointer.
    static std::string Text(const char* text) { return text; }

    platform::ScopedManualClock clock{100'000};
    Event::TimerEvent timer;
    platform::TestEngine engine;
    LogLines warnings;
};

// Without a manager the static operations return quietly, even for index 3, which raises when a
// manager with three groups exists. The posted action is dropped: it has not run after a frame.
TEST_F(NetworkManagerTest, EveryStaticOperationDoesNothingWithoutAManager) {
    auto chat = std::make_shared<ChatTarget>();
    const platform::Boxed box = Share::RpcTarget::Of(chat).object;
    NetworkManager::BindNetworkAll(nullptr);
    NetworkManager::AddRpcOne(box);
    NetworkManager::AddRpcTwo(box);
    NetworkManager::AddRpc(-1, box);
    NetworkManager::AddRpc(3, chat);
    NetworkManager::RemoveRpcOne(box);
    NetworkManager::RemoveRpcTwo(box);
    NetworkManager::RemoveRpc(-1, box);
    NetworkManager::Close(true, 1000);
    bool ran = false;
    NetworkManager::CallMainThread([&] { ran = true; });
    NetworkManager::DispatcherRpc(287, {platform::Boxed::From(Text("x"))});
    engine.RunFrames(1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(chat->chats.empty());
}

TEST_F(NetworkManagerTest, AddRpcWithANegativeIndexReachesEveryGroupAndWithAnIndexOnlyThatOne) {
    NetworkManager& manager = AddManager(3);
    auto everyone = std::make_shared<ChatTarget>();
    auto second = std::make_shared<ChatTarget>();
    NetworkManager::AddRpc(-1, everyone);
    NetworkManager::AddRpc(1, second);
    // Each of the three clients gets one call. The target added with -1 is reached three times,
    // the one added to index 1 once.
    for (int32_t i = 0; i < 3; ++i) manager[i]->DispatchRpc(287, {platform::Boxed::From(Text("hi"))});
    engine.RunFrames(1);  // the manager ticks every group's client
    EXPECT_EQ(everyone->chats, (std::vector<std::string>{"hi", "hi", "hi"}));
    EXPECT_EQ(second->chats, std::vector<std::string>{"hi"});

    // Removing with -1 takes the target out of every group but leaves other targets alone, so the
    // second round reaches only the one in group 1.
    NetworkManager::RemoveRpc(-1, Share::RpcTarget::Of(everyone).object);
    for (int32_t i = 0; i < 3; ++i) manager[i]->DispatchRpc(287, {platform::Boxed::From(Text("again"))});
    engine.RunFrames(1);
    EXPECT_EQ(everyone->chats.size(), 3u);
    EXPECT_EQ(second->chats, (std::vector<std::string>{"hi", "again"}));

    // With three groups the valid indexes are 0 to 2. Reading and adding both raise for 3, while a
    // negative index to AddRpc means all groups.
    EXPECT_THROW(manager[3], platform::ArgumentOutOfRangeException);
    EXPECT_THROW(NetworkManager::AddRpc(3, everyone), platform::ArgumentOutOfRangeException);
}

TEST_F(NetworkManagerTest, DispatcherRpcRunsOnTheSecondGroupAndCallMainThreadPostsToTheFirst) {
    NetworkManager& manager = AddManager(2);
    auto first = std::make_shared<ChatTarget>();
    auto second = std::make_shared<ChatTarget>();
    NetworkManager::AddRpcOne(Share::RpcTarget::Of(first).object);
    NetworkManager::AddRpcTwo(Share::RpcTarget::Of(second).object);
    NetworkManager::DispatcherRpc(287, {platform::Boxed::From(Text("local"))});
    int ran = 0;
    NetworkManager::CallMainThread([&] { ++ran; });
    // Counted before the frame empties the queue. The posted action waits at the first group, and
    // the dispatched call has not gone through the second group's queue.
    EXPECT_EQ(manager[0]->WorkerQueue.Count(), 1);
    EXPECT_EQ(manager[1]->WorkerQueue.Count(), 0);
    engine.RunFrames(1);
    EXPECT_TRUE(first->chats.empty());
    EXPECT_EQ(second->chats, std::vector<std::string>{"local"});
    EXPECT_EQ(ran, 1);
}

// With one group, DispatcherRpc uses it (the default group) instead of raising for a second one.
TEST_F(NetworkManagerTest, DispatcherRpcUsesTheOnlyGroupWhenThereIsOne) {
    NetworkManager& manager = AddManager(1);
    auto only = std::make_shared<ChatTarget>();
    NetworkManager::AddRpcOne(Share::RpcTarget::Of(only).object);
    EXPECT_NO_THROW(NetworkManager::DispatcherRpc(287, {platform::Boxed::From(Text("alone"))}));
    engine.RunFrames(1);
    EXPECT_EQ(only->chats, std::vector<std::string>{"alone"});
    EXPECT_EQ(manager.clients.size(), 1u);
}

TEST_F(NetworkManagerTest, MarkedGroupsConnectAtStartWithTheirSettingsAndCloseWhenTheManagerGoes) {
    TcpPeer server;
    NetworkManager& manager = AddManager(2, [&](NetworkManager& m) {
        m.clients[0].startConnect = true;
        m.clients[0].ip = "localhost";
        m.clients[0].port = server.Port();
        // singleThread is the opposite of the client's flag: true here gives IsMultiThread false
        // below.
        m.clients[0].singleThread = true;
        m.clients[0].type = SerializeAdapterType::Binary;
        m.clients[1].port = 1;  // never connected
    });
    auto client = manager[0];
    EXPECT_FALSE(client->IsMultiThread);
    EXPECT_EQ(client->Port(), server.Port());
    EXPECT_TRUE(client->LogRpc);
    engine.RunFrames(1);  // start: the first group connects
    EXPECT_EQ(server.AcceptAndIdentify(11, "u11"), 0u);
    ASSERT_TRUE(WaitUntil([&] {
        engine.RunFrames(1);
        return client->rPCModels.Count() > 0;
    }));
    EXPECT_EQ(client->Host(), "127.0.0.1");
    EXPECT_NE(client->SerializeAdapter(), nullptr);
    EXPECT_EQ(client->UID.load(), 11);
    client->SendDirect();
    EXPECT_EQ(server.ReadFrame(), Raw(NetCmd::OtherCmd, {0}));
    // The second group was not marked to connect, so its client stays closed while the first one
    // is in use.
    EXPECT_FALSE(manager[1]->IsOpenClient());

    engine->Destroy(manager.GetSceneObject());
    engine.RunFrames(1);
    EXPECT_FALSE(client->IsOpenClient());
    const auto farewell = server.ReadRecords();
    // The read may give nothing or an empty list; both are ruled out before back() is used. Only
    // the last record has to be the Disconnect.
    ASSERT_TRUE(farewell && !farewell->empty());
    EXPECT_EQ(farewell->back().cmd, NetCmd::Disconnect);
}

TEST_F(NetworkManagerTest, AtSixtyFramesASecondTheSendGateOpensAboutEverySecondFrame) {
    engine->CreateObject("Time").AddComponent<NetworkTime>();
    int open = 0;
    bool previous = false;
    int twiceInARow = 0;
    // 600 frames of 1/60 s are 10 s of frame time. Opening on every second frame gives 300, on
    // every third 200, which are the two bounds below.
    for (int frame = 0; frame < 600; ++frame) {
        engine.RunFrames(1, 1.0f / 60);
        open += NetworkTime::CanSent();
        // Adds 1 when the gate is open on two frames running, which must not happen at this frame
        // rate.
        twiceInARow += previous && NetworkTime::CanSent();
        previous = NetworkTime::CanSent();
    }
    EXPECT_GE(open, 200);
    EXPECT_LE(open, 300);
    EXPECT_EQ(twiceInARow, 0);
}

TEST(ARPGcameraTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // One turn at most is added or taken off, and then the limits apply. -370 becomes -10 and 400
    // becomes 40; -725 becomes only -365, still more than a full turn. Exactly 360 is not wrapped,
    // and 75 is cut to 70.
    for (const Case c : {Case{75, -10, 70, 70}, Case{-20, -10, 70, -10}, Case{30, -10, 70, 30},
                         Case{-370, -20, 70, -10}, Case{400, -10, 70, 40}, Case{-725, -720, 720, -365},
                         Case{725, -720, 720, 365}, Case{360, -400, 400, 360}}) {
        EXPECT_EQ(ARPGcamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
    }
}

TEST_F(NetworkManagerTest, TheOrbitCameraTurnsWithThePointerWhileItsKeyIsHeldAndFollowsItsTarget) {
    platform::SceneObject& followed = engine->CreateObject("Target");
    followed.GetTransform().SetPosition({1, 0, 1});
    ARPGcamera& camera = engine->CreateObject("Camera").AddComponent<ARPGcamera>();
    camera.target = &followed;
    auto& input = platform::Input::Of(*engine);
    engine.RunFrames(1);
    const float yaw = camera.x;
    // This movement is used up although the button is not held. The next one goes from 10 to 20
    // and counts as 10, not 20.
    input.MovePointer({10, 0});
    engine.RunFrames(1);
    EXPECT_EQ(camera.x, yaw) << "the right button is not held";
    input.PressMouseButton(1);
    input.MovePointer({20, -100});
    engine.RunFrames(1);
    // 10 units of movement times 500 times 0.02 turn the yaw by 100.
    EXPECT_FLOAT_EQ(camera.x, yaw + 10 * 500 * 0.02f);
    EXPECT_EQ(camera.y, 70) << "the pitch is clamped to its upper limit";

    camera.key = 0;
    input.ReleaseMouseButton(1);
    // The pointer goes back up from -100 to 0 with no button held. The upward movement lowers the
    // pitch, as the downward one raised it, so it ends at the lower limit.
    input.MovePointer({20, 0});
    engine.RunFrames(1);
    EXPECT_EQ(camera.y, -10) << "key 0: every movement turns; clamped to the lower limit";
    const platform::Vector3 at = camera.GetSceneObject().GetTransform().Position();
    // The camera sits its distance behind the target along its own forward direction and 1.2
    // higher. The target is at (1, 0, 1), which gives the three expected values.
    const platform::Vector3 back = camera.rotation * platform::Vector3{0, 0, 1} * camera.distance;
    EXPECT_NEAR(at.x, 1 - back.x, 1e-4);
    EXPECT_NEAR(at.y, -back.y + 1.2f, 1e-4);
    EXPECT_NEAR(at.z, 1 - back.z, 1e-4);
}

TEST_F(NetworkManagerTest, TheAdapterComponentAttachesToTheClientManagersClientUnlessDefault) {
    for (const auto type : {SerializeAdapterType::Default, SerializeAdapterType::Binary3}) {
        platform::SceneObject& object = engine->CreateObject("Net");
        // Both components are added while the object is inactive, so the adapter's type is set
        // before its creation step runs.
        object.SetActive(false);
        auto& manager = object.AddComponent<Component::ClientManager>();
        manager.startConnect = false;
        manager.logMode = Component::LogMode::None;
        auto& adapter = object.AddComponent<Component::SerializeAdapter>();
        adapter.type = type;
        object.SetActive(true);
        // Default leaves the client without an adapter; Binary3 must give it one.
        EXPECT_EQ(manager.client()->SerializeAdapter() != nullptr, type != SerializeAdapterType::Default);
        engine->Destroy(object);
        // The destroy takes effect on this frame, so the next pass does not add a second
        // ClientManager beside a living one.
        engine.RunFrames(1);
    }
    platform::SceneObject& alone = engine->CreateObject("Alone");
    alone.SetActive(false);
    alone.AddComponent<Component::SerializeAdapter>().type = SerializeAdapterType::Binary;
    alone.SetActive(true);
    // The count covers the whole test, so it also shows that the two passes with a manager did not
    // log this warning.
    EXPECT_EQ(warnings.Count("没有ClientManager"), 1);
}

}  // namespace
}  // namespace Net::Client::Testing
