// Shared message model: command names, argument readers, buffers, operations and the task flag.

#include <gtest/gtest.h>

#include <thread>

#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/RPCData.h"
#include "framework/client/rpc/RPCMethodBody.h"
#include "framework/client/rpc/RPCModelTask.h"
#include "framework/client/rpc/RpcWorkParameter.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/TypeBuilder.h"

namespace {

using Net::Share::FuncData;
using Net::Share::NetCmd;
using Net::Share::Operation;
using Net::Share::RPCModel;
using Net::System::NewByteArray;
using platform::Boxed;

// The tests compare Reply by pointer only, so what counts is that the same object comes back, not
// its text.
struct Reply {
    std::string text;
};

// Writes down each call as a name and a sum, so one list shows which calls arrived and in what
// order: Take("p1", 1, 2) adds "p1:3".
struct Handler {
    std::vector<std::string> calls;
    void Take(std::string who, int32_t a, int32_t b) { calls.push_back(who + ":" + std::to_string(a + b)); }
};

// Two tests need these types and either may run alone or first, so both call this and the
// once_flag lets the registration run a single time per process.
void RegisterTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Net::Share::RegisterShareTypes();
        platform::ModuleInfo& m = platform::TypeRegistry::Instance().GetOrAddModule("ClientTests");
        platform::TypeBuilder<Reply>::Class(m, "ClientTests.Reply").Done();
        // Take has to be listed here because the RPCMethod test looks it up by name with
        // FindMethod.
        platform::TypeBuilder<Handler>::Class(m, "ClientTests.Handler")
            .Method(PLATFORM_MEMBER(Handler, Take))
            .Done();
    });
}

TEST(NetCmdTest, NamesInDeclarationOrder) {
    EXPECT_EQ(NetCmd::NameOf(1), "CallRpc");
    EXPECT_EQ(NetCmd::NameOf(0), "EntityRpc");
    EXPECT_EQ(NetCmd::NameOf(17), "SwitchPort");
    EXPECT_EQ(NetCmd::NameOf(37), "ServerFull");
    // A number without a command, between named ones like 16 or after them like 38, gives the
    // empty name and no error.
    EXPECT_EQ(NetCmd::NameOf(16), "");
    EXPECT_EQ(NetCmd::NameOf(38), "");
    // Each constructor fills another field of the text: bytes set the data count, a string the
    // method, a uint16_t the mask. Numbers 200 and 16 have no name, so the part after 指令 stays
    // empty for them.
    EXPECT_EQ(RPCModel(1, NewByteArray({1, 2, 3}), true).ToString(),
              "指令:CallRpc 内核:True 方法: Mask:0 数据:3");
    EXPECT_EQ(RPCModel(200, std::string("Login"), {}).ToString(), "指令: 内核:True 方法:Login Mask:0 数据:0");
    EXPECT_EQ(RPCModel(16, uint16_t{286}, {}).ToString(), "指令: 内核:True 方法: Mask:286 数据:0");
}

TEST(RPCModelTest, ReadersConsumeArgumentsInOrder) {
    RPCModel reply(1, uint16_t{286}, {Boxed::From(int32_t{0}), Boxed::From(std::string("x"))});
    EXPECT_TRUE(reply.kernel);
    EXPECT_TRUE(reply.serialize);
    EXPECT_EQ(reply.AsInt(), 0);
    EXPECT_EQ(reply.AsString(), "x");
    // Both parameters are used up, so a third read throws and the cursor stays at 2, the parameter
    // count.
    EXPECT_THROW(reply.AsInt(), platform::IndexOutOfRangeException);
    EXPECT_EQ(reply.parsIndex, 2);

    RPCModel wide(1, std::string("f"), {Boxed::From(int64_t{5}), Boxed::From(int32_t{7}), Boxed(), Boxed()});
    EXPECT_THROW(wide.AsInt(), platform::InvalidCastException);  // a 64-bit number is not an int
    // The failed cast has still moved the cursor from 0 to 1, so the next reader takes the 7 and
    // not the 5 again.
    EXPECT_EQ(wide.parsIndex, 1);
    EXPECT_EQ(wide.AsString(), "");  // a number read as text gives the empty text, and advances
    EXPECT_EQ(wide.parsIndex, 2);
    EXPECT_THROW(wide.AsInt(), platform::NullReferenceException);
    // The last two parameters are both null: AsInt has no number to return and throws, while Obj
    // hands the null back.
    EXPECT_TRUE(wide.Obj().IsNull());
}

TEST(RPCModelTest, ReferenceReaders) {
    RegisterTestTypes();
    auto reply = std::make_shared<Reply>();
    RPCModel model(1, std::string("f"),
                   {Boxed::From(reply), Boxed::From(int32_t{1}), Boxed(), Boxed::From(reply)});
    // Every As or To takes the next parameter, so the four reads walk the list in order: the
    // Reply, the int, the null, the Reply again.
    EXPECT_EQ(model.As<std::shared_ptr<Reply>>(), reply);
    EXPECT_EQ(model.As<std::shared_ptr<Reply>>(), nullptr);  // not a Reply: null, no error
    EXPECT_EQ(model.To<std::shared_ptr<Reply>>(), nullptr);  // null stays null
    EXPECT_EQ(model.To<std::shared_ptr<Reply>>(), reply);
}

TEST(RPCModelTest, BufferAndFlush) {
    RPCModel empty;
    EXPECT_TRUE(empty.Buffer()->empty());
    auto received = NewByteArray({9, 9, 1, 2, 3, 9});
    // The window starts at index 2 and is 3 bytes long. The 9s around it would show up in the copy
    // if either bound were off by one.
    RPCModel model(NetCmd::OtherCmd, false, received, 2, 3);
    auto copy = model.Buffer();
    EXPECT_EQ(*copy, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_NE(copy, model.Buffer());  // a new array each time until Flush
    // Flush swaps the shared array for one that holds just the window, which is why the index
    // drops from 2 to 0. From then on Buffer returns that same array, so a caller who writes to it
    // changes the model.
    model.Flush();
    EXPECT_EQ(model.index, 0);
    EXPECT_TRUE(model.isFill);
    EXPECT_NE(model.buffer, received);
    EXPECT_EQ(model.Buffer(), model.Buffer());
    // Setting the buffer keeps the index.
    RPCModel shifted(1, false, received, 4, 1);
    shifted.SetBuffer(NewByteArray({5, 6}));
    EXPECT_EQ(shifted.index, 4);
    // The count does follow the new array, from 1 to 2.
    EXPECT_EQ(shifted.count, 2);
    // A window outside the array is an error, not a read past it.
    RPCModel bad(1, false, received, 5, 4);
    // The window would end at 5 + 4 = 9, but the array has 6 bytes.
    EXPECT_THROW(bad.Buffer(), platform::ArgumentException);
}

TEST(FuncDataTest, IndexerLeavesTheCursor) {
    FuncData data("Login", {Boxed::From(int32_t{3}), Boxed::From(std::string("v"))});
    EXPECT_EQ(data[1].Get<std::string>(), "v");
    // The indexer reads a fixed position, so looking at element 1 first does not keep AsInt from
    // taking element 0.
    EXPECT_EQ(data.parsIndex, 0);
    EXPECT_EQ(data.AsInt(), 3);
    EXPECT_THROW(data[2], platform::IndexOutOfRangeException);
    // The text names the array type and not the values, so it cannot be used to see the arguments.
    EXPECT_EQ(data.ToString(), "Login:System.Object[]");
}

TEST(OperationTest, ConstructorsAndTextForms) {
    Operation op(5);
    EXPECT_EQ(op.position, Net::Vector3(0, 0, 0));
    // With w at 0 the default rotation is not the identity (0, 0, 0, 1).
    EXPECT_EQ(op.rotation.w, 0.0f);
    EXPECT_TRUE(op.name.empty());
    EXPECT_TRUE(op.buffer.empty());
    Operation scaled(3, 7, Net::Vector3(1, 2, 3), Net::Quaternion(0, 0, 0, 1), Net::Vector3(2, 2, 2));
    EXPECT_EQ(scaled.identity, 7);
    EXPECT_EQ(scaled.direction, Net::Vector3(2, 2, 2));
    EXPECT_EQ(Operation(3, std::string("n"), 4).index, 4);
    // The empty name leaves nothing between the first two colons, and the identity 7 does not
    // appear in the text.
    EXPECT_EQ(scaled.ToString(), "3::(1.0, 2.0, 3.0):(0.0, 0.0, 0.0, 1.0):(2.0, 2.0, 2.0)");
    EXPECT_EQ(Net::Share::OperationList(9).ToString(), "frame:9 - opers:Net.Share.Operation[]");
}

TEST(RPCModelTaskTest, CompletionPublishesTheAnswer) {
    auto task = std::make_shared<Net::Share::RPCModelTask>();
    EXPECT_FALSE(task->IsCompleted());
    std::thread dispatcher([task] {
        // The answer is stored before the flag is set, because a reader takes the model as soon as
        // IsCompleted turns true. In the other order it could read the model before the answer is
        // there.
        task->model = RPCModel(1, uint16_t{286}, {Boxed::From(int32_t{42})});
        task->SetIsCompleted(true);
    });
    dispatcher.join();
    ASSERT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->model.AsInt(), 42);
}

TEST(RPCMethodTest, BodiesInvocationsAndWorkParameters) {
    RegisterTestTypes();
    auto handler = std::make_shared<Handler>();
    Boxed target = Boxed::From(handler);
    const platform::MethodInfo* take = platform::TypeOf<Handler>()->FindMethod("Take");
    auto method = std::make_shared<Net::Share::RPCMethod>(target, take, NetCmd::SafeCall);
    EXPECT_EQ(method->ToString(), "Void Take(String, Int32, Int32)");
    EXPECT_EQ(method->cmd(), NetCmd::SafeCall);

    Net::Share::RPCMethodBody body;
    body.Add(target, method);
    EXPECT_EQ(body.Count(), 1);
    // A target can be registered once; the refused second Add leaves the count at 1.
    EXPECT_THROW(body.Add(target, method), platform::Exception);
    EXPECT_EQ(body.Count(), 1);

    // The first argument, "p1", is passed ahead of the listed ones, so the three-parameter Take
    // gets its name from there and 1 + 2 gives "p1:3".
    Net::Share::RpcWorkParameter work(Boxed::From(std::string("p1")), method,
                                      {Boxed::From(int32_t{1}), Boxed::From(int32_t{2})});
    work.Invoke();
    // Here the list must hold all the arguments, the leading name included.
    Net::Share::RPCData data(
        target, take, {Boxed::From(std::string("q")), Boxed::From(int32_t{2}), Boxed::From(int32_t{2})});
    data.Invoke();
    Net::Share::RPCData none;
    // Without a target and method Invoke does nothing, so the list below still has two entries.
    none.Invoke();
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"p1:3", "q:4"}));
    EXPECT_TRUE(body.Remove(target));
    EXPECT_EQ(body.Count(), 0);
}

}  // namespace
