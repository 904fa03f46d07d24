// The client wired to the registry: calls in the default frame reach registered handlers, waiting
// request tasks take their answers first, changed variables go out as SyncVarP2P and received ones
// apply.

#include <gtest/gtest.h>

#include "framework/client/rpc/RPCModelTask.h"
#include "framework/serialization/NetConvertBinary.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/RpcTestTypes.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;
using Share::Testing::ChatTarget;
using Share::Testing::VarTarget;

std::vector<uint8_t> CallRecord(uint16_t hash, const std::string& name, std::vector<platform::Boxed> pars) {
    RPCModel model(NetCmd::CallRpc, name, std::move(pars), true, true, hash);
    auto bytes = Serialize::NetConvert::Serialize(model);
    EXPECT_TRUE(bytes && !bytes->empty());
    return TestPeer::RecordBytes('D', NetCmd::CallRpc, bytes ? *bytes : std::vector<uint8_t>{});
}

class ClientRpcTest : public ClientTest {
protected:
    void SetUp() override {
        Share::Testing::RegisterRpcTestTypes();
        ClientTest::SetUp();
        AttachWithoutThreads();
    }
    // A waiting request task under `hash`, as the request code files it.
    std::shared_ptr<Share::RPCModelTask> Await(uint16_t hash, bool intercept) {
        auto task = std::make_shared<Share::RPCModelTask>();
        task->intercept = intercept;
        task->tick = platform::Clock::TickCount() + 5000;
        std::lock_guard lock(client->RpcSyncRoot());
        std::shared_ptr<Share::RPCMethodBody> body;
        if (!client->RpcHashDic().TryGetValue(hash, body)) {
            body = std::make_shared<Share::RPCMethodBody>();
            client->RpcHashDic().Add(hash, body);
        }
        body->TaskQueue.Enqueue(task);
        return task;
    }

    std::shared_ptr<ChatTarget> chat = std::make_shared<ChatTarget>();
};

TEST_F(ClientRpcTest, CallsInTheDefaultFrameReachRegisteredHandlersAtTheNextTick) {
    client->AddRpcHandle(chat);
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("你好"))}));
    peer.SendBody(CallRecord(0, "OnName", {platform::Boxed::From(int32_t{42})}));
    ReceiveAll();
    EXPECT_TRUE(chat->chats.empty());
    client->NetworkTick();
    EXPECT_EQ(chat->chats, std::vector<std::string>{"你好"});
    EXPECT_EQ(chat->names, std::vector<int32_t>{42});

    // Removed: the body stays without handlers, so the next call is warned with its text.
    client->RemoveRpc(Share::RpcTarget::Of(chat).object);
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("x"))}));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(chat->chats.size(), 1u);
    EXPECT_EQ(warnings.Count("的远程方法未被收集!请定义[Rpc]void xx方法和参数"), 1);
}

TEST_F(ClientRpcTest, AHandlerWhoseOwnerWentIsSkipped) {
    client->AddRpcHandle(chat);
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("late"))}));
    ReceiveAll();
    std::weak_ptr<ChatTarget> weak = chat;
    chat.reset();  // gone between queueing and the tick
    client->NetworkTick();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(errors.Size(), 0);
}

TEST_F(ClientRpcTest, AWaitingTaskTakesTheAnswerAndAnInterceptingOneStopsIt) {
    client->AddRpcHandle(chat);
    auto passing = Await(287, false);
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("a"))}));
    ReceiveAll();
    EXPECT_TRUE(passing->IsCompleted());
    EXPECT_EQ(passing->model.AsString(), "a");
    client->NetworkTick();
    EXPECT_EQ(chat->chats, std::vector<std::string>{"a"});  // a plain task lets the call go on

    auto intercepting = Await(287, true);
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("b"))}));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_TRUE(intercepting->IsCompleted());
    EXPECT_EQ(intercepting->model.AsString(), "b");
    EXPECT_EQ(chat->chats, std::vector<std::string>{"a"});

    // A callback task runs its callback on the main thread and ends the dispatch.
    auto withCallback = Await(287, false);
    std::vector<std::string> answers;
    withCallback->callback = [&](const std::vector<platform::Boxed>& pars) {
        answers.push_back(pars.at(0).Get<std::string>());
    };
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("c"))}));
    ReceiveAll();
    EXPECT_TRUE(answers.empty());
    client->NetworkTick();
    EXPECT_EQ(answers, std::vector<std::string>{"c"});
    EXPECT_EQ(chat->chats, std::vector<std::string>{"a"});
}

TEST_F(ClientRpcTest, ChangedVariablesGoOutAsSyncVarP2PAndReceivedOnesApply) {
    auto vars = std::make_shared<VarTarget>();
    client->AddRpcHandle(vars);
    client->SyncVarHandler();
    client->SendDirect();
    EXPECT_EQ(peer.PendingFromClient(), 0u);  // nothing changed yet

    vars->level = 12;
    client->SyncVarHandler();
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].marker, 'J');
    EXPECT_EQ(records[0].cmd, NetCmd::SyncVarP2P);
    // id 7 by the 16-bit writer, then the object encoding of 12.
    EXPECT_EQ(records[0].payload, (std::vector<uint8_t>{0x01, 0x07, 0x01, 0x01, 0x0C}));

    peer.SendBody(TestPeer::RecordBytes('J', NetCmd::SyncVarP2P, {0x01, 0x07, 0x01, 0x01, 0x1E}));
    ReceiveAll();
    EXPECT_EQ(vars->level, 30);
    EXPECT_EQ(vars->hooks, (std::vector<std::pair<int32_t, int32_t>>{{12, 30}}));

    // A cut payload is logged, not thrown out of the receive path.
    peer.SendBody(TestPeer::RecordBytes('J', NetCmd::SyncVarP2P, {0x01, 0x07, 0x01}));
    ReceiveAll();
    EXPECT_EQ(errors.Count("同步变量异常:"), 1);

    // Removed targets' variables are no longer checked.
    client->RemoveRpc(Share::RpcTarget::Of(vars).object);
    vars->level = 99;
    clock->Advance(1000);
    client->SyncVarHandler();
    client->SendDirect();
    EXPECT_EQ(peer.PendingFromClient(), 0u);
}

// The job that checks the variables runs at every pass only while there are variables: without any it
// rests, and registering some brings it back within two passes, with the changes sent as before.
TEST_F(ClientRpcTest, TheSyncVarJobRestsWithoutVariablesAndARegistrationWakesIt) {
    client->IsMultiThread = false;  // the jobs on the stepped timer, no receive thread
    client->StartupThread();
    const auto job = timer.GetEvent(client->syncVarHandlerID.load());
    ASSERT_TRUE(job);
    timer.UpdateEvent(1);
    EXPECT_GT(job->time.load(), timer.time.load() + 10);  // not due at the coming passes

    auto vars = std::make_shared<VarTarget>();
    client->AddRpcHandle(vars);
    vars->level = 12;
    for (int pass = 0; pass < 3; ++pass) timer.UpdateEvent(1);
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::SyncVarP2P);
    EXPECT_EQ(records[0].payload, (std::vector<uint8_t>{0x01, 0x07, 0x01, 0x01, 0x0C}));
    EXPECT_EQ(job->timeMax.load(), 0u);  // every pass again
    EXPECT_LE(job->time.load(), timer.time.load());

    // Emptied again: it rests again.
    client->RemoveRpc(Share::RpcTarget::Of(vars).object);
    timer.UpdateEvent(1);
    EXPECT_GT(job->time.load(), timer.time.load() + 10);
}

TEST_F(ClientRpcTest, AVariableWithoutAnIdGoesToTheCollectorAndTravelsUnderTheIdItAssigns) {
    auto vars = std::make_shared<VarTarget>();
    std::vector<std::shared_ptr<Share::SyncVarInfo>> collected;
    client->AddRpc(vars, false, [&](const std::shared_ptr<Share::SyncVarInfo>& info) {
        collected.push_back(info);
        info->id = 3;
        std::lock_guard lock(client->RpcSyncRoot());
        client->SyncVarDic().TryAdd(info->id, info);
    });
    ASSERT_EQ(collected.size(), 1u);  // hp, a variable object; level and title carry their own ids
    vars->hp->Set(9);
    client->SyncVarHandler();
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::SyncVarP2P);
    EXPECT_EQ(records[0].payload[0], 0x01);  // id 3 by the 16-bit writer
    EXPECT_EQ(records[0].payload[1], 0x03);
}

// A ThreadRpc handler runs on the parsing thread while the main thread may destroy its target: only a
// target the call can keep alive (held by std::shared_ptr) may declare one.
TEST_F(ClientRpcTest, ThreadRpcHandlersNeedATargetTheCallCanKeepAlive) {
    Share::Testing::ThreadTarget unowned;
    EXPECT_THROW((void)client->Register(unowned), platform::InvalidOperationException);
    EXPECT_THROW(client->AddRpcHandle(Share::RpcTarget::BoxRef(unowned)),
                 platform::InvalidOperationException);
    {
        std::lock_guard lock(client->RpcSyncRoot());
        EXPECT_EQ(client->RpcTargetHash().Count(), 0);
    }
    auto owned = std::make_shared<Share::Testing::ThreadTarget>();
    client->AddRpcHandle(owned);
    peer.SendBody(CallRecord(55, "", {platform::Boxed::From(int32_t{1})}));
    ReceiveAll();
    EXPECT_EQ(owned->calls.load(), 1);  // at once, on the parsing thread
    EXPECT_EQ(client->RpcWorkQueue().Count(), 0);
}

TEST_F(ClientRpcTest, OperationBatchesRoundTripThroughTheBinderRecord) {
    Share::OperationList list(0, {Share::Operation(NetCmd::OtherCmd, std::vector<uint8_t>{1, 2, 3})});
    auto bytes = client->OnSerializeOptInternal(list);
    ASSERT_TRUE(bytes && !bytes->empty());
    auto back = client->OnDeserializeOptInternal(bytes, 0, static_cast<int32_t>(bytes->size()));
    ASSERT_EQ(back.operations.size(), 1u);
    EXPECT_EQ(back.operations[0].cmd, NetCmd::OtherCmd);

    std::vector<Share::OperationList> seen;
    client->OnOperationSync.Add([&](const Share::OperationList& l) { seen.push_back(l); });
    peer.SendBody(TestPeer::RecordBytes('J', NetCmd::OperationSync, *bytes));
    peer.SendBody(TestPeer::RecordBytes('J', NetCmd::OperationSync, {0x01, 0x05}));  // cut
    ReceiveAll();
    client->NetworkTick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].operations.size(), 1u);
    EXPECT_EQ(errors.Count("操作同步数据解析失败:"), 1);
}

// The same over the client's own threads: parsing on "ReceiveHandle", the variable job on the stepped
// timer, handlers at the main thread's tick.
class ClientRpcThreadsTest : public ClientTest {
protected:
    void SetUp() override {
        Share::Testing::RegisterRpcTestTypes();
        ClientTest::SetUp();
    }
};

TEST_F(ClientRpcThreadsTest, CallsAndVariablesCrossTheClientsThreads) {
    auto chat = std::make_shared<ChatTarget>();
    auto vars = std::make_shared<VarTarget>();
    client->AddRpcHandle(chat);
    client->AddRpcHandle(vars);
    ASSERT_TRUE(ConnectAndIdentify(5));
    peer.SendBody(CallRecord(287, "", {platform::Boxed::From(std::string("t"))}));
    ASSERT_TRUE(WaitUntil([&] { return client->RpcWorkQueue().Count() == 1; }));
    EXPECT_TRUE(chat->chats.empty());
    client->NetworkTick();
    EXPECT_EQ(chat->chats, std::vector<std::string>{"t"});

    vars->level = 3;
    std::vector<Record> sync;
    for (int step = 0; step < 10 && sync.empty(); ++step) {
        timer.UpdateEvent(1);
        while (peer.PendingFromClient() > 0) {
            for (auto& record : peer.NextRecords())
                if (record.cmd == NetCmd::SyncVarP2P) sync.push_back(record);
        }
    }
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0].payload, (std::vector<uint8_t>{0x01, 0x07, 0x01, 0x01, 0x03}));
}

}  // namespace
}  // namespace Net::Client::Testing
