// The codec hooks: a serialize adapter named by the identify reply is installed once per name and
// settings, and a new one is swapped in whole while the send job, AddOperation and the receive thread use
// the old one.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/client/adapters/SerializeAdapterFactory.h"
#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;

constexpr const char* kAdapterName = "Net.Adapter.SerializeAdapter";

// An adapter with the client's own codecs, so that the bytes on the wire stay readable.
class PassThroughAdapter : public Share::ISerializeAdapter {
public:
    explicit PassThroughAdapter(ClientBase& client) : client_(client) {}
    bool IsEncrypt() const override { return encrypt_; }
    void SetIsEncrypt(bool value) override { encrypt_ = value; }
    int32_t Password() const override { return password_; }
    void SetPassword(int32_t value) override { password_ = value; }
    System::ByteArray OnSerializeRpc(const RPCModel& model) override {
        return client_.OnSerializeRpcInternal(model);
    }
    Share::FuncData OnDeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) override {
        return client_.OnDeserializeRpcInternal(buffer, index, count);
    }
    System::ByteArray OnSerializeOpt(const Share::OperationList& list) override {
        return client_.OnSerializeOptInternal(list);
    }
    Share::OperationList OnDeserializeOpt(const System::ByteArray& buffer, int32_t index,
                                          int32_t count) override {
        return client_.OnDeserializeOptInternal(buffer, index, count);
    }

private:
    ClientBase& client_;
    bool encrypt_ = false;
    int32_t password_ = 0;
};

class ClientCodecTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Share::SerializeAdapterFactory::Register(kAdapterName, [this] {
            made.fetch_add(1);
            return std::make_shared<PassThroughAdapter>(*client);
        });
    }
    void TearDown() override {
        ClientTest::TearDown();
        Share::SerializeAdapterFactory::Register(kAdapterName, nullptr);
    }
    void SendReply(uint32_t uid, int32_t password) {
        std::vector<uint8_t> payload;
        TestPeer::AppendUInt32(payload, uid);
        TestPeer::AppendString(payload, "id");
        TestPeer::AppendString(payload, kAdapterName);
        payload.push_back(0);
        TestPeer::AppendUInt32(payload, static_cast<uint32_t>(password));
        TestPeer::AppendUInt32(payload, 1);
        peer.SendRecord('J', NetCmd::Identify, payload);
    }

    std::atomic<int> made{0};
};

TEST_F(ClientCodecTest, AnAdapterIsInstalledOnlyWhenTheReplyChangesItsNameOrSettings) {
    ASSERT_TRUE(ConnectAndIdentify(8));
    EXPECT_EQ(client->SerializeAdapter(), nullptr);
    SendReply(8, 20000000);
    ASSERT_TRUE(WaitUntil([&] { return client->SerializeAdapter() != nullptr; }));
    const auto installed = client->Codecs();
    EXPECT_EQ(installed->adapter->Password(), 20000000);

    SendReply(8, 20000000);  // the same again: the set in force stays
    SendReply(8, 30000000);  // another password: a new adapter
    ASSERT_TRUE(WaitUntil([&] { return client->SerializeAdapter()->Password() == 30000000; }));
    EXPECT_EQ(made.load(), 2);
}

// Under ThreadSanitizer this is the race of a hook assigned on the receive thread while the send job
// (here the test thread stepping the timer) and AddOperation (another thread) call it.
TEST_F(ClientCodecTest, RepliesThatSwapTheAdapterWhileCallsAreSentLeaveEveryCallReadable) {
    ASSERT_TRUE(ConnectAndIdentify(9));
    std::atomic<bool> stop{false};
    std::thread operations([&] {
        while (!stop.load()) {
            client->AddOperation(NetCmd::CallRpc, "Op", {platform::Boxed::From(int32_t{1})});
            if (client->operations.Count() > 1000) client->operations.GetRemoveRange(0, 1000);
            std::this_thread::yield();
        }
    });
    constexpr int kReplies = 100;
    int sent = 0;
    for (int i = 0; i < kReplies; ++i) {
        SendReply(9, 20000000 + (i % 2));  // each differs from the one before: a swap every time
        client->Send("Chat", {platform::Boxed::From(int32_t{i})});
        ++sent;
        timer.UpdateEvent(1);
    }
    const bool swapped = WaitUntil([&] {
        client->Send("Chat", {platform::Boxed::From(int32_t{-1})});
        ++sent;
        timer.UpdateEvent(1);
        return made.load() == kReplies && client->SerializeAdapter() &&
               client->SerializeAdapter()->Password() == 20000000 + (kReplies - 1) % 2 &&
               client->Client()->Poll(0) == false;
    });
    stop.store(true);
    operations.join();
    ASSERT_TRUE(swapped);

    int calls = 0;
    while (peer.PendingFromClient() > 0) {
        for (const auto& record : peer.NextRecords()) {
            if (record.marker != 'D') continue;
            auto bytes = System::NewByteArray(record.payload);
            EXPECT_FALSE(client->DeserializeRpc(bytes, 0, static_cast<int32_t>(bytes->size())).error);
            ++calls;
        }
    }
    EXPECT_EQ(calls, sent);
}

}  // namespace
}  // namespace Net::Client::Testing
