// The call-site RPC adapter: typed invokers bound at registration, their argument conversion and
// errors, the 11-parameter limit, the client's dispatch (ThreadRpc at once, the rest queued), the
// server form's thread modes with a stand-in connection class, and the warnings of unserved calls.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/adapters/CallSiteEntries.h"
#include "framework/client/adapters/CallSiteRpcAdapter.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/adapters/CallSiteTestTypes.h"

namespace Net::Adapter::Testing {
namespace {

using platform::Boxed;
using platform::ExceptionKind;
using Share::NetCmd;
using Share::RPCModel;

// A `hash` of 0 stands for a call without a number, which the adapter looks up by `name`. With any
// other `hash` the name plays no part in the lookup, so most tests leave it empty.
RPCModel CallOf(uint16_t hash, std::vector<Boxed> pars, const std::string& name = {}) {
    return RPCModel(NetCmd::CallRpc, name, std::move(pars), true, true, hash);
}

Boxed Box(const std::shared_ptr<Hero>& hero) {
    return Boxed::From(hero);  // an owning box: the registry follows the owner
}

// Polls `pred`, yielding between attempts, and gives up after five seconds. The deadline is
// checked after a failed attempt, so `pred` runs at least once. The steady clock keeps the limit
// independent of changes to the system time.
template <class Pred>
bool WaitUntil(Pred pred) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// Runs the client form of the adapter directly on a bare set of handler tables, without a client
// or a connection. A test registers targets, passes a call to `OnRpcExecute` and then drains the
// queue itself, so it can check what ran at once and what waited.
class CallSiteRpcAdapterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterCallSiteTestTypes(); }
    void SetUp() override {
        // The log handles are static and shared by all tests in the process, so the collectors are
        // attached for each test and detached again in `TearDown`.
        Event::NDebug::LogWarningHandle.Add(warnings.Handler());
        Event::NDebug::LogErrorHandle.Add(errors.Handler());
    }
    void TearDown() override {
        // `Clear` drops every handler on the two static handles, not just those added here. It has
        // to happen before `warnings` and `errors` are destroyed with the fixture, because the
        // handles live on after them.
        Event::NDebug::LogWarningHandle.Clear();
        Event::NDebug::LogErrorHandle.Clear();
    }
    // Runs what the dispatch queued, as the client's NetworkTick does (without its error report).
    int RunQueued() {
        // Counts the entries taken from the queue, not the handlers that ran: an entry whose
        // target is gone still adds one. If `Invoke` throws, that entry has already been removed
        // and those behind it stay queued.
        int n = 0;
        std::shared_ptr<Share::IRPCData> rpc;
        while (handle.RpcWorkQueue().TryDequeue(rpc)) {
            rpc->Invoke();
            ++n;
        }
        return n;
    }
    // The invoker bound to `name` of `type`.
    std::shared_ptr<RPCPTR<>> InvokerOf(const platform::TypeInfo* type, const std::string& name) {
        std::shared_ptr<const Share::MemberDataVector> members;
        if (!handle.MemberInfos().TryGetValue(type, members)) return nullptr;
        for (const auto& data : *members)
            if (data->ToString() == name) return data->ptr;
        return nullptr;
    }

    // Declared before `adapter`, which is built on a reference to it: members are constructed in
    // declaration order and destroyed in reverse, so the tables exist for the adapter's whole
    // life.
    Share::RpcHandlerTables handle;
    CallSiteRpcAdapter<> adapter{handle};
    Client::Testing::LogLines warnings;
    Client::Testing::LogLines errors;
};

// The invoker class follows from the handler's signature. An empty parameter list gives
// `RPCPTRNull`, a void handler with parameters gives `RPCPTR` of those types, and a handler that
// returns a value gets the reflective `RPCPTRMethod`.
TEST_F(CallSiteRpcAdapterTest, EachHandlerGetsTheInvokerOfItsParameterList) {
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    const platform::TypeInfo* type = platform::RequireTypeOf<Hero>();
    EXPECT_NE(std::dynamic_pointer_cast<RPCPTRNull>(InvokerOf(type, "OnNone")), nullptr);
    // `OnHit` declares `const std::string&`, but the invoker is typed on plain `std::string`:
    // reference and const are stripped from the handler's parameters.
    EXPECT_NE((std::dynamic_pointer_cast<RPCPTR<int32_t, std::string>>(InvokerOf(type, "OnHit"))), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RPCPTRMethod>(InvokerOf(type, "OnScore")), nullptr);
    EXPECT_NE((std::dynamic_pointer_cast<RPCPTR<std::shared_ptr<Item>>>(InvokerOf(type, "OnItem"))), nullptr);
    EXPECT_EQ(InvokerOf(type, "OnThread")->cmd, NetCmd::ThreadRpc);
    EXPECT_EQ(*InvokerOf(type, "OnHit")->GetActionType(), typeid(RpcAction<int32_t, std::string>));
    // The reflective invoker has no typed action, so it reports a null type here, whereas typed
    // invokers point to the type of their `RpcAction`.
    EXPECT_EQ(InvokerOf(type, "OnScore")->GetActionType(), nullptr);
    // A method declared without a filed site keeps the reflective call, and still runs.
    auto plain = std::make_shared<Plain>();
    adapter.AddRpcHandle(Boxed::From(plain), false, {});
    EXPECT_NE(std::dynamic_pointer_cast<RPCPTRMethod>(InvokerOf(platform::RequireTypeOf<Plain>(), "OnValue")),
              nullptr);
    adapter.OnRpcExecute(CallOf(510, {Boxed::From(int32_t{4})}));
    RunQueued();
    EXPECT_EQ(plain->values, std::vector<int32_t>{4});
}

TEST_F(CallSiteRpcAdapterTest, TargetsRegisteredBeforeTheAdapterKeepTheirPlainEntriesAndStillRun) {
    auto before = std::make_shared<Hero>();
    Helper::RpcHelper::AddRpc(handle, before);  // the class is collected without invokers
    auto after = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(after), false, {});
    adapter.OnRpcExecute(CallOf(502, {Boxed::From(int32_t{1}), Boxed::From(std::string("a"))}));
    adapter.OnRpcExecute(CallOf(505, {Boxed::From(int32_t{2})}));
    EXPECT_EQ(RunQueued(), 2);
    // Both targets record "thread:2" first although that call was sent second. Call 502 waits in
    // the queue, while 505 is a `ThreadRpc` and runs inside `OnRpcExecute`, before the queue is
    // drained.
    EXPECT_EQ(before->calls, (std::vector<std::string>{"thread:2", "a:1"}));
    EXPECT_EQ(after->calls, (std::vector<std::string>{"thread:2", "a:1"}));
}

TEST_F(CallSiteRpcAdapterTest, TwoTargetsOfOneClassEachGetTheCallOnce) {
    auto first = std::make_shared<Hero>();
    auto second = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(first), false, {});
    adapter.AddRpcHandle(Box(second), false, {});
    adapter.OnRpcExecute(CallOf(502, {Boxed::From(int32_t{3}), Boxed::From(std::string("orc"))}));
    EXPECT_TRUE(first->calls.empty());  // queued for the handler's loop
    // The dispatch queues one entry per target, so a single call with two registered targets makes
    // two entries.
    EXPECT_EQ(RunQueued(), 2);
    EXPECT_EQ(first->calls, std::vector<std::string>{"orc:3"});
    EXPECT_EQ(second->calls, std::vector<std::string>{"orc:3"});
    // By name as well, and a removed target no longer hears anything.
    adapter.RemoveRpc(Box(first));
    adapter.OnRpcExecute(CallOf(0, {}, "OnNone"));
    RunQueued();
    // The size stays at 1, the "orc:3" from before the removal, while the remaining target also
    // records "none".
    EXPECT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(second->calls.back(), "none");
}

TEST_F(CallSiteRpcAdapterTest, ArgumentsAreConvertedToTheHandlersTypes) {
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    // One row is one call to the registered `Hero`. An empty `call` means the invocation must fail
    // with `error`; otherwise `call` is the exact line the handler records. For two null
    // parameters that is ":0": an empty name, the colon and a damage of 0.
    struct Case {
        const char* what;
        uint16_t hash;
        std::vector<Boxed> pars;
        std::string call;                              // what the handler records, or empty
        ExceptionKind error = ExceptionKind::General;  // when no call
    };
    auto item = std::make_shared<Item>();
    const std::vector<Case> cases = {
        {"exact types", 502, {Boxed::From(int32_t{5}), Boxed::From(std::string("elf"))}, "elf:5"},
        {"parameters beyond the list are ignored",
         502,
         {Boxed::From(int32_t{6}), Boxed::From(std::string("imp")), Boxed::From(int32_t{9})},
         "imp:6"},
        {"null passes as null (a value type's default)", 502, {Boxed(), Boxed()}, ":0"},
        {"too few parameters", 502, {Boxed::From(int32_t{5})}, "", ExceptionKind::IndexOutOfRange},
        {"a parameter of another type",
         502,
         {Boxed::From(std::string("5")), Boxed::From(std::string("x"))},
         "",
         ExceptionKind::InvalidCast},
        {"a wider integer is another type",
         502,
         {Boxed::From(int64_t{5}), Boxed::From(std::string("x"))},
         "",
         ExceptionKind::InvalidCast},
        {"no parameters declared: the call's are not read", 501, {Boxed::From(int32_t{1})}, "none"},
        {"a handler with a result runs by reflection", 503, {Boxed::From(int32_t{21})}, "score:21"},
        {"a class parameter", 504, {Boxed::From(item)}, "item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->calls.clear();
        adapter.OnRpcExecute(CallOf(c.hash, c.pars));
        std::shared_ptr<Share::IRPCData> queued;
        // Even a call with unusable parameters is queued without complaint. Arguments are
        // converted in `Invoke`, so the error appears where the queue is drained and not in
        // `OnRpcExecute`.
        ASSERT_TRUE(handle.RpcWorkQueue().TryDequeue(queued));
        ASSERT_NE(std::dynamic_pointer_cast<Share::RPCDataPtr>(queued), nullptr);
        if (c.call.empty()) {
            try {
                queued->Invoke();
                ADD_FAILURE() << "no error";
            } catch (const platform::Exception& error) {
                EXPECT_EQ(error.Kind(), c.error);
            }
            // A failed conversion must stop the call before the handler's body is entered, so
            // nothing may have been recorded.
            EXPECT_TRUE(hero->calls.empty());
        } else {
            queued->Invoke();
            EXPECT_EQ(hero->calls, std::vector<std::string>{c.call});
        }
    }
    // The handler received the very object that was boxed, not a copy: shared pointers compare by
    // address.
    EXPECT_EQ(hero->lastItem, item);
    // A null box for a class parameter arrives as a null pointer. `lastItem` holds `item` at this
    // point, so the null found afterwards can only come from this call.
    adapter.OnRpcExecute(CallOf(504, {Boxed()}));
    RunQueued();
    EXPECT_EQ(hero->lastItem, nullptr);
}

TEST_F(CallSiteRpcAdapterTest, ThreadRpcHandlersRunAtOnceAndTheirErrorsReachTheCaller) {
    auto first = std::make_shared<Hero>();
    auto second = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(first), false, {});
    adapter.AddRpcHandle(Box(second), false, {});
    // `ThreadRpc` handlers run on the calling thread inside `OnRpcExecute`. Their results are
    // therefore visible before any draining, and the queue stays empty.
    adapter.OnRpcExecute(CallOf(505, {Boxed::From(int32_t{8})}));
    EXPECT_EQ(first->calls, std::vector<std::string>{"thread:8"});
    EXPECT_EQ(second->calls, std::vector<std::string>{"thread:8"});
    EXPECT_EQ(RunQueued(), 0);
    // The first error leaves the loop: the other target is not called.
    EXPECT_THROW(adapter.OnRpcExecute(CallOf(505, {Boxed::From(int32_t{-1})})), std::runtime_error);
    // The total is still 2, one successful call per target from before. The target that got -1
    // threw before recording, and the other one was not reached.
    EXPECT_EQ(first->calls.size() + second->calls.size(), 2u);
}

TEST_F(CallSiteRpcAdapterTest, ElevenParametersBindAndAVoidHandlerWithTwelveIsRefused) {
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    std::vector<Boxed> eleven;
    // The values 1 to 11 add up to 66, so the "sum:66" below shows that all eleven arguments
    // arrived.
    for (int32_t i = 1; i <= 11; ++i) eleven.push_back(Boxed::From(i));
    adapter.OnRpcExecute(CallOf(506, eleven));
    RunQueued();
    EXPECT_EQ(hero->calls, std::vector<std::string>{"sum:66"});

    auto twelve = std::make_shared<Twelve>();
    // The box is kept in a variable because the same key is needed after the failure, to ask the
    // tables whether the target was entered.
    const Boxed box = Boxed::From(twelve);
    try {
        adapter.AddRpcHandle(box, false, {});
        ADD_FAILURE() << "registered";
    } catch (const platform::Exception& error) {
        EXPECT_NE(error.Message().find("OnTwelve"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("参数超过11个"), std::string::npos) << error.Message();
    }
    // Nothing entered: the class stays uncollected and the number unknown.
    EXPECT_FALSE(handle.RpcTargetHash().ContainsKey(box));
    EXPECT_FALSE(handle.MemberInfos().ContainsKey(platform::RequireTypeOf<Twelve>()));
    EXPECT_FALSE(handle.RpcHashDic().ContainsKey(520));
}

TEST_F(CallSiteRpcAdapterTest, TaskRegistrationGivesTheBodyARegistrationLaterUses) {
    // Asking for a number creates its body even though no handler is registered yet, which is why
    // it exists with a count of 0. The name is not used when a number is given.
    auto byNumber = adapter.OnRpcTaskRegister(502, "ignored");
    ASSERT_NE(byNumber, nullptr);
    EXPECT_EQ(byNumber->Count(), 0);
    auto byName = adapter.OnRpcTaskRegister(0, "OnHit");
    // Asking again returns the same body instead of replacing it. Code that holds the pointer
    // therefore sees the handlers registered later.
    EXPECT_EQ(adapter.OnRpcTaskRegister(502, {}), byNumber);
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    // One registration fills both bodies, because `OnHit` is filed under its number 502 and under
    // its name.
    EXPECT_EQ(byNumber->Count(), 1);
    EXPECT_EQ(byName->Count(), 1);
}

TEST_F(CallSiteRpcAdapterTest, UnservedCallsAreWarnedWithTheClientsTexts) {
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    adapter.OnRpcExecute(CallOf(999, {}, "OnHit"));  // a number is never looked up by name
    adapter.OnRpcExecute(CallOf(0, {}, "Missing"));
    adapter.OnRpcExecute(CallOf(0, {}, ""));  // no key: ignored silently
    adapter.RemoveRpc(Box(hero));
    // The number 501 was known until its only target was removed. Such a call gets the third text
    // below, which matches neither of the others: the first contains "[Rpc(hash = 999)]" and the
    // second says "void Missing" instead of "void xx".
    adapter.OnRpcExecute(CallOf(501, {}));
    EXPECT_EQ(warnings.Count("[mask:999]的远程方法未被收集!请定义[Rpc(hash = 999)] void xx方法和参数, "
                             "并使用client.AddRpc方法收集rpc方法!"),
              1);
    EXPECT_EQ(warnings.Count("Missing的远程方法未被收集!请定义[Rpc]void Missing方法和参数, "
                             "并使用client.AddRpc方法收集rpc方法!"),
              1);
    EXPECT_EQ(warnings.Count(
                  "的远程方法未被收集!请定义[Rpc]void xx方法和参数, 并使用client.AddRpc方法收集rpc方法!"),
              1);
    // Four calls could not be served but there are three warnings, which confirms that the call
    // with neither number nor name stayed silent.
    EXPECT_EQ(warnings.Size(), 3);
}

TEST_F(CallSiteRpcAdapterTest, ATargetItCannotPinMayNotHaveThreadRpcHandlers) {
    Hero hero;  // not held by std::shared_ptr: a receive-thread call could outlive it
    const Boxed box = Share::RpcTarget::BoxRef(hero);
    // `BoxRef` refers to the object without owning it. The refusal comes before the target is
    // entered, as the lookup on the next line shows.
    EXPECT_THROW(adapter.AddRpcHandle(box, false, {}), platform::InvalidOperationException);
    EXPECT_FALSE(handle.RpcTargetHash().ContainsKey(box));
    Plain plain;  // no ThreadRpc handler: accepted
    adapter.AddRpcHandle(Share::RpcTarget::BoxRef(plain), false, {});
    adapter.OnRpcExecute(CallOf(510, {Boxed::From(int32_t{1})}));
    RunQueued();
    EXPECT_EQ(plain.values, std::vector<int32_t>{1});
    // The tables belong to the fixture and outlive this local object, so the reference is taken
    // out while `plain` still exists.
    adapter.RemoveRpc(Share::RpcTarget::BoxRef(plain));
}

TEST_F(CallSiteRpcAdapterTest, AQueuedCallWhoseTargetWentIsSkipped) {
    auto hero = std::make_shared<Hero>();
    adapter.AddRpcHandle(Box(hero), false, {});
    adapter.OnRpcExecute(CallOf(501, {}));
    std::weak_ptr<Hero> weak = hero;
    hero.reset();
    // The entry is still taken from the queue and counted, but its `Invoke` finds the target gone
    // and does nothing.
    EXPECT_EQ(RunQueued(), 1);
    // Neither the tables nor the queued entry keeps a target alive. If one of them held a strong
    // reference, `weak` would not have expired.
    EXPECT_TRUE(weak.expired());
}

// ---- the server form ----

class ServerCallSiteTest : public CallSiteRpcAdapterTest {
protected:
    void SetUp() override {
        // The base version attaches the log collectors and is not called by itself once
        // overridden. Without it the checks on `errors` and `warnings` would have nothing to
        // count.
        CallSiteRpcAdapterTest::SetUp();
        // The timer carries the `SingleCall` handlers and the pool the `SafeCallAsync` ones. The
        // other modes tested here need neither.
        server.SetTimer(&timer);
        server.SetWorkerPool(&pool);
        player->uid = 77;
    }

    // Works on the same tables as the base fixture's client adapter, so `RunQueued` also shows
    // whether the server form queued anything.
    CallSiteRpcAdapter<StandInPlayer> server{handle};
    Event::TimerEvent timer;
    platform::ThreadPool pool{"CallSiteTest", 2};
    std::shared_ptr<StandInPlayer> player = std::make_shared<StandInPlayer>();
};

TEST_F(ServerCallSiteTest, SafeCallGetsTheConnectionFirstAndPlainEntriesOnlyTheParameters) {
    auto hero = std::make_shared<Hero>();
    server.AddRpcHandle(Box(hero), false, {});
    // The handler is declared with the connection and one integer, but the call carries the
    // integer alone. The adapter puts `player` in front, which gives "safe:77:4" from uid 77 and
    // value 4.
    server.OnRpcExecute(player, CallOf(507, {Boxed::From(int32_t{4})}));
    server.OnRpcExecute(player, CallOf(502, {Boxed::From(int32_t{2}), Boxed::From(std::string("p"))}));
    EXPECT_EQ(hero->calls, (std::vector<std::string>{"safe:77:4", "p:2"}));  // both at once
    EXPECT_EQ(RunQueued(), 0);
}

TEST_F(ServerCallSiteTest, AFailingHandlerIsLoggedAndTheNextOneStillRuns) {
    auto first = std::make_shared<Hero>();
    auto second = std::make_shared<Hero>();
    first->failSafe = true;
    server.AddRpcHandle(Box(first), false, {});
    server.AddRpcHandle(Box(second), false, {});
    // Unlike the client form's `ThreadRpc`, where an error leaves the loop, the server form
    // catches it per target. The first target throws, the second still records its line.
    server.OnRpcExecute(player, CallOf(507, {Boxed::From(int32_t{1})}));
    server.OnRpcExecute(player, CallOf(502, {Boxed::From(int32_t{1})}));  // too few: both fail, both logged
    EXPECT_EQ(second->calls, std::vector<std::string>{"safe:77:1"});
    EXPECT_EQ(errors.Count("方法:Void OnSafe(StandInPlayer, Int32) "), 1);
    EXPECT_EQ(errors.Count("safe failed"), 1);
    // Two entries, one per target, since 502 was sent with one parameter instead of two. The
    // logged signature is built from the return type, the method name and the parameter types.
    EXPECT_EQ(errors.Count("方法:Void OnHit(Int32, String) "), 2);
}

TEST_F(ServerCallSiteTest, SafeCallAsyncRunsOnTheWorkerPoolAndSingleCallOnTheTimer) {
    auto hero = std::make_shared<AsyncHero>();
    server.AddRpcHandle(Boxed::From(hero), false, {});
    server.OnRpcExecute(player, CallOf(530, {Boxed::From(int32_t{5})}));
    server.OnRpcExecute(player, CallOf(531, {Boxed::From(int32_t{6})}));
    server.OnRpcExecute(player, CallOf(531, {Boxed::From(int32_t{7})}));
    ASSERT_TRUE(WaitUntil([&] {
        // `OnAsync` writes `calls` from a worker thread, so each attempt reads it under the
        // handler's own lock.
        std::lock_guard lock(hero->mutex);
        return !hero->calls.empty();
    }));
    {
        std::lock_guard lock(hero->mutex);
        EXPECT_EQ(hero->calls,
                  std::vector<std::string>{"async:77:5"});  // the single calls wait for the timer
    }
    // The lock taken in the block above has to be released by now: the update runs the two waiting
    // `OnSingle` calls, which lock the same non-recursive mutex. They run in the order they were
    // sent, 6 before 7.
    timer.UpdateEvent(1);
    std::lock_guard lock(hero->mutex);
    EXPECT_EQ(hero->calls, (std::vector<std::string>{"async:77:5", "single:77:6", "single:77:7"}));
}

TEST_F(ServerCallSiteTest, UnservedCallsAreWarnedWithTheServersTexts) {
    // The server's texts differ from the client's in two ways: they begin with the registered type
    // name of the connection, and they refer to `server.AddRpc`.
    server.OnRpcExecute(player, CallOf(998, {}));
    server.OnRpcExecute(player, CallOf(0, {}, "Gone"));
    EXPECT_EQ(
        warnings.Count("CallSiteTests.StandInPlayer [mask:998]的远程方法未被收集!请定义[Rpc(hash = 998)] "
                       "void xx方法和参数, 并使用server.AddRpc方法收集rpc方法!"),
        1);
    EXPECT_EQ(
        warnings.Count("CallSiteTests.StandInPlayer Gone的远程方法未被收集!请定义[Rpc]void Gone方法和参数, "
                       "并使用server.AddRpc方法收集rpc方法!"),
        1);
}

// ---- installed on a client ----

class ClientCallSiteTest : public Client::Testing::ClientTest {
protected:
    void SetUp() override {
        // The handler classes have to be registered before a test adds a target, because the
        // adapter finds the methods through the type registry.
        RegisterCallSiteTestTypes();
        ClientTest::SetUp();
        AttachWithoutThreads();
        // The adapter is built on the client itself, so it fills and reads the client's own tables
        // and queue, and `NetworkTick` is what drains them.
        client->AddAdapter(std::make_shared<CallSiteRpcAdapter<>>(*client));
    }
};

TEST_F(ClientCallSiteTest, ReceivedCallsReachTypedHandlersAtTheNextTick) {
    auto hero = std::make_shared<Hero>();
    client->AddRpcHandle(hero);
    RPCModel call(NetCmd::CallRpc, std::string(), {Boxed::From(int32_t{9}), Boxed::From(std::string("net"))},
                  true, true, 502);
    // The call goes in as serialized bytes inside a record, so this test covers the whole way:
    // receiving, decoding, dispatch by number and the typed invocation.
    auto bytes = Serialize::NetConvert::Serialize(call);
    peer.SendBody(Client::Testing::TestPeer::RecordBytes('D', NetCmd::CallRpc, *bytes));
    ReceiveAll();
    // Receiving has decoded and queued the call but run nothing; handlers of plain calls run in
    // `NetworkTick`.
    EXPECT_TRUE(hero->calls.empty());
    client->NetworkTick();
    EXPECT_EQ(hero->calls, std::vector<std::string>{"net:9"});
    // A call with a missing parameter is reported by the tick, and the client goes on.
    RPCModel shortCall(NetCmd::CallRpc, std::string(), {Boxed::From(int32_t{9})}, true, true, 502);
    peer.SendBody(Client::Testing::TestPeer::RecordBytes('D', NetCmd::CallRpc,
                                                         *Serialize::NetConvert::Serialize(shortCall)));
    ReceiveAll();
    client->NetworkTick();
    EXPECT_EQ(errors.Count("OnHit方法内部发生错误!"), 1);
    // The size is unchanged at 1: the short call failed while its arguments were converted, and
    // the error went to the log instead of leaving the tick.
    EXPECT_EQ(hero->calls.size(), 1u);
}

}  // namespace
}  // namespace Net::Adapter::Testing
