// Requests and awaited answers: the send family's queues and keys, Call's frame-by-frame wait and its
// deadlines (also across the 32-bit tick wrap), the callback form and its time-out action.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/TestEngine.h"
#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;
using Share::RPCModelTask;
using Pars = ClientBase::CallPars;
using platform::Boxed;

// The overload set must resolve the forms the game writes with literals, and without ambiguity.
template <class... A>
concept CallCompiles = requires(ClientBase& c, A... a) {
    // A missing or ambiguous overload makes the concept false. The arguments are variables here,
    // so a literal 0, which could also pass as a null pointer, is not covered; Call(311, 0, {}) in
    // a test below covers it.
    c.Call(a...);
};
static_assert(CallCompiles<int, Pars>);                      // Call(311, pars)
static_assert(CallCompiles<const char*, Pars>);              // Call("Login", pars)
static_assert(CallCompiles<int, int, Pars>);                 // number, time-out
static_assert(CallCompiles<int, int, bool, Pars>);           // number, time-out, intercept
static_assert(CallCompiles<int, int, int, Pars>);            // number, answer number, time-out
// Differs from the form above in the type of the first argument alone: a uint8_t is taken as a
// command, an int as the request number.
static_assert(CallCompiles<uint8_t, int, int, Pars>);        // cmd, number, time-out
static_assert(CallCompiles<uint8_t, int, int, bool, Pars>);  // cmd, number, time-out, intercept
static_assert(CallCompiles<uint8_t, int, int, int, bool, Pars>);
static_assert(CallCompiles<uint8_t, const char*, int, Pars>);
static_assert(CallCompiles<const char*, const char*, int, bool, Pars>);

// The millisecond at which a 32-bit tick count returns to 0.
constexpr uint64_t kWrap = uint64_t{1} << 32;

// A call record of the server: the answer under `hash` (or `name`) with the given arguments.
std::vector<uint8_t> AnswerRecord(uint16_t hash, const std::string& name, Pars pars) {
    RPCModel model(NetCmd::CallRpc, name, std::move(pars), true, true, hash);
    auto bytes = Serialize::NetConvert::Serialize(model);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The fallback below
    // keeps a failed serialization from being dereferenced.
    EXPECT_TRUE(bytes && !bytes->empty());
    return TestPeer::RecordBytes('D', NetCmd::CallRpc, bytes ? *bytes : std::vector<uint8_t>{});
}

class ClientCallTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        AttachWithoutThreads();
    }
    void TearDown() override {
        // The base class closes down first, so that errors logged while it does so are counted
        // too.
        ClientTest::TearDown();
        EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error), 0u) << "an unobserved task failure";
    }

    // The server answers under `hash` and the client parses it (on the test thread).
    void Answer(uint16_t hash, Pars pars, const std::string& name = "") {
        // This only parses the answer. A waiting Call notices it at the next Frame, and a callback
        // runs at the next NetworkTick.
        peer.SendBody(AnswerRecord(hash, name, std::move(pars)));
        ReceiveAll();
    }
    // Lets the waits look at their tasks once. It does not run the client's NetworkTick, which
    // tests call on its own where they need it.
    void Frame() { engine.RunFrames(1); }
    // Takes the waiting task filed under an answer key (number when not 0, else name).
    std::shared_ptr<RPCModelTask> TakeTask(uint16_t hash, const std::string& name) {
        std::shared_ptr<Share::RPCMethodBody> body;
        const bool found = hash != 0 ? client->RpcHashDic().TryGetValue(hash, body)
                                     : client->RpcDic().TryGetValue(name, body);
        std::shared_ptr<RPCModelTask> task;
        // Removes the task instead of looking at it, so the next form tested under the same key
        // finds its own task at the front. The call it belonged to stays uncompleted, as no answer
        // can reach its task any more. With nothing filed under the key the result is null.
        if (found) body->TaskQueue.TryDequeue(task);
        return task;
    }
};

TEST_F(ClientCallTest, AnsweredCallCompletesAtTheNextFrameWithAPrivateCopyOfTheAnswer) {
    auto call = client->Call(311, {Boxed::From(int32_t{5})});
    client->SendDirect();
    auto records = peer.NextRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].marker, 'D');
    EXPECT_EQ(records[0].cmd, NetCmd::CallRpc);
    EXPECT_EQ(records[0].payload, CallBytes(311, "", {5}));

    // A frame without an answer, well before the deadline, must leave the call waiting.
    clock->Advance(40);
    Frame();
    EXPECT_FALSE(call.IsCompleted());
    Answer(311, {Boxed::From(int32_t{0}), Boxed::From(int32_t{1234}), Boxed::From(std::string("金币"))});
    EXPECT_FALSE(call.IsCompleted()) << "the wait looks at the task once per frame";
    Frame();
    ASSERT_TRUE(call.IsCompleted());
    auto task = call.Result();
    ASSERT_TRUE(task->IsCompleted());

    // The receive buffer goes back to the pool and is filled by the next packet.
    peer.SendRecord('J', NetCmd::OtherCmd, std::vector<uint8_t>(300, 0xEE));
    // If the answer still pointed into the receive buffer, its bytes could now be 0xEE.
    ReceiveAll();
    const auto answerPayload = AnswerRecord(
        311, "", {Boxed::From(int32_t{0}), Boxed::From(int32_t{1234}), Boxed::From(std::string("金币"))});
    const auto bytes = task->model.Buffer();
    // The record begins with its header and ends with the argument bytes, so the buffer is
    // compared with the record's tail of the same length.
    EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), answerPayload.end() - bytes->size()));
    // Each read moves on to the next argument, so the three reads have to follow the order in
    // which the server wrote them.
    EXPECT_EQ(task->model.AsInt(), 0);
    EXPECT_EQ(task->model.AsInt(), 1234);
    EXPECT_EQ(task->model.AsString(), "金币");
    EXPECT_EQ(warnings.Size(), 0) << "intercepted: no handler is looked for";
}

TEST_F(ClientCallTest, UnansweredCallEndsUncompletedAtTheFirstFrameAtItsDeadline) {
    struct Case {
        const char* name;
        std::function<ClientBase::CallTask(ClientBase&)> call;
        uint32_t timeout;
    };
    // A call without a time-out and one with an explicit 0 both get 5000 ms.
    const std::vector<Case> cases = {
        {"default", [](ClientBase& c) { return c.Call(311, {}); }, 5000},
        {"0 means 5000", [](ClientBase& c) { return c.Call(311, 0, {}); }, 5000},
        {"given", [](ClientBase& c) { return c.Call(311, 1200, {}); }, 1200},
        {"by name", [](ClientBase& c) { return c.Call("Login", {}); }, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto call = c.call(*client);
        // One millisecond short of the deadline the call still waits; a frame at exactly the
        // deadline ends it.
        clock->Advance(c.timeout - 1);
        Frame();
        EXPECT_FALSE(call.IsCompleted());
        clock->Advance(1);
        Frame();
        ASSERT_TRUE(call.IsCompleted());
        // The call itself has ended but its task has not been answered, which is how a caller
        // tells a time-out from an answer.
        EXPECT_FALSE(call.Result()->IsCompleted());
    }
    EXPECT_EQ(errors.Size() + warnings.Size(), 0) << "a time-out is not logged";
}

TEST_F(ClientCallTest, MinusOneWaitsWithoutAPracticalLimit) {
    auto call = client->Call(311, -1, {});
    // -1 stands for a time-out of 2147483647 ms, as the table of callback forms below shows, so
    // after 2000000000 ms there are still 147483647 left.
    clock->Advance(2'000'000'000);
    Frame();
    EXPECT_FALSE(call.IsCompleted());
    Answer(311, {Boxed::From(int32_t{9})});
    Frame();
    ASSERT_TRUE(call.IsCompleted());
    EXPECT_EQ(call.Result()->model.AsInt(), 9);
}

TEST_F(ClientCallTest, TwoCallsOfOneNumberAreServedOldestFirst) {
    auto older = client->Call(311, {});
    auto newer = client->Call(311, {});
    // Both calls wait under 311. One answer completes one task, the one queued first, and is not
    // passed on to the second.
    Answer(311, {Boxed::From(int32_t{1})});
    Frame();
    ASSERT_TRUE(older.IsCompleted());
    EXPECT_EQ(older.Result()->model.AsInt(), 1);
    EXPECT_FALSE(newer.IsCompleted()) << "intercepted by the older one";
    Answer(311, {Boxed::From(int32_t{2})});
    Frame();
    ASSERT_TRUE(newer.IsCompleted());
    EXPECT_EQ(newer.Result()->model.AsInt(), 2);
}

TEST_F(ClientCallTest, NotConnectedSendsNothingAndEndsByTheDeadline) {
    // Only the flag is cleared; the client object and the peer stay, so anything sent by mistake
    // would show up at the peer.
    client->Connected.store(false);
    auto call = client->Call(311, {});
    int callbacks = 0;
    client->SendRT(312, 312, [&](const Pars&) { ++callbacks; }, {});
    // Neither form may leave a request in the reliable queue, where it would go out after a later
    // connect.
    EXPECT_EQ(client->rtRPCModels.Count(), 0);
    EXPECT_FALSE(client->RpcHashDic().ContainsKey(312)) << "the callback form registers nothing";
    client->SendDirect();
    EXPECT_EQ(peer.PacketsSent(), 0);
    // Being offline does not shorten the wait: the call ends at the usual 5000 ms, not at once.
    clock->Advance(4999);
    Frame();
    EXPECT_FALSE(call.IsCompleted());
    clock->Advance(1);
    Frame();
    ASSERT_TRUE(call.IsCompleted());
    EXPECT_FALSE(call.Result()->IsCompleted());
}

TEST_F(ClientCallTest, TheWaitDoesNotNeedTheClient) {
    auto call = client->Call(311, {});
    client->Close(false, 0);
    client.reset();
    // The client is gone by now, so the engine's frame alone has to end the wait, from state that
    // the wait holds itself.
    clock->Advance(5000);
    Frame();
    ASSERT_TRUE(call.IsCompleted());
    EXPECT_FALSE(call.Result()->IsCompleted());
    client = std::make_unique<TestClient>(true);  // for TearDown
}

TEST_F(ClientCallTest, DeadlinesCompareAcrossTheTickWrap) {
    struct Case {
        const char* name;
        uint64_t start;       // clock when the call is made
        int64_t answerAfter;  // ms after the call; -1: no answer
        uint64_t frameAfter;  // ms after the call of the frame that ends the wait
        bool completed;
    };
    // A call at 100 ms before the wrap has its deadline at tick 4900, so a plain "now < deadline"
    // would find it expired at once. In the last case the deadline lies 1000 ms before the wrap
    // and the answer comes at tick 100, which the same comparison would take as in time.
    const std::vector<Case> cases = {
        {"answered just before the wrap", kWrap - 100, 50, 50, true},
        {"answered just after the wrap", kWrap - 100, 300, 300, true},
        {"not over before the deadline beyond the wrap", kWrap - 100, -1, 4999, false},
        {"deadline before the wrap, answer after it", kWrap - 6000, 6100, 6100, false},
    };
    uint16_t number = 400;  // one per case: a case's expired task must not take the next one's answer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // Sets the clock outright, and for the last case backwards. That works because each case
        // ends with its call completed, so no earlier wait sees the jump.
        clock->SetMilliseconds(c.start);
        auto call = client->Call(number, {});
        if (c.answerAfter >= 0) {
            // No frame has run since the call, so in the last case the answer itself meets a task
            // whose deadline has passed 1100 ms earlier.
            clock->SetMilliseconds(c.start + static_cast<uint64_t>(c.answerAfter));
            Answer(number, {Boxed::From(int32_t{3})});
        }
        clock->SetMilliseconds(c.start + c.frameAfter);
        Frame();
        if (c.completed) {
            ASSERT_TRUE(call.IsCompleted());
            EXPECT_TRUE(call.Result()->IsCompleted());
            continue;
        }
        // The case that ends at 4999 ms: still waiting there, it gets one more frame at exactly
        // 5000, tick 4900.
        if (c.frameAfter < 5000) {
            EXPECT_FALSE(call.IsCompleted()) << "still waiting";
            clock->SetMilliseconds(c.start + 5000);
            Frame();
        }
        ASSERT_TRUE(call.IsCompleted());
        EXPECT_FALSE(call.Result()->IsCompleted());
    }
    // The late answer of the last case found only the expired task: no handler, code 2.
    EXPECT_EQ(warnings.Count("的远程方法未被收集"), 1);
}

TEST_F(ClientCallTest, CallbackRunsOnTheMainThreadWithTheAnswerUntilItsDeadline) {
    struct Case {
        uint32_t answerAfter;
        bool runs;
    };
    // Without a given time-out the callback form waits 8000 ms. An answer at exactly 8000 still
    // counts, and one at 8001 does not.
    for (const Case c : {Case{7999, true}, Case{8000, true}, Case{8001, false}}) {
        SCOPED_TRACE(c.answerAfter);
        std::vector<int32_t> got;
        std::thread::id ranOn;
        int runs = 0;
        client->SendRT(311, 311,
                       [&](const Pars& pars) {
                           ++runs;
                           ranOn = std::this_thread::get_id();
                           for (const auto& p : pars) got.push_back(p.Get<int32_t>());
                       },
                       {});
        clock->Advance(c.answerAfter);
        // The answer is parsed on a second thread to show that the callback does not run there.
        // The join comes before runs is read, so the counters need no lock.
        std::thread receive([&] { Answer(311, {Boxed::From(int32_t{4}), Boxed::From(int32_t{5})}); });
        receive.join();
        EXPECT_EQ(runs, 0) << "not on the receive thread";
        // The callback is queued by the parsing thread and runs here, on the test's thread, with
        // the answer's arguments.
        client->NetworkTick();
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(ranOn, std::this_thread::get_id());
            EXPECT_EQ(got, (std::vector<int32_t>{4, 5}));
        }
    }
    EXPECT_EQ(warnings.Count("的远程方法未被收集"), 1) << "the late answer reaches the empty handler set";
}

TEST_F(ClientCallTest, TimeOutActionRunsAtTheNetworkTickAfterTheDeadlineOnly) {
    int fired = 0;
    int answered = 0;
    // One request waits by number and stays unanswered, the other by name and is answered after
    // 500 ms. Both share the counters, so each has to add to exactly one of them.
    auto late = client->SendRT(
        RPCModel(NetCmd::CallRpc, uint16_t{311}, {}), "", 311, [&](const Pars&) { ++answered; }, 1000,
        [&] { ++fired; });
    auto early = client->SendRT(
        RPCModel(NetCmd::CallRpc, "Shop", {}), "Shop", 0, [&](const Pars&) { ++answered; }, 1000,
        [&] { ++fired; });
    clock->Advance(500);
    Answer(0, {}, "Shop");
    // 999 ms since both calls: the unanswered one must still be waiting after this frame and tick.
    clock->Advance(499);
    Frame();
    client->NetworkTick();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(early.IsCompleted()) << "the answer came first";
    EXPECT_FALSE(late.IsCompleted());
    clock->Advance(1);
    // The frame notices that the deadline has come and completes the task, but it only queues the
    // time-out action.
    Frame();
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_EQ(fired, 0) << "queued for the main thread's tick";
    client->NetworkTick();
    EXPECT_EQ(fired, 1);
    // Long after the deadline neither the action nor the callback may run a second time.
    clock->Advance(5000);
    Frame();
    client->NetworkTick();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(answered, 1);
}

// ---- the forms: queue, command, request key, answer key, deadline, flags ----

struct Queued {
    // Chooses the queue to look in: rtRPCModels when true, rPCModels when false.
    bool reliable;
    uint8_t cmd;
    // False for the forms that send plain bytes, true for those that name a method or give its
    // number.
    bool kernel;
    std::string func;
    uint16_t hash;
};

TEST_F(ClientCallTest, OneWayFormsQueueTheirModel) {
    const auto bytes = System::NewByteArray({1, 2, 3});
    const Pars pars{Boxed::From(int32_t{1})};
    struct Case {
        const char* name;
        std::function<void(ClientBase&)> send;
        Queued expected;
    };
    // The expected commands are written as numbers, not as NetCmd names, so a changed constant
    // fails here. Without a command, method forms send 1 and byte forms 12.
    const std::vector<Case> cases = {
        {"Send(bytes)", [&](ClientBase& c) { c.Send(bytes); }, {false, 12, false, "", 0}},
        {"Send(cmd, bytes)", [&](ClientBase& c) { c.Send(NetCmd::Scene, bytes); }, {false, 4, false, "", 0}},
        {"Send(func)", [&](ClientBase& c) { c.Send("Chat", pars); }, {false, 1, true, "Chat", 0}},
        {"Send(cmd, func)",
         [&](ClientBase& c) { c.Send(NetCmd::Scene, "Chat", pars); },
         {false, 4, true, "Chat", 0}},
        {"Send(hash)", [&](ClientBase& c) { c.Send(311, pars); }, {false, 1, true, "", 311}},
        {"Send(cmd, hash)",
         [&](ClientBase& c) { c.Send(NetCmd::Scene, uint16_t{311}, pars); },
         {false, 4, true, "", 311}},
        {"Send(model)",
         [&](ClientBase& c) { c.Send(RPCModel(NetCmd::Notice, "Hi", {})); },
         {false, 6, true, "Hi", 0}},
        {"CallRpc(func)", [&](ClientBase& c) { c.CallRpc("Chat", pars); }, {false, 1, true, "Chat", 0}},
        {"CallRpc(cmd, func)",
         [&](ClientBase& c) { c.CallRpc(NetCmd::Scene, "Chat", pars); },
         {false, 4, true, "Chat", 0}},
        {"Request(func)", [&](ClientBase& c) { c.Request("Chat", pars); }, {false, 1, true, "Chat", 0}},
        {"Request(cmd, func)",
         [&](ClientBase& c) { c.Request(NetCmd::Scene, "Chat", pars); },
         {false, 4, true, "Chat", 0}},
        {"SendRT(func)", [&](ClientBase& c) { c.SendRT("Chat", pars); }, {true, 1, true, "Chat", 0}},
        {"SendRT(cmd, func)",
         [&](ClientBase& c) { c.SendRT(NetCmd::Scene, "Chat", pars); },
         {true, 4, true, "Chat", 0}},
        {"SendRT(hash)", [&](ClientBase& c) { c.SendRT(311, pars); }, {true, 1, true, "", 311}},
        {"SendRT(cmd, hash)",
         [&](ClientBase& c) { c.SendRT(NetCmd::Scene, uint16_t{311}, pars); },
         {true, 4, true, "", 311}},
        {"SendRT(model)",
         [&](ClientBase& c) { c.SendRT(RPCModel(NetCmd::Notice, "Hi", {})); },
         {true, 6, true, "Hi", 0}},
        {"SendRT(bytes)", [&](ClientBase& c) { c.SendRT(bytes); }, {true, 12, false, "", 0}},
        {"SendRT(cmd, bytes)",
         [&](ClientBase& c) { c.SendRT(NetCmd::Scene, bytes); },
         {true, 4, false, "", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send(*client);
        auto& queue = c.expected.reliable ? client->rtRPCModels : client->rPCModels;
        auto& other = c.expected.reliable ? client->rPCModels : client->rtRPCModels;
        // The other queue has to stay empty, which shows that a form queues its model once and on
        // the right side.
        EXPECT_EQ(other.Count(), 0);
        RPCModel model;
        // Taking the model out also leaves the queue empty for the next case.
        ASSERT_TRUE(queue.TryDequeue(model));
        EXPECT_EQ(queue.Count(), 0);
        EXPECT_EQ(model.cmd, c.expected.cmd);
        EXPECT_EQ(model.kernel, c.expected.kernel);
        EXPECT_EQ(model.serialize, c.expected.kernel);
        EXPECT_EQ(model.func, c.expected.func);
        EXPECT_EQ(model.methodHash, c.expected.hash);
        if (!model.kernel) {
            // The length of the byte array {1, 2, 3}.
            EXPECT_EQ(model.count, 3);
        }
    }
}

struct Waited {
    // The request as it is queued. The two answer fields below are the key its task waits under,
    // which may differ from the request's own.
    Queued request;
    std::string answerName;
    uint16_t answerHash;
    uint32_t timeout;
    bool intercept;
};

void ExpectWaited(ClientBase& client, const Waited& expected, const std::shared_ptr<RPCModelTask>& task,
                  uint32_t now) {
    RPCModel model;
    // A failed ASSERT leaves this helper but not the test that called it, so a caller that goes on
    // to use the task has to check it again.
    ASSERT_TRUE(client.rtRPCModels.TryDequeue(model));
    EXPECT_EQ(client.rtRPCModels.Count(), 0);
    EXPECT_EQ(client.rPCModels.Count(), 0);
    EXPECT_EQ(model.cmd, expected.request.cmd);
    EXPECT_TRUE(model.kernel && model.serialize);
    EXPECT_EQ(model.func, expected.request.func);
    EXPECT_EQ(model.methodHash, expected.request.hash);
    ASSERT_TRUE(task) << "no task under the answer key";
    // The task's tick holds the deadline. The clock stands still between reading now and making
    // the call, so the unsigned difference is exactly the time-out, even if the tick wraps in
    // between.
    EXPECT_EQ(task->tick - now, expected.timeout);
    EXPECT_EQ(task->intercept, expected.intercept);
}

TEST_F(ClientCallTest, CallFormsPassTheirKeysTimeOutAndIntercept) {
    const Pars p{};
    const uint8_t scene = NetCmd::Scene;
    // Typed as uint16_t so that Call(a, b, p) means request and answer number. With two plain
    // ints, as in Call(311, 700, p), the second one is the time-out.
    const uint16_t a = 311;
    const uint16_t b = 312;
    struct Case {
        const char* name;
        std::function<ClientBase::CallTask(ClientBase&)> call;
        Waited expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"(s)", [&](ClientBase& c) { return c.Call("A", p); }, {{true, 1, true, "A", 0}, "A", 0, 5000, true}},
        {"(s, t)", [&](ClientBase& c) { return c.Call("A", 700, p); }, {{true, 1, true, "A", 0}, "A", 0, 700, true}},
        {"(s, t, i)", [&](ClientBase& c) { return c.Call("A", 700, false, p); }, {{true, 1, true, "A", 0}, "A", 0, 700, false}},
        {"(s, s)", [&](ClientBase& c) { return c.Call("A", "B", p); }, {{true, 1, true, "A", 0}, "B", 0, 5000, true}},
        {"(s, s, t)", [&](ClientBase& c) { return c.Call("A", "B", 700, p); }, {{true, 1, true, "A", 0}, "B", 0, 700, true}},
        {"(s, s, t, i)", [&](ClientBase& c) { return c.Call("A", "B", 700, false, p); }, {{true, 1, true, "A", 0}, "B", 0, 700, false}},
        {"(c, s, t)", [&](ClientBase& c) { return c.Call(scene, "A", 700, p); }, {{true, 4, true, "A", 0}, "A", 0, 700, true}},
        {"(c, s, t, i)", [&](ClientBase& c) { return c.Call(scene, "A", 700, false, p); }, {{true, 4, true, "A", 0}, "A", 0, 700, false}},
        {"(c, s, s, t)", [&](ClientBase& c) { return c.Call(scene, "A", "B", 700, p); }, {{true, 4, true, "A", 0}, "B", 0, 700, true}},
        {"(c, s, s, t, i)", [&](ClientBase& c) { return c.Call(scene, "A", "B", 700, false, p); }, {{true, 4, true, "A", 0}, "B", 0, 700, false}},
        {"(n)", [&](ClientBase& c) { return c.Call(311, p); }, {{true, 1, true, "", 311}, "", 311, 5000, true}},
        {"(n, t)", [&](ClientBase& c) { return c.Call(311, 700, p); }, {{true, 1, true, "", 311}, "", 311, 700, true}},
        {"(n, t, i)", [&](ClientBase& c) { return c.Call(311, 700, false, p); }, {{true, 1, true, "", 311}, "", 311, 700, false}},
        {"(n, n)", [&](ClientBase& c) { return c.Call(a, b, p); }, {{true, 1, true, "", 311}, "", 312, 5000, true}},
        {"(n, n, t) literals", [&](ClientBase& c) { return c.Call(311, 312, 700, p); }, {{true, 1, true, "", 311}, "", 312, 700, true}},
        {"(n, n, t, i)", [&](ClientBase& c) { return c.Call(311, 312, 700, false, p); }, {{true, 1, true, "", 311}, "", 312, 700, false}},
        {"(c, n, t)", [&](ClientBase& c) { return c.Call(scene, 311, 700, p); }, {{true, 4, true, "", 311}, "", 311, 700, true}},
        {"(c, n, t, i)", [&](ClientBase& c) { return c.Call(scene, 311, 700, false, p); }, {{true, 4, true, "", 311}, "", 311, 700, false}},
        {"(c, n, n, t)", [&](ClientBase& c) { return c.Call(scene, 311, 312, 700, p); }, {{true, 4, true, "", 311}, "", 312, 700, true}},
        {"(c, n, n, t, i)", [&](ClientBase& c) { return c.Call(scene, 311, 312, 700, false, p); }, {{true, 4, true, "", 311}, "", 312, 700, false}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t now = platform::Clock::TickCount();
        auto call = c.call(*client);
        // Looks under the expected answer key, so a call that waits under its request name
        // instead, "A" where "B" is expected, yields a null task and fails.
        ExpectWaited(*client, c.expected, TakeTask(c.expected.answerHash, c.expected.answerName), now);
        // Making the call must not complete it, even though its request and its task have been
        // taken out of their queues.
        EXPECT_FALSE(call.IsCompleted());
    }
}

// Callback forms never intercept in these cases, unlike Call, which does so unless told otherwise.
// Their default time-out is 8000 ms, but an explicit 0 gives 5000 and -1 gives 2147483647.
TEST_F(ClientCallTest, CallbackFormsPassTheirKeysAndTimeOut) {
    const Pars p{};
    const auto cb = [](const Pars&) {};
    const auto act = [] {};
    struct Case {
        const char* name;
        std::function<void(ClientBase&)> send;
        Waited expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"(s, s, cb)", [&](ClientBase& c) { c.SendRT("A", "B", cb, p); }, {{true, 1, true, "A", 0}, "B", 0, 8000, false}},
        {"(s, s, cb, t)", [&](ClientBase& c) { c.SendRT("A", "B", cb, 700, p); }, {{true, 1, true, "A", 0}, "B", 0, 700, false}},
        {"(s, s, cb, t, act)", [&](ClientBase& c) { c.SendRT("A", "B", cb, 700, act, p); }, {{true, 1, true, "A", 0}, "B", 0, 700, false}},
        {"(c, s, s, cb, t, act)", [&](ClientBase& c) { c.SendRT(NetCmd::Scene, "A", "B", cb, 0, nullptr, p); }, {{true, 4, true, "A", 0}, "B", 0, 5000, false}},
        {"(n, n, cb)", [&](ClientBase& c) { c.SendRT(311, 312, cb, p); }, {{true, 1, true, "", 311}, "", 312, 8000, false}},
        {"(n, n, cb, t)", [&](ClientBase& c) { c.SendRT(311, 312, cb, 700, p); }, {{true, 1, true, "", 311}, "", 312, 700, false}},
        {"(n, n, cb, t, act)", [&](ClientBase& c) { c.SendRT(311, 312, cb, 700, act, p); }, {{true, 1, true, "", 311}, "", 312, 700, false}},
        {"(c, n, n, cb, t, act)", [&](ClientBase& c) { c.SendRT(NetCmd::Scene, 311, 312, cb, -1, nullptr, p); }, {{true, 4, true, "", 311}, "", 312, 2147483647, false}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t now = platform::Clock::TickCount();
        c.send(*client);
        auto task = TakeTask(c.expected.answerHash, c.expected.answerName);
        ExpectWaited(*client, c.expected, task, now);
        // Checked once more because a failed check in ExpectWaited does not stop this test, and
        // the next line reads the task.
        ASSERT_TRUE(task);
        // The callback has to be stored in the task itself, since that is where the answer is
        // matched with it.
        EXPECT_TRUE(task->callback);
    }
}

}  // namespace
}  // namespace Net::Client::Testing
