// The server's RPC, sign-out, ping and file transfer against the project's TcpClient on 127.0.0.1:
// calls both ways in the binder adapter's form it announces, a sign-out that keeps the connection and
// the next request logging in again, a ping round trip, and files both ways (2500 bytes in chunks of
// 1000, and an empty file).

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/client/adapters/RpcCallSites.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/client/channels/ClientChannels.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/RPCFun.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/framework/server/FileServerTestSupport.h"
#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

using platform::Boxed;
using Share::NetCmd;

// Runs a TCP server and a real client in one process and checks each exchange from both ends.
// SetUp gives the server its encrypting adapter, the chat handler and a download folder before it
// starts listening; ConnectAndLogIn then hands a test the server's record of its client. From
// there each wait on the client goes through Until, which ticks the client, the engine and the
// client's timer by hand. What the server's handlers collect is kept under a mutex.
constexpr int32_t kPassword = 20240601;

// The server's handler of "Chat", called with the connection first.
struct ChatRoom {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Puts the caller's user id before the text, so a test can tell which connection the call was
    // credited to: user 7 sending "hi" is stored as "7:hi".
    void Chat(std::shared_ptr<NetPlayer> client, std::string text) {
        std::lock_guard lock(mutex);
        lines.push_back(std::to_string(client->UserID.load()) + ":" + text);
    }
    // Returns a copy made under the lock, so the caller can compare it while further calls arrive.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// The type registry is shared by the whole process while SetUp runs for each test, hence the once
// flag.
void RegisterChatRoom() {
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("ServerOverTcpTests");
        auto type = platform::TypeBuilder<ChatRoom>::Class(module, "ServerOverTcpTests.ChatRoom");
        // The client later calls this method with the text alone; the NetPlayer argument is
        // supplied on the server's side.
        Adapter::RpcCallSites::Method(type, PLATFORM_MEMBER(ChatRoom, Chat))
            .Attribute(Share::Rpc(NetCmd::SafeCall));
        type.Done();
    });
}

using RoutingServer = TestTcpServer<TcpServer<>>;

// The client is declared after the server and the timer it uses, so it is destroyed before them.
class ServerRpcOverTcpTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterChatRoom();
        Share::Testing::RegisterRpcTestTypes();
        auto adapter = std::make_shared<Adapter::SerializeAdapter3>();
        adapter->SetIsEncrypt(true);
        // No test hands this password to the client, so finding it there later shows that the
        // server announced it.
        adapter->SetPassword(kPassword);
        server.AddAdapter(adapter);
        // The server gets the same shared object the tests read through room.
        server.AddRpc(Boxed::From(room), false, {});
        // The fixture's server notes calls instead of dispatching them: dispatch them as the server does.
        server.OnCall([this](const ServerCore::PlayerPtr& client, const Share::RPCModel& model) {
            // The qualified name bypasses virtual dispatch and reaches the base implementation; a
            // plain call would land in the override that only notes calls.
            server.ServerCore::OnRpcExecute(client, model);
        });
        // This is a copy, so the changed folder takes effect only through SetSettings.
        auto settings = server.FileTransfer().Settings();
        settings.downloadFolder = temp.path() / "server";
        server.FileTransfer().SetSettings(settings);
        server.Start(0);
        ASSERT_NE(server.LocalPort(), 0);
    }
    void TearDown() override {
        // The client is null when a test stopped before connecting.
        if (client) client->Close(false, 0);
        client.reset();
        server.Close();
    }

    // Connects, identifies and logs in (the first ordinary request); the server's record of it.
    ServerCore::PlayerPtr ConnectAndLogIn() {
        client = std::make_unique<Client::TcpClient>(true);
        client->SetTimer(&clientTimer);
        auto done = client->Connect("127.0.0.1", server.LocalPort());
        // A completed connect may still have failed, so the result is checked as well as
        // completion.
        if (!Until([&] { return done.IsCompleted(); }) || !done.Result()) return nullptr;
        ServerCore::PlayerPtr record;
        // Looks the record up by the id the client holds after connecting, and fills record when
        // the server has it. Returning null on any failure lets the tests stop at their first
        // assertion.
        if (!Eventually([&] { return server.UIDClients.TryGetValue(client->UID.load(), record); }))
            return nullptr;
        client->Send(NetCmd::OtherCmd, System::NewByteArray({0}));
        if (!Until([&] { return LoggedIn(record); })) return nullptr;
        return record;
    }
    // The login has gone as far as the player's scene (the flag is set first, the rest follows).
    bool LoggedIn(const ServerCore::PlayerPtr& record) {
        return record->Login.load() && server.IsOnline(std::to_string(record->UserID.load())) &&
               record->Scene() != nullptr;
    }
    template <class Pred>
    bool Until(Pred pred) {
        // The predicate is evaluated after the ticks of each pass, so it sees what that pass
        // delivered. The client must exist already, as it is used without a check.
        return Eventually([&] {
            client->NetworkTick();
            engine->RunFrame(0.02f);
            clientTimer.UpdateEvent(1);
            return pred();
        });
    }

    // Time stands still unless a test moves it, which is why the ping test can demand a round trip
    // of exactly 0 ms.
    platform::ScopedManualClock clock{1'000'000};
    platform::TestEngine engine;
    LogCapture log;
    TempFolder temp;
    Event::TimerEvent clientTimer;
    RoutingServer server;
    std::shared_ptr<ChatRoom> room = std::make_shared<ChatRoom>();
    std::unique_ptr<Client::TcpClient> client;
};

TEST_F(ServerRpcOverTcpTest, AClientOnTheAnnouncedBinderAdapterExchangesCallsWithTheServer) {
    const auto record = ConnectAndLogIn();
    ASSERT_NE(record, nullptr);
    // The cast gives null if the client ended up with any other kind of adapter.
    auto installed = std::dynamic_pointer_cast<Adapter::SerializeAdapter3>(client->SerializeAdapter());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->Password(), kPassword);

    client->SendRT(NetCmd::CallRpc, "Chat", {Boxed::From(std::string("你好"))});
    ASSERT_TRUE(Until([&] { return !room->Lines().empty(); }));
    EXPECT_EQ(room->Lines(), std::vector<std::string>{std::to_string(record->UserID.load()) + ":你好"});

    auto chat = std::make_shared<Share::Testing::ChatTarget>();
    client->AddRpcHandle(chat);
    // This direction addresses the method by number, where the client's call above used a name.
    server.SendRT(record, uint16_t{287}, {Boxed::From(std::string("欢迎"))});
    ASSERT_TRUE(Until([&] { return !chat->chats.empty(); }));
    EXPECT_EQ(chat->chats, std::vector<std::string>{"欢迎"});
}

TEST_F(ServerRpcOverTcpTest, SignOutKeepsTheConnectionAndPingComesBack) {
    const auto record = ConnectAndLogIn();
    ASSERT_NE(record, nullptr);
    server.SignOut(record);
    // Read without waiting: SignOut has to clear the flag before it returns.
    EXPECT_FALSE(record->Login.load());
    client->Send(NetCmd::OtherCmd, System::NewByteArray({0}));
    // Waits on the same record as before, so the new login must reuse it rather than make another.
    ASSERT_TRUE(Until([&] { return LoggedIn(record); }));
    EXPECT_TRUE(client->Connected.load());

    std::atomic<int> answers{0};
    server.Ping(record, [&](const ServerCore::PlayerPtr& who, uint32_t ms) {
        if (who == record && ms == 0) ++answers;  // the clock stands still
    });
    EXPECT_TRUE(Until([&] { return answers.load() == 1; }));
}

TEST_F(ServerRpcOverTcpTest, FilesGoBothWaysInChunks) {
    const auto record = ConnectAndLogIn();
    ASSERT_NE(record, nullptr);
    std::mutex mutex;
    std::vector<Bytes> atServer;
    server.OnReceiveFileHandle.Add([&](const ServerCore::PlayerPtr&, const Share::FileData& file) {
        std::lock_guard lock(mutex);
        // The content is read inside the handler, because the received file is not kept: the
        // server's folder is expected to be empty at the end.
        atServer.push_back(ReadAll(*file.fileStream));
        return true;
    });
    std::vector<Bytes> atClient;
    auto& files = client->Channels().Files();
    auto settings = files.Settings();
    settings.downloadFolder = temp.path() / "client";
    files.SetSettings(settings);
    files.SetOnReceiveFileHandle([&](const Share::FileData& file) {
        atClient.push_back(ReadAll(*file.fileStream));
        return true;
    });

    // 2500 bytes in chunks of 1000 make two full chunks and one of 500. The empty file has no
    // bytes to send but must still reach the handler.
    for (const size_t size : {size_t{2500}, size_t{0}}) {
        SCOPED_TRACE(size);
        const Bytes content = Pattern(size);
        const auto path = temp.Write("file" + std::to_string(size) + ".bin", content);
        ASSERT_TRUE(files.SendFile(path, 1000));
        ASSERT_TRUE(Until([&] {
            std::lock_guard lock(mutex);
            return !atServer.empty();
        }));
        EXPECT_EQ(atServer.back(), content);

        // Sends the same file back, so both directions are compared with one known content.
        ASSERT_TRUE(server.SendFile(record, path.string(), 1000));
        ASSERT_TRUE(Until([&] { return !atClient.empty(); }));
        EXPECT_EQ(atClient.back(), content);
        // Without emptying the lists, the waits for the empty file would be met at once by the
        // 2500-byte one.
        atServer.clear();
        atClient.clear();
    }
    // Finished transfers must leave no open entries on the server in either direction, the empty
    // file's included.
    EXPECT_EQ(server.FileTransfer().OpenIncoming(), 0);
    EXPECT_EQ(server.FileTransfer().OpenOutgoing(), 0);
    EXPECT_TRUE(temp.Files("server").empty());
}

}  // namespace
}  // namespace Net::Server::Testing
