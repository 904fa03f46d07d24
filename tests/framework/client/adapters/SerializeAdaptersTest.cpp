// The four serialize adapters: the bytes of their serializers for calls and operation lists, the
// scrambling of calls with the shared password, the factory of the identify reply's names and the
// logging network-event adapter.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/helpers/EncryptHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/adapters/AdapterCodecs.h"
#include "framework/client/adapters/ListenerAdapter.h"
#include "framework/client/adapters/SerializeAdapterFactory.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "framework/serialization/NetConvertFast2.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Adapter::Testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns a null array into an empty one, so results can be compared by value without a null check
// at each use.
Bytes Of(const System::ByteArray& bytes) {
    return bytes ? *bytes : Bytes{};
}

// The number 311, the name and the two parameters are read back one by one after decoding, so
// changes here have to be repeated in the checks.
Share::RPCModel SampleCall() {
    return Share::RPCModel(1, "Chat",
                           {platform::Boxed::From(int32_t{42}), platform::Boxed::From(std::string("hi"))},
                           true, true, 311);
}

// Holds two differently built operations: one with a name and a byte buffer, and one whose integer
// 5 is read back as its `identity`. The list's own 9 comes back as `frame`.
Share::OperationList SampleOperations() {
    Share::Operation op(7, "hero", 3);
    op.buffer = {1, 2, 3};
    return Share::OperationList(9, {op, Share::Operation(8, int32_t{5})});
}

Bytes SegmentBytes(System::SegmentPtr segment) {
    return segment->ToArray(true, false);
}

// One row per adapter: the name an identify reply uses and what its serializers write.
struct AdapterRow {
    std::string name;
    std::function<Bytes(const Share::RPCModel&)> call;
    std::function<Bytes(const Share::OperationList&)> operations;
};

// The expected bytes come from calling the serializers directly, without going through an adapter.
// The rows therefore pin down which serializer each adapter uses for calls and which for operation
// lists; three of the four share the binder form for lists.
std::vector<AdapterRow> Rows() {
    auto binaryCall = [](const Share::RPCModel& m) {
        return Of(Serialize::NetConvertBinary::SerializeModel(m, false));
    };
    auto fastCall = [](const Share::RPCModel& m) {
        return Of(Serialize::NetConvertFast::Serialize(m, false));
    };
    auto binderCall = [](const Share::RPCModel& m) { return Serialize::NetConvertFast2::SerializeModel(m); };
    auto objectList = [](const Share::OperationList& l) {
        return SegmentBytes(
            Serialize::NetConvertBinary::SerializeObject(platform::Boxed::From(l), false, false));
    };
    auto binderList = [](const Share::OperationList& l) {
        return SegmentBytes(Serialize::NetConvertFast2::SerializeObject<Share::OperationList>(l));
    };
    return {{"Net.Adapter.SerializeAdapter", binaryCall, objectList},
            {"Net.Adapter.SerializeFastAdapter", fastCall, binderList},
            {"Net.Adapter.SerializeAdapter2", binaryCall, binderList},
            {"Net.Adapter.SerializeAdapter3", binderCall, binderList}};
}

class SerializeAdaptersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Share::RegisterShareTypes(); }
};

TEST_F(SerializeAdaptersTest, EachAdapterWritesItsSerializersBytesAndScramblesOnlyCalls) {
    const Share::RPCModel call = SampleCall();
    const Share::OperationList list = SampleOperations();
    for (const AdapterRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        auto adapter = Share::SerializeAdapterFactory::Create(row.name);
        EXPECT_FALSE(adapter->IsEncrypt());
        EXPECT_EQ(adapter->Password(), SerializeAdapterBase::kDefaultPassword);

        const Bytes plain = row.call(call);
        // Without this check a serializer that fails and returns nothing would match an adapter
        // that fails the same way.
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(Of(adapter->OnSerializeRpc(call)), plain);
        const Bytes listBytes = row.operations(list);
        EXPECT_EQ(Of(adapter->OnSerializeOpt(list)), listBytes);

        adapter->SetIsEncrypt(true);
        adapter->SetPassword(20000000);
        Bytes scrambled = Of(adapter->OnSerializeRpc(call));
        Bytes expected = plain;
        // `ToEncrypt` changes the bytes in place, so it works on a copy and `plain` stays
        // available for the later comparisons.
        Helper::EncryptHelper::ToEncrypt(20000000, expected);
        EXPECT_EQ(scrambled, expected);  // the whole call, from its first byte
        EXPECT_NE(scrambled, plain);
        EXPECT_EQ(Of(adapter->OnSerializeOpt(list)), listBytes);  // operation lists never scrambled

        // Received inside a larger buffer: exactly the call's range is unscrambled, in place.
        Bytes packet = {0xAA, 0xBB, 0xCC};
        // The packet is three leading bytes, the scrambled call and one trailing byte. The call
        // therefore starts at offset 3, which is the index passed to `OnDeserializeRpc`.
        packet.insert(packet.end(), scrambled.begin(), scrambled.end());
        packet.push_back(0xDD);
        auto buffer = System::NewByteArray(packet);
        const auto count = static_cast<int32_t>(scrambled.size());
        const Share::FuncData decoded = adapter->OnDeserializeRpc(buffer, 3, count);
        EXPECT_FALSE(decoded.error);
        EXPECT_EQ(decoded.name, "Chat");
        EXPECT_EQ(decoded.hash, 311);
        ASSERT_EQ(decoded.pars.size(), 2u);
        EXPECT_EQ(decoded.pars[0].Get<int32_t>(), 42);
        EXPECT_EQ(decoded.pars[1].Get<std::string>(), "hi");
        // Decoding unscrambles inside the caller's buffer, so afterwards the range holds the plain
        // bytes. Decoding the same range a second time with scrambling on would start from bytes
        // that are already plain.
        EXPECT_EQ(Bytes(buffer->begin() + 3, buffer->begin() + 3 + count), plain);
        // The bytes on both sides of the range must be untouched, which would not hold if the
        // index or the count were ignored.
        EXPECT_EQ((Bytes{(*buffer)[0], (*buffer)[1], (*buffer)[2], buffer->back()}),
                  (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));

        // Operation lists read back whole, from inside a larger buffer too.
        Bytes framed = {0x01};
        framed.insert(framed.end(), listBytes.begin(), listBytes.end());
        framed.push_back(0x02);
        // One byte precedes the list, so reading starts at index 1. Scrambling is still switched
        // on for this adapter, and the list is read correctly because it was never scrambled.
        const Share::OperationList back = adapter->OnDeserializeOpt(System::NewByteArray(framed), 1,
                                                                    static_cast<int32_t>(listBytes.size()));
        EXPECT_EQ(back.frame, 9u);
        ASSERT_EQ(back.operations.size(), 2u);
        EXPECT_EQ(back.operations[0].name, "hero");
        EXPECT_EQ(back.operations[0].buffer, (Bytes{1, 2, 3}));
        EXPECT_EQ(back.operations[1].identity, 5);
    }
}

TEST_F(SerializeAdaptersTest, APasswordBelowTheFloorFailsScrambledCallsOnly) {
    for (const AdapterRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        auto adapter = Share::SerializeAdapterFactory::Create(row.name);
        const Bytes plain = row.call(SampleCall());
        // The first value is one below the floor of 10000000, the others are negative. The
        // smallest `int32_t` is written as a subtraction because 2147483648 does not fit an `int`,
        // so negating it would not give an `int` expression.
        for (int32_t password : {9999999, -1, int32_t{-2147483647 - 1}}) {
            adapter->SetPassword(password);
            adapter->SetIsEncrypt(false);
            EXPECT_EQ(Of(adapter->OnSerializeRpc(SampleCall())), plain);  // not checked without scrambling
            adapter->SetIsEncrypt(true);
            try {
                adapter->OnSerializeRpc(SampleCall());
                ADD_FAILURE() << "encode with password " << password;
            } catch (const platform::Exception& error) {
                EXPECT_EQ(error.Message(), "密码值不能小于10000000");
            }
            // The buffer holds unscrambled bytes, but decoding does not get as far as reading
            // them: with scrambling on, the password is checked first.
            auto buffer = System::NewByteArray(plain);
            EXPECT_THROW(adapter->OnDeserializeRpc(buffer, 0, static_cast<int32_t>(plain.size())),
                         std::exception);
            EXPECT_EQ(*buffer, plain);  // refused before any byte changes
        }
        // The floor itself is allowed, so the check is "less than" and not "less than or equal".
        adapter->SetPassword(10000000);
        EXPECT_NO_THROW(adapter->OnSerializeRpc(SampleCall()));
    }
}

// A serializer that failed: it logged why and gave no bytes.
struct FailedCallCodec {
    // Returns an array of length zero, not a null one, so the adapter gets a valid object without
    // any bytes to scramble.
    static System::ByteArray Encode(const Share::RPCModel&) { return System::NewByteArray(0); }
    static Share::FuncData Decode(const System::ByteArray&, int32_t, int32_t) { return {}; }
};

TEST_F(SerializeAdaptersTest, AFailedEncodeStaysEmptyButThePasswordIsStillChecked) {
    // A codec adapter is put together from one codec for calls and one for operation lists. Only
    // the first matters here, and the real list codec fills the second place.
    CodecSerializeAdapter<FailedCallCodec, BinderOptCodec> adapter;
    adapter.SetIsEncrypt(true);
    adapter.SetPassword(20000000);
    // An empty result passes through scrambling unchanged and without an error, so the caller can
    // recognise the failed encode by its length.
    EXPECT_TRUE(Of(adapter.OnSerializeRpc(SampleCall())).empty());
    adapter.SetPassword(5);
    // The password is checked even when there is nothing to scramble. A wrong setting therefore
    // shows on the first call, whether or not the encode worked.
    EXPECT_THROW(adapter.OnSerializeRpc(SampleCall()), platform::Exception);
}

TEST_F(SerializeAdaptersTest, TheFactoryKnowsTheFourNamesOnly) {
    // The cast works on the pointer inside a temporary. That is valid because the temporary lives
    // until the end of the full expression, which includes the comparison with null.
    EXPECT_NE(dynamic_cast<SerializeAdapter*>(
                  Share::SerializeAdapterFactory::Create("Net.Adapter.SerializeAdapter").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<SerializeFastAdapter*>(
                  Share::SerializeAdapterFactory::Create("Net.Adapter.SerializeFastAdapter").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<SerializeAdapter2*>(
                  Share::SerializeAdapterFactory::Create("Net.Adapter.SerializeAdapter2").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<SerializeAdapter3*>(
                  Share::SerializeAdapterFactory::Create("Net.Adapter.SerializeAdapter3").get()),
              nullptr);
    // Names are matched whole. The list has an adapter of another kind, an unknown number, a known
    // class without its namespace and an empty name; each must fail with a message that ends in
    // the name asked for.
    for (const char* name :
         {"Net.Adapter.ListenerAdapter", "Net.Adapter.SerializeAdapter4", "SerializeAdapter", ""}) {
        SCOPED_TRACE(name);
        try {
            Share::SerializeAdapterFactory::Create(name);
            ADD_FAILURE() << "created";
        } catch (const platform::Exception& error) {
            EXPECT_EQ(error.Message(), std::string("找不到序列化适配器:") + name);
        }
    }
}

TEST_F(SerializeAdaptersTest, TheDefaultPasswordIsASetting) {
    // The default is shared by the whole process, so the earlier value is saved and put back.
    // Otherwise tests that run later and compare a new adapter with `kDefaultPassword` would fail.
    const int32_t before = SerializeAdapterBase::DefaultPassword();
    SerializeAdapterBase::SetDefaultPassword(55555555);
    // An adapter takes the default when it is constructed, so a fresh one is created after each
    // change.
    EXPECT_EQ(SerializeAdapter3().Password(), 55555555);
    SerializeAdapterBase::SetDefaultPassword(before);
    EXPECT_EQ(SerializeAdapter3().Password(), before);
}

TEST(ListenerAdapterTest, WritesOneLinePerEvent) {
    std::vector<std::string> infos;
    std::vector<std::string> errors;
    // The handlers capture the two local vectors by reference. They have to be removed before the
    // test returns, or a later log line would write into destroyed objects.
    Event::NDebug::LogHandle.Add(
        Event::LogHandler(&infos, [&](const std::string& l) { infos.push_back(l); }));
    Event::NDebug::LogErrorHandle.Add(
        Event::LogHandler(&errors, [&](const std::string& l) { errors.push_back(l); }));
    ListenerAdapter adapter;
    adapter.OnConnected();
    adapter.OnConnectFailed();
    adapter.OnConnectLost();
    adapter.OnDisconnect();
    adapter.OnTryToConnect();
    adapter.OnReconnect();
    adapter.OnCloseConnect();
    // The line for this event shows the second argument, so 10 and 3 give "排队:3".
    adapter.OnWhenQueuing(10, 3);
    adapter.OnQueueCancellation();
    adapter.OnServerFull();
    // Detached before the checks, so that `infos` and `errors` no longer change while they are
    // compared.
    Event::NDebug::LogHandle.Clear();
    Event::NDebug::LogErrorHandle.Clear();

    // Listed in the order of the calls above. The failed connect and the lost connection are
    // absent because they go to the error log and are checked in the second list.
    const std::vector<std::string> expectedInfos = {
        "成功连接服务器", "主动断开连接!", "尝试重新连接服务器!", "重连服务器成功!", "客户端关闭了连接",
        "排队:3",         "排队结束",      "服务器爆炸了!"};
    const std::vector<std::string> expectedErrors = {"连接服务器失败", "连接中断了"};
    // These stop the test when the counts differ, since the loops below use one index for both the
    // lines and the expected texts.
    ASSERT_EQ(infos.size(), expectedInfos.size());
    ASSERT_EQ(errors.size(), expectedErrors.size());
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_NE(infos[i].find("[Log] " + expectedInfos[i]), std::string::npos) << infos[i];
        // The text must also end the line, so anything added after the message would fail here
        // although the search above still finds it.
        EXPECT_EQ(infos[i].substr(infos[i].size() - expectedInfos[i].size()), expectedInfos[i]);
    }
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_NE(errors[i].find("[Error] " + expectedErrors[i]), std::string::npos) << errors[i];
    }
}

}  // namespace
}  // namespace Net::Adapter::Testing
