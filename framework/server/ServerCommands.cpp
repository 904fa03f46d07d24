// ServerCore: what each received record is: an internal command, a built-in command of the protocol,
// the first request of a client that is not logged in (which logs it in), or a call, relay or raw
// message passed on. Runs on the receive thread of the client's group; replies are only queued.

#include <string>

#include <fmt/format.h>
#include <asio/io_context.hpp>
#include <asio/ip/host_name.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/base/logging/NDebug.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {

// The first four body bytes as a little-endian number; false when the body is shorter.
bool ReadLeading32(const Share::RPCModel& model, uint32_t& value) {
    if (model.count < 4 || !model.buffer || model.index < 0 ||
        static_cast<size_t>(model.index) + 4 > model.buffer->size())
        return false;
    const uint8_t* at = model.buffer->data() + model.index;
    value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
            static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    return true;
}

// A client asks who it is only while its handshake runs, with a new reliable-UDP kernel. On a record
// already logged in it has started over from the same address (its farewell was lost): the record's
// kernel starts over too, or each would take the other's new packages for old ones.
void RenewKernelOfAClientStartingOver(const ServerCore::PlayerPtr& client) {
    const std::shared_ptr<Share::IQuill> kernel = client->Quill;
    if (!kernel || !client->Login.load()) return;
    kernel->Dispose();
    kernel->SetRemotePoint(client->RemotePoint);
    NDebug::Log(fmt::format("[{0}]客户端重新握手, 可靠传输重新开始", client->ToString()));
}

// An echo of a received record: the same kind and body under `cmd`.
Share::RPCModel Echo(const Share::RPCModel& model, uint8_t cmd) {
    return Share::RPCModel(cmd, model.Buffer(), model.kernel, false);
}

// The P2P reply: the IPv4 address as an unsigned 64-bit value whose low bytes are its octets, first
// octet lowest, then the port.
System::ByteArray PeerAddress(const EndPoint& point) {
    uint64_t address = 0;
    asio::ip::address ip = point.address();
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        ip = asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6());
    if (ip.is_v4()) {
        const auto octets = ip.to_v4().to_bytes();
        for (size_t i = 0; i < octets.size(); ++i) address |= static_cast<uint64_t>(octets[i]) << (8 * i);
    }
    auto segment = System::BufferPool::Take(32);
    segment->Write(address);
    segment->Write(static_cast<uint32_t>(point.port()));
    return System::NewByteArray(segment->ToArray(true));
}

std::vector<uint8_t> Utf16Text(const std::string& ascii) {
    std::vector<uint8_t> bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace

// ---- routing ----

void ServerCore::DataHandle(const PlayerPtr& client, Share::RPCModel& model, System::Segment& segment) {
    client->heart.store(0);
    if (IsInternalCommand(client, model)) return;
    if (client->Login.load()) {
        CommandHandle(client, model, segment);
        return;
    }
    switch (model.cmd) {
        case NetCmd::SendHeartbeat:
            Send(client, NetCmd::RevdHeartbeat, System::NewByteArray(0));
            return;
        case NetCmd::RevdHeartbeat:
        case NetCmd::Ping:
        case NetCmd::PingCallback:
            return;
        case NetCmd::ReliableTransport:
            CommandHandle(client, model, segment);
            return;
        case NetCmd::Identify:
            RenewKernelOfAClientStartingOver(client);
            SetClientIdentity(client);
            return;
        case NetCmd::Disconnect:
            RemoveClient(client);
            return;
        case NetCmd::Download:
            // A chunk request may come before login: the server's own outgoing file asks for none.
            DownloadHandler(client, model);
            return;
        default:
            break;
    }
    if (CheckIsQueueUp(client)) return;
    if (OnUnClientRequest(client, model)) LoginHandler(client);
}

bool ServerCore::IsInternalCommand(const PlayerPtr& client, const Share::RPCModel& model) {
    switch (model.cmd) {
        case NetCmd::Broadcast: {
            const std::vector<uint8_t> reply = Utf16Text(BroadcastAddress());
            WriteDatagram(client->RemotePoint, reply);
            return true;
        }
        case NetCmd::Connect:
            Send(client, NetCmd::Connect, System::NewByteArray(0));
            return true;
        default:
            return false;
    }
}

std::string ServerCore::BroadcastAddress() const {
    std::string found = "0.0.0.0";
    try {
        asio::io_context context;
        asio::ip::tcp::resolver resolver(context);
        for (const auto& entry : resolver.resolve(asio::ip::host_name(), ""))
            if (entry.endpoint().address().is_v4()) found = entry.endpoint().address().to_string();
    } catch (const std::exception& error) {
        NDebug::LogWarning("局域网地址查询失败:" + platform::FullTextOf(error));
    }
    return found;
}

// ---- the commands of a logged-in client ----

void ServerCore::CommandHandle(const PlayerPtr& client, Share::RPCModel& model, System::Segment&) {
    traffic.resolveAmount.fetch_add(1);
    switch (model.cmd) {
        case NetCmd::EntityRpc:
            client->OnRpcExecute(model);
            break;
        case NetCmd::CallRpc:
        case NetCmd::SafeCall:
            OnRpcExecute(client, model);
            break;
        case NetCmd::Local:
            // Echoes are queued under the queue limit like any send, so a client cannot grow its queue
            // without bound by sending them.
            Send(client, Echo(model, NetCmd::Local));
            break;
        case NetCmd::LocalRT:
            SendRT(client, Echo(model, NetCmd::LocalRT));
            break;
        case NetCmd::Scene:
        case NetCmd::SceneRT:
            OnSceneRelay(client, model, model.cmd == NetCmd::SceneRT);
            break;
        case NetCmd::Notice:
        case NetCmd::NoticeRT:
            OnNoticeRelay(client, model, model.cmd == NetCmd::NoticeRT);
            break;
        case NetCmd::SendHeartbeat:
            Send(client, NetCmd::RevdHeartbeat, System::NewByteArray(0));
            break;
        case NetCmd::RevdHeartbeat:
            client->heart.store(0);
            break;
        case NetCmd::SyncPropertyData:
            client->OnSyncPropertyHandler(model);
            break;
        case NetCmd::ReliableTransport: {
            if (!client->Quill) break;
            client->Quill->Input(model.buffer, model.index, model.count);
            System::SegmentPtr done;
            while (client->Quill && client->Quill->Receive(done) > 0 && done) {
                try {
                    ReliableTransportComplete(client, *done);
                } catch (...) {
                    System::BufferPool::Push(done);
                    throw;
                }
                System::BufferPool::Push(done);
                done.reset();
            }
            break;
        }
        case NetCmd::Identify:
            RenewKernelOfAClientStartingOver(client);
            SetClientIdentity(client);
            break;
        case NetCmd::OperationSync: {
            const Share::OperationList list = OnDeserializeOpt(model.buffer, model.index, model.count);
            OnOperationSyncHandle.Invoke(client, list);
            break;
        }
        case NetCmd::Broadcast:
        case NetCmd::Connect:
            break;  // internal commands, answered before login is looked at
        case NetCmd::Disconnect:
            RemoveClient(client);
            break;
        case NetCmd::Ping:
            Send(client, Echo(model, NetCmd::PingCallback));
            break;
        case NetCmd::PingCallback: {
            uint32_t sent = 0;
            if (!ReadLeading32(model, sent)) {
                NDebug::LogWarning(fmt::format("[{0}]Ping回复数据不足4字节, 已忽略!", client->ToString()));
                break;
            }
            OnPingCallback.Invoke(client, platform::Clock::TickCount() - sent);
            break;
        }
        case NetCmd::P2P: {
            uint32_t userID = 0;
            if (!ReadLeading32(model, userID)) {
                NDebug::LogWarning(fmt::format("[{0}]P2P请求数据不足4字节, 已忽略!", client->ToString()));
                break;
            }
            PlayerPtr peer;
            if (UIDClients.TryGetValue(static_cast<int32_t>(userID), peer) && peer)
                SendRT(client, NetCmd::P2P, PeerAddress(peer->RemotePoint));
            break;
        }
        case NetCmd::SyncVarP2P:
            Helper::SyncVarHelper::SyncVarHandler(*client, model.Buffer());
            break;
        case NetCmd::SendFile:
            ReceiveFileChunk(client, model);
            break;
        case NetCmd::Download:
            DownloadHandler(client, model);
            break;
        default:
            // ThreadRpc, QuitGame, OtherCmd, SafeCallAsync, 16, SwitchPort, SyncVarGet, SyncVarNetObj and
            // 32 to 255: raw delivery.
            client->OnRevdBufferHandle(model);
            OnRevdBufferHandle.Invoke(client, model);
            break;
    }
}

// ---- login and sign-out ----

void ServerCore::LoginHandler(const PlayerPtr& client) {
    LoginInternal(client);
}

void ServerCore::LoginInternal(const PlayerPtr& client) {
    if (client->Login.exchange(true)) return;
    PlayerPtr previous;
    if (Players.TryRemove(client->PlayerID(), previous) && previous && previous != client)
        SignOutInternal(previous);
    if (client->PlayerID().empty()) client->SetPlayerID(std::to_string(client->UserID.load()));
    Players.Set(client->PlayerID(), client);
    client->OnStart();
    OnAddPlayerToScene(client);
    client->AddRpc(false);
    OnAddClientHandle.Invoke(client);
    SetClientIdentity(client);
}

void ServerCore::SignOutInternal(const PlayerPtr& client) {
    SendDirect(client);
    ExitScene(client, false);
    OnSignOut(client);
    client->OnSignOut();
    client->Login.store(false);
    client->SetPlayerID({});
    NDebug::Log("[" + client->Name() + "]退出登录...!");
}

void ServerCore::OnSignOut(const PlayerPtr&) {}

}  // namespace Net::Server
