// A serialize adapter named by the identify reply, over TCP: the client installs it with the reply's
// scrambling settings and then speaks its call form both ways; a name no adapter has fails the connect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/serialization/NetConvertFast2.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/framework/client/TcpClientFixture.h"

namespace Net::Client::Testing {
namespace {

constexpr int32_t kPassword = 20240601;

// The framed identify reply with its tail: adapter name, scrambling flag, password, server version.
Bytes IdentifyReplyNaming(uint32_t uid, const std::string& adapterName, bool scramble, int32_t password) {
    Bytes payload;
    TestPeer::AppendUInt32(payload, uid);
    TestPeer::AppendString(payload, "id");
    TestPeer::AppendString(payload, adapterName);
    payload.push_back(scramble ? 1 : 0);
    TestPeer::AppendUInt32(payload, static_cast<uint32_t>(password));
    TestPeer::AppendUInt32(payload, 1);
    return Frame(Raw(NetCmd::Identify, payload));
}

class AdapterHandshakeTest : public TcpClientFixture {
protected:
    void SetUp() override {
        Share::Testing::RegisterRpcTestTypes();
        Share::RegisterShareTypes();
        TcpClientFixture::SetUp();
    }
    // Connects and answers the identify request with `reply`; the connect's outcome.
    std::optional<bool> ConnectWith(const Bytes& reply) {
        auto done = client->Connect("127.0.0.1", peer.Port());
        if (!peer.Accept() || !peer.ReadIdentify()) return std::nullopt;
        peer.Write(reply);
        return Finish(done);
    }

    TcpPeer peer;
};

TEST_F(AdapterHandshakeTest, AReplyNamingSerializeAdapter3InstallsItAndCallsTravelInTheBinderForm) {
    ASSERT_EQ(ConnectWith(IdentifyReplyNaming(31, "Net.Adapter.SerializeAdapter3", true, kPassword)), true);
    auto adapter = std::dynamic_pointer_cast<Adapter::SerializeAdapter3>(client->SerializeAdapter());
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->IsEncrypt());
    EXPECT_EQ(adapter->Password(), kPassword);
    EXPECT_EQ(infos.Count(std::to_string(kPassword)), 0);  // the password is never logged
    EXPECT_EQ(errors.Count(std::to_string(kPassword)), 0);

    // Client to server: a scrambled binder-form call.
    client->Send("Chat", {platform::Boxed::From(int32_t{7}), platform::Boxed::From(std::string("hello"))});
    client->SendDirect();
    auto records = peer.ReadRecords();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    ASSERT_EQ((*records)[0].marker, 'D');
    Bytes call = (*records)[0].payload;
    Helper::EncryptHelper::ToDecrypt(kPassword, call);
    System::Segment segment(System::NewByteArray(call), false);
    const Share::FuncData sent = Serialize::NetConvertFast2::DeserializeModel(segment, false);
    ASSERT_FALSE(sent.error);
    EXPECT_EQ(sent.name, "Chat");
    ASSERT_EQ(sent.pars.size(), 2u);
    EXPECT_EQ(sent.pars[0].Get<int32_t>(), 7);
    EXPECT_EQ(sent.pars[1].Get<std::string>(), "hello");

    // Server to client: a scrambled binder-form call by number reaches the registered handler.
    auto chat = std::make_shared<Share::Testing::ChatTarget>();
    client->AddRpcHandle(chat);
    Share::RPCModel push(NetCmd::CallRpc, std::string(), {platform::Boxed::From(std::string("你好"))}, true,
                         true, 287);
    Bytes pushed = Serialize::NetConvertFast2::SerializeModel(push);
    Helper::EncryptHelper::ToEncrypt(kPassword, pushed);
    peer.Write(Frame(TestPeer::RecordBytes('D', NetCmd::CallRpc, pushed)));
    ASSERT_TRUE(WaitUntil([&] {
        client->NetworkTick();
        return !chat->chats.empty();
    }));
    EXPECT_EQ(chat->chats, std::vector<std::string>{"你好"});
}

TEST_F(AdapterHandshakeTest, AReplyNamingNoAdapterFailsTheConnectWithItsText) {
    ASSERT_EQ(ConnectWith(IdentifyReplyNaming(32, "Net.Adapter.NoSuchAdapter", false, kPassword)), false);
    EXPECT_EQ(client->SerializeAdapter(), nullptr);
    EXPECT_FALSE(client->Connected.load());
    EXPECT_EQ(errors.Count("找不到序列化适配器:Net.Adapter.NoSuchAdapter"), 1);
    EXPECT_EQ(errors.Count("连接错误:"), 1);
}

}  // namespace
}  // namespace Net::Client::Testing
