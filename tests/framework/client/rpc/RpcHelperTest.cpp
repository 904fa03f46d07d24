/*
 * Checks how handlers are registered in a set of tables, how a call finds them by number or by
 * name, and what is left once they are removed. A call goes through RpcHelper::Invoke, which lets
 * waiting tasks take the answer first, then passes the matching methods to one callback or a
 * numeric code to another. The callbacks decide when methods run, so tests either invoke them at
 * once or queue them to see what happens after a target is destroyed. The last test overlaps
 * registration, dispatch and variable checks on three threads sharing one set of tables.
 */
#include "framework/client/rpc/RpcHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/client/rpc/RpcCalls.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/client/RpcTestTypes.h"

namespace Net::Helper {
namespace {

using Share::RPCModel;
using Share::RPCModelTask;
using Share::Testing::ChatTarget;
using Share::Testing::DuplicateTarget;

class RpcHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Share::Testing::RegisterRpcTestTypes(); }

    // Dispatches and runs every handed-over method at once; returns the logged codes.
    std::vector<int32_t> Dispatch(const RPCModel& model) {
        // Codes are collected in call order, so an empty result means the call was dispatched or
        // ignored without a complaint.
        std::vector<int32_t> codes;
        RpcHelper::Invoke(
            handler, nullptr, model,
            [this](const RpcHelper::DispatchMap& methods, Server::NetPlayer*, const RPCModel& call) {
                ++actions;
                for (const auto& pair : methods) pair.Value->Invoke(call.pars);
            },
            [&codes](int32_t code, Server::NetPlayer*, const RPCModel&) { codes.push_back(code); });
        return codes;
    }

    // The framework builds a new fixture object for each test, so each one starts with empty
    // tables.
    Share::RpcHandlerTables handler;
    int32_t actions = 0;
};

// The uint16_t selects the constructor that addresses by number; with a string in that place the
// call would be looked up by name.
RPCModel Chat(std::string text) { return RPCModel(Share::NetCmd::CallRpc, uint16_t{287}, {platform::Boxed(text)}); }

TEST_F(RpcHelperTest, RegistersByNumberAndByNameOnceAndRemoves) {
    auto chat = std::make_shared<ChatTarget>();
    RpcHelper::AddRpc(handler, chat);
    RpcHelper::AddRpc(handler, chat);  // a second registration changes nothing
    EXPECT_EQ(handler.RpcHashDic().Count(), 1);
    // "OnChat" is filed under its name as well as under 287, which is why there are two names but
    // one number.
    EXPECT_EQ(handler.RpcDic().Count(), 2);  // "OnChat" and "OnName"; NotRpc is no handler
    EXPECT_EQ(handler.RpcTargetHash().Count(), 1);

    EXPECT_TRUE(Dispatch(Chat("hi")).empty());
    EXPECT_TRUE(Dispatch(RPCModel(Share::NetCmd::CallRpc, "OnName", {platform::Boxed(int32_t{5})})).empty());
    EXPECT_EQ(chat->chats, std::vector<std::string>{"hi"});
    EXPECT_EQ(chat->names, std::vector<int32_t>{5});

    // Removal looks the target up by the object identity inside RpcTarget, so a fresh RpcTarget
    // made from the same pointer finds the earlier registration.
    RpcHelper::RemoveRpc(handler, Share::RpcTarget::Of(chat).object);
    RpcHelper::RemoveRpc(handler, Share::RpcTarget::Of(chat).object);  // unknown now: nothing happens
    EXPECT_EQ(handler.RpcTargetHash().Count(), 0);
    EXPECT_EQ(handler.RpcHashDic().Count(), 1);  // bodies stay, empty
    // Because the emptied body is still in the table, the late call gives 2, no handlers, and not
    // the code for an unknown number.
    EXPECT_EQ(Dispatch(Chat("late")), std::vector<int32_t>{2});
    EXPECT_EQ(chat->chats.size(), 1u);
}

// Registration is all or nothing: when a member clashes, the target and the members filed before
// the clash must be gone from the tables again.
TEST_F(RpcHelperTest, ADuplicateRaisesAndLeavesNothingBehind) {
    auto target = std::make_shared<DuplicateTarget>();
    try {
        RpcHelper::AddRpc(handler, target);
        FAIL() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("键存在!, 添加失败!"), std::string::npos);
    }
    EXPECT_EQ(handler.RpcTargetHash().Count(), 0);
    EXPECT_EQ(handler.RpcHashDic().Count(), 0);
    EXPECT_EQ(handler.RpcDic().Count(), 0);
    EXPECT_EQ(handler.MemberInfos().Count(), 1);  // the class stays collected

    // append on a registered target also raises without touching the tables.
    auto chat = std::make_shared<ChatTarget>();
    RpcHelper::AddRpc(handler, chat);
    // The third argument is append. Without it a repeated registration is silently ignored, as in
    // the test above; with it the repeat raises.
    EXPECT_THROW(RpcHelper::AddRpc(handler, chat, true), platform::Exception);
    EXPECT_EQ(handler.RpcTargetHash().Count(), 1);
    EXPECT_TRUE(Dispatch(Chat("once")).empty());
    // A single run shows that the refused append left no second copy of the handler behind.
    EXPECT_EQ(chat->chats.size(), 1u);
}

TEST_F(RpcHelperTest, TargetsThatGoAwayAreSkippedOrRemoved) {
    // A second target of the same class reuses the collected class.
    auto first = std::make_shared<ChatTarget>();
    auto second = std::make_shared<ChatTarget>();
    RpcHelper::AddRpc(handler, first);
    RpcHelper::AddRpc(handler, second);
    EXPECT_EQ(handler.MemberInfos().Count(), 1);
    EXPECT_EQ(handler.RpcTargetHash().Count(), 2);

    // A std::shared_ptr target that is gone is skipped, also by calls queued before it went.
    std::vector<std::shared_ptr<Share::IRPCData>> queued;
    // The callback stores the calls instead of running them, which opens a gap between dispatch
    // and execution in which a target can disappear.
    RpcHelper::Invoke(
        handler, nullptr, Chat("queued"),
        [&queued](const RpcHelper::DispatchMap& methods, Server::NetPlayer*, const RPCModel& call) {
            for (const auto& pair : methods) queued.push_back(std::make_shared<Share::RpcMethodCall>(pair.Value, call.pars));
        },
        {});
    ASSERT_EQ(queued.size(), 2u);
    std::weak_ptr<ChatTarget> watch = first;
    first.reset();
    // Holds because neither the tables nor the two queued calls own the target; a strong reference
    // in either would keep it alive here.
    ASSERT_TRUE(watch.expired());
    for (const auto& call : queued) call->Invoke();  // no call into the destroyed object
    EXPECT_EQ(second->chats, std::vector<std::string>{"queued"});

    // A plain object registers through a token that removes it when destroyed.
    {
        ChatTarget local;
        // The token is declared after the object, so it is destroyed first and unregisters while
        // the object still exists. Swapping the two lines would leave the tables pointing at a
        // dead object for a moment.
        RpcRegistration token = RpcHelper::Register(handler, local);
        // The count includes the first target although it is destroyed: its entry is skipped at
        // dispatch, not dropped from the table by its end.
        EXPECT_EQ(handler.RpcTargetHash().Count(), 3);
        EXPECT_TRUE(Dispatch(Chat("both")).empty());
        EXPECT_EQ(local.chats, std::vector<std::string>{"both"});
    }
    EXPECT_EQ(handler.RpcTargetHash().Count(), 2);
    EXPECT_TRUE(Dispatch(Chat("after")).empty());
    EXPECT_EQ(second->chats.back(), "after");
}

// One row of the dispatch table: the call, the state of the tables before it, and what must be
// seen after it. An unregistered row has had its handler removed, so the body for 287 exists but
// is empty.
struct InvokeCase {
    const char* name;
    RPCModel model;
    bool registered;
    // Waiting tasks under 287: deadline offset from now (negative: already past) and intercept/callback.
    struct Task {
        int32_t deadline;
        bool intercept;
        bool callback;
    };
    std::vector<Task> tasks;
    std::vector<int32_t> codes;
    size_t handlerRuns;
    // Runs parallel to tasks, one flag per task in queue order, so both lists need the same
    // length.
    std::vector<bool> completed;
    int32_t queuedCallbacks;
};

TEST_F(RpcHelperTest, InvokeCases) {
    // Code 0 stands for an unknown number, 1 for an unknown name and 2 for a body without
    // handlers. In the first row 999 is unknown while "OnChat" is registered, and the result is
    // still 0 with no run: a nonzero number is never retried by name.
    const std::vector<InvokeCase> cases = {
        {"number wins, no fallback to the name", RPCModel(Share::NetCmd::CallRpc, "OnChat", {platform::Boxed(std::string("x"))}, false, false, 999), true, {}, {0}, 0, {}, 0},
        {"no number and no name is ignored", RPCModel(Share::NetCmd::CallRpc, std::string(), {}), true, {}, {}, 0, {}, 0},
        {"unknown name", RPCModel(Share::NetCmd::CallRpc, "Nobody", {}), true, {}, {1}, 0, {}, 0},
        {"empty body logs its code", Chat("x"), false, {}, {2}, 0, {}, 0},
        {"an expired task is dropped", Chat("x"), true, {{-1, true, false}}, {}, 1, {false}, 0},
        {"an intercepting task stops", Chat("x"), true, {{100, true, false}, {100, false, false}}, {}, 0, {true, false}, 0},
        {"a callback task stops", Chat("x"), true, {{100, false, true}, {100, false, false}}, {}, 0, {true, false}, 1},
        {"non-intercepting tasks complete and the handler runs", Chat("x"), true, {{100, false, false}, {100, false, false}}, {}, 1, {true, true}, 0},
        {"a completed task without a handler still logs 2", Chat("x"), false, {{100, false, false}}, {2}, 0, {true}, 0},
    };
    for (const InvokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still at 10000, so deadlines are exact: an offset of -1 gives 9999,
        // already past, and 100 gives 10100, still open.
        platform::ScopedManualClock clock(10000);
        Share::RpcHandlerTables tables;
        auto chat = std::make_shared<ChatTarget>();
        RpcHelper::AddRpc(tables, chat);
        // Registering and then removing, rather than not registering, leaves the empty body that
        // the tasks below need to be queued in.
        if (!c.registered) RpcHelper::RemoveRpc(tables, Share::RpcTarget::Of(chat).object);
        std::vector<std::shared_ptr<RPCModelTask>> tasks;
        int32_t callbacks = 0;
        for (const auto& t : c.tasks) {
            auto task = std::make_shared<RPCModelTask>();
            task->tick = platform::Clock::TickCount() + t.deadline;
            task->intercept = t.intercept;
            if (t.callback) task->callback = [&callbacks](const std::vector<platform::Boxed>&) { ++callbacks; };
            tasks.push_back(task);
            std::shared_ptr<Share::RPCMethodBody> body;
            ASSERT_TRUE(tables.RpcHashDic().TryGetValue(287, body));
            // Tasks are served in the order they are queued, so in a row whose first task stops
            // the dispatch the second one must remain incomplete.
            body->TaskQueue.Enqueue(task);
        }
        std::vector<int32_t> codes;
        RpcHelper::Invoke(
            tables, nullptr, c.model,
            [](const RpcHelper::DispatchMap& methods, Server::NetPlayer*, const RPCModel& call) {
                for (const auto& pair : methods) pair.Value->Invoke(call.pars);
            },
            [&codes](int32_t code, Server::NetPlayer*, const RPCModel&) { codes.push_back(code); });
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(chat->chats.size(), c.handlerRuns);
        for (size_t i = 0; i < tasks.size(); ++i) {
            // A dropped task stays incomplete: in the expired row the flag is false, although the
            // handler did run.
            EXPECT_EQ(tasks[i]->IsCompleted(), c.completed[i]) << "task " << i;
            if (tasks[i]->IsCompleted()) {
                EXPECT_EQ(tasks[i]->model.AsString(), "x");
            }
        }
        // A task's callback isn't run inside Invoke but left as work in this queue, so it has to
        // be drained before the callbacks are counted.
        std::shared_ptr<Share::IRPCData> work;
        while (tables.RpcWorkQueue().TryDequeue(work)) work->Invoke();
        EXPECT_EQ(callbacks, c.queuedCallbacks);
    }
}

}  // namespace
}  // namespace Net::Helper

namespace Net::Helper {
namespace {

// Registration on one thread while calls are dispatched and variables are checked and applied on
// others: the handler's lock keeps the tables whole (run under the thread sanitizer).
TEST(RpcHelperThreadsTest, RegistrationDispatchAndVariablesOverlap) {
    Share::Testing::RegisterRpcTestTypes();
    Share::RpcHandlerTables handler;
    // This target and the variable target stay registered throughout, which gives the dispatching
    // thread at least one handler in each round.
    auto stay = std::make_shared<ChatTarget>();
    RpcHelper::AddRpc(handler, stay);
    auto vars = std::make_shared<Share::Testing::VarTarget>();
    RpcHelper::AddRpc(handler, vars);
    constexpr int kRounds = 300;
    std::atomic<int> runs{0};
    std::thread receive([&] {
        for (int i = 0; i < kRounds; ++i) {
            RpcHelper::Invoke(
                handler, nullptr, Chat("t"),
                [&runs](const RpcHelper::DispatchMap& methods, Server::NetPlayer*, const RPCModel&) {
                    // A passing target may be registered at this moment, so a round can add more
                    // than 1; the final check is therefore a lower bound of 300, not an exact
                    // count.
                    runs += static_cast<int>(methods.Count());
                },
                {});
            auto payload = std::make_shared<System::Segment>(System::NewByteArray(16), false);
            payload->Write(uint16_t{9});  // unknown id: stops at once
            SyncVarHelper::SyncVarHandler(handler, System::NewByteArray(payload->ToArray()));
        }
    });
    std::thread events([&] {
        // Walks the registered variables while the main thread adds and removes targets, which is
        // the overlap the lock has to cover.
        for (int i = 0; i < kRounds; ++i) SyncVarHelper::CheckSyncVar(handler, true);
    });
    for (int i = 0; i < kRounds; ++i) {
        // A new object each round makes both the insertion and the removal change the shared
        // tables, instead of hitting the path for an already known target.
        auto passing = std::make_shared<ChatTarget>();
        RpcHelper::AddRpc(handler, passing);
        RpcHelper::RemoveRpc(handler, Share::RpcTarget::Of(passing).object);
    }
    // Both joins must come before the checks and the end of the scope: the threads use these
    // locals by reference, and destroying a thread that is still joinable ends the process.
    receive.join();
    events.join();
    EXPECT_GE(runs.load(), kRounds);
    // The two lasting targets remain, so each of the 300 passing ones was fully removed.
    EXPECT_EQ(handler.RpcTargetHash().Count(), 2);
}

}  // namespace
}  // namespace Net::Helper
