// Server RPC through the receive path: the handler modes (SafeCall with the connection first, SafeCallAsync
// on the worker pool, SingleCall on the timer list, plain), a failing handler, the warnings of calls
// without handler (codes 0, 1, 2), and the adapters: a serialize adapter announced in the identify
// reply and speaking its call form both ways, an RPC adapter taking over, and an adapter of no kind.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/client/adapters/RpcCallSites.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/RPCFun.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/server/FileServerTestSupport.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using platform::Boxed;
using Share::NetCmd;

// Handlers of every mode; calls are noted with the caller's user id where it is given.
struct Handlers {
    // Guards calls and asyncThread, because OnAsync runs on a pool thread while the test reads
    // from its own.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    std::thread::id asyncThread;
    // Makes OnSafe throw before it notes anything, so a failed call leaves no entry in calls.
    bool fail = false;

    void Note(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
        changed.notify_all();
    }
    // Gives back a copy made under the lock, so a test can compare it while handlers may still be
    // adding entries.
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
    static std::string Uid(const std::shared_ptr<NetPlayer>& client) {
        // A missing connection shows up as "none" in the noted text, so a failed comparison tells
        // it apart from a wrong user id.
        return client ? std::to_string(client->UserID.load()) : "none";
    }
    void OnSafe(std::shared_ptr<NetPlayer> client, int32_t value) {
        if (fail) throw std::runtime_error("safe failed");
        Note("safe:" + Uid(client) + ":" + std::to_string(value));
    }
    void OnAsync(std::shared_ptr<NetPlayer> client, int32_t value) {
        {
            // The lock ends with this block because Note takes the same mutex, which cannot be
            // locked twice by one thread. The id is stored before the call is noted, so whoever
            // has seen the call can rely on the id.
            std::lock_guard lock(mutex);
            asyncThread = std::this_thread::get_id();
        }
        Note("async:" + Uid(client) + ":" + std::to_string(value));
    }
    void OnSingle(std::shared_ptr<NetPlayer> client, int32_t value) {
        Note("single:" + Uid(client) + ":" + std::to_string(value));
    }
    void OnPlain(int32_t value) { Note("plain:" + std::to_string(value)); }
    void Chat(std::shared_ptr<NetPlayer> client, std::string text) {
        Note("chat:" + Uid(client) + ":" + text);
    }
};

// Builds the attribute that ties a handler to a call number and a mode; cmd 0 is the plain mode,
// used for 604.
Share::Rpc Mark(uint16_t hash, uint8_t cmd = 0) {
    Share::Rpc mark(cmd);
    mark.hash = hash;
    return mark;
}

void RegisterHandlers() {
    // The type registry is shared by the whole process while SetUp runs before every test, so the
    // types are registered by the first test only.
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("ServerRpcTests");
        auto type = platform::TypeBuilder<Handlers>::Class(module, "ServerRpcTests.Handlers");
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(Handlers, OnSafe))
            .Attribute(Mark(601, NetCmd::SafeCall));
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(Handlers, OnAsync))
            .Attribute(Mark(602, NetCmd::SafeCallAsync));
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(Handlers, OnSingle))
            .Attribute(Mark(603, NetCmd::SingleCall));
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(Handlers, OnPlain)).Attribute(Mark(604));
        // Has no number, so it is called by its name, "Chat".
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(Handlers, Chat))
            .Attribute(Share::Rpc(NetCmd::SafeCall));
        type.Done();
    });
}

// A call record by number or by name, in the default call form.
Bytes CallRecord(uint16_t hash, std::vector<Boxed> pars, const std::string& func = {}) {
    // A number other than 0 wins and func is then ignored. With hash 0 the name is used, and an
    // empty name gives a record with neither, which the warning test needs.
    const Share::RPCModel model = hash != 0 ? Share::RPCModel(NetCmd::CallRpc, hash, std::move(pars))
                                            : Share::RPCModel(NetCmd::CallRpc, func, std::move(pars));
    return Record('D', NetCmd::CallRpc, *Share::DefaultCodecs::SerializeRpc(model));
}

// Each test starts with a server that has its main scene and one client logged in. The scene is
// added before the login because logging in places the client in it.
class ServerRpcModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterHandlers();
        server.AddDefaultScene();
        client = LoggedIn(server, 9500);
    }
    // The false is the append flag, which an RPC adapter receives as it is (noted below as
    // "add:once"); no callback for synchronised variables is given.
    void Register(const std::shared_ptr<Handlers>& target) { server.AddRpc(Boxed::From(target), false, {}); }
    bool WaitCalls(Handlers& target, size_t count) {
        std::unique_lock lock(target.mutex);
        // The condition is checked before waiting, so a call noted earlier is not missed. The 30
        // seconds are only a ceiling: it returns once count calls are there, and gives false if
        // they never come.
        return target.changed.wait_for(lock, std::chrono::seconds(30),
                                       [&] { return target.calls.size() >= count; });
    }

    FileRoutingServer<> server;
    LogCapture log;
    ServerCore::PlayerPtr client;
};

TEST_F(ServerRpcModesTest, EachHandlerRunsWhereItsModeSays) {
    auto target = std::make_shared<Handlers>();
    Register(target);
    const std::string uid = std::to_string(client->UserID.load());
    // Three calls in one delivery. The SingleCall record is fed last and is still absent from the
    // first comparison, since it only waits on the timer list.
    FeedRecords(
        server, client,
        Concat({CallRecord(601, {Boxed::From(int32_t{1})}), CallRecord(604, {Boxed::From(int32_t{2})}),
                CallRecord(603, {Boxed::From(int32_t{3})})}));
    // SafeCall and plain at once, SingleCall waiting for the event thread's step.
    EXPECT_EQ(target->Calls(), (std::vector<std::string>{"safe:" + uid + ":1", "plain:2"}));
    // Stepping the timer by hand stands in for the event thread, so the moment the waiting call
    // runs is fixed.
    server.timer.UpdateEvent(1);
    EXPECT_EQ(target->Calls(),
              (std::vector<std::string>{"safe:" + uid + ":1", "plain:2", "single:" + uid + ":3"}));

    // Fed apart from the others, after they are done: a pool thread gives no fixed order, but as
    // the only call still open it must be the fourth entry.
    FeedRecords(server, client, CallRecord(602, {Boxed::From(int32_t{4})}));
    ASSERT_TRUE(WaitCalls(*target, 4));
    EXPECT_EQ(target->Calls().back(), "async:" + uid + ":4");
    // Taken only now, since Calls() above locks the same mutex.
    std::lock_guard lock(target->mutex);
    EXPECT_NE(target->asyncThread, std::this_thread::get_id());
}

TEST_F(ServerRpcModesTest, AFailingHandlerIsLoggedAndTheNextOneStillRuns) {
    auto first = std::make_shared<Handlers>();
    auto second = std::make_shared<Handlers>();
    // Both targets carry handler 601, so one call reaches both. The one registered first throws,
    // and the second must still note its call.
    first->fail = true;
    Register(first);
    Register(second);
    FeedRecords(server, client, CallRecord(601, {Boxed::From(int32_t{5})}));
    EXPECT_EQ(second->Calls().size(), 1u);
    EXPECT_EQ(log.Count("方法:"), 1);
    EXPECT_EQ(log.Count("safe failed"), 1);
}

TEST_F(ServerRpcModesTest, CallsWithoutHandlerAreWarnedByCode) {
    const std::string who = client->ToString();
    // No handler ever carried this number, so the warning names it both as the mask and in the
    // suggested attribute.
    FeedRecords(server, client, CallRecord(12345, {}));
    EXPECT_EQ(log.Count(who + " [mask:12345]的远程方法未被收集!请定义[Rpc(hash = 12345)] void xx方法和参数, "
                              "并使用server.AddRpc方法收集rpc方法!"),
              1);
    // Called by name, so the warning suggests a method of that name instead of a number.
    FeedRecords(server, client, CallRecord(0, {}, "Gone"));
    EXPECT_EQ(
        log.Count(
            who +
            " Gone的远程方法未被收集!请定义[Rpc]void Gone方法和参数, 并使用server.AddRpc方法收集rpc方法!"),
        1);
    // A body whose handlers were all removed.
    auto target = std::make_shared<Handlers>();
    Register(target);
    // The number was known once and has lost its only handler. That gives a third text with
    // neither number nor name, and since the two earlier warnings differ from it, the count of 1
    // belongs to this call alone.
    server.RemoveRpc(Boxed::From(target));
    FeedRecords(server, client, CallRecord(604, {Boxed::From(int32_t{1})}));
    EXPECT_EQ(
        log.Count("的远程方法未被收集!请定义[Rpc]void xx方法和参数, 并使用server.AddRpc方法收集rpc方法!"), 1);
    // Neither number nor name: nothing at all.
    const size_t lines = log.Lines().size();
    FeedRecords(server, client, CallRecord(0, {}, ""));
    EXPECT_EQ(log.Lines().size(), lines);
    EXPECT_TRUE(target->Calls().empty());
}

TEST_F(ServerRpcModesTest, ASerializeAdapterIsAnnouncedAndSpeaksItsCallFormBothWays) {
    constexpr int32_t kPassword = 20240601;
    // Both ends need the same settings to understand each other, yet are separate objects, so
    // nothing can pass between them except through the bytes.
    auto make = [] {
        auto adapter = std::make_shared<Adapter::SerializeAdapter3>();
        adapter->SetIsEncrypt(true);
        adapter->SetPassword(kPassword);
        return adapter;
    };
    const auto installed = make();
    const auto peer = make();  // the client's own instance
    server.AddAdapter(installed);
    EXPECT_EQ(server.SerializeAdapter, installed);

    // Arrives after the adapter was installed, so its identify reply already names it.
    const auto fresh = server.Arrive(9501);
    const auto replies = server.SendAndTake(fresh);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].cmd, NetCmd::Identify);
    System::Segment reply(System::NewByteArray(replies[0].body), false);
    // The first two fields are not checked here but must be read to reach the adapter's part: its
    // type name, the encryption flag and the password.
    reply.ReadUInt32();
    reply.ReadString();
    EXPECT_EQ(reply.ReadString(), "Net.Adapter.SerializeAdapter3");
    EXPECT_EQ(reply.ReadByte(), 1);
    EXPECT_EQ(static_cast<int32_t>(reply.ReadUInt32()), kPassword);

    auto target = std::make_shared<Handlers>();
    Register(target);
    const Share::RPCModel call(NetCmd::CallRpc, "Chat", {Boxed::From(std::string("你好"))}, true, true);
    // The body comes from the peer's adapter, not from the default codec CallRecord uses. The
    // client logged in before the adapter was added, so the new call form applies to existing
    // connections too.
    FeedRecords(server, client, Record('D', NetCmd::CallRpc, *peer->OnSerializeRpc(call)));
    EXPECT_EQ(target->Calls(),
              std::vector<std::string>{"chat:" + std::to_string(client->UserID.load()) + ":你好"});

    server.SendRT(client, "Answer", {Boxed::From(int32_t{9})});
    const auto out = server.SendAndTake(client);
    ASSERT_EQ(out.size(), 1u);
    // The other direction: what the server sent by name is read back with the peer's instance,
    // over the full length of the record's body.
    const auto answer = peer->OnDeserializeRpc(System::NewByteArray(out[0].body), 0,
                                               static_cast<int32_t>(out[0].body.size()));
    ASSERT_FALSE(answer.error);
    EXPECT_EQ(answer.name, "Answer");
    ASSERT_EQ(answer.pars.size(), 1u);
    EXPECT_EQ(answer.pars[0].Get<int32_t>(), 9);
}

// An RPC adapter of the server's form that notes what reaches it.
struct NotingRpcAdapter : Share::IRPCAdapter<NetPlayer> {
    void AddRpcHandle(const Boxed&, bool append,
                      const std::function<void(const std::shared_ptr<Share::SyncVarInfo>&)>&) override {
        seen.push_back(std::string("add:") + (append ? "append" : "once"));
    }
    void OnRpcExecute(const std::shared_ptr<NetPlayer>& client, const Share::RPCModel& model) override {
        seen.push_back("call:" + std::to_string(client->UserID.load()) + ":" +
                       std::to_string(model.methodHash));
    }
    void RemoveRpc(const Boxed&) override { seen.push_back("remove"); }
    std::vector<std::string> seen;
};

// Derives from the common base alone, so it is neither a serialize nor an RPC adapter.
struct NoKindAdapter : Share::IAdapter {};

TEST_F(ServerRpcModesTest, AnRpcAdapterTakesOverAndAnAdapterOfNoKindIsRefused) {
    auto adapter = std::make_shared<NotingRpcAdapter>();
    // Installed before the target is registered, so that the registration already goes to the
    // adapter.
    server.AddAdapter(adapter);
    auto target = std::make_shared<Handlers>();
    Register(target);
    FeedRecords(server, client, CallRecord(601, {Boxed::From(int32_t{1})}));
    server.RemoveRpc(Boxed::From(target));
    EXPECT_EQ(adapter->seen,
              (std::vector<std::string>{"add:once", "call:" + std::to_string(client->UserID.load()) + ":601",
                                        "remove"}));
    // The target has a handler for 601, yet it never ran: with the adapter in place, the server's
    // own dispatch is not used.
    EXPECT_TRUE(target->Calls().empty());

    try {
        server.AddAdapter(std::make_shared<NoKindAdapter>());
        // Reached only when AddAdapter returns normally, so a missing exception fails the test.
        FAIL() << "no error raised";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("无法识别的适配器!"), std::string::npos);
    }
    EXPECT_EQ(server.SerializeAdapter, nullptr);
    // By kind, an adapter that is not of that kind installs nothing.
    server.AddAdapter(Share::AdapterType::Serialize, adapter);
    // Unlike the form without a kind, this one raises no error: the RPC adapter is not a serialize
    // adapter, and the slot stays empty.
    EXPECT_EQ(server.SerializeAdapter, nullptr);
}

}  // namespace
}  // namespace Net::Server::Testing
