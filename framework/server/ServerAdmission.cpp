// ServerCore: admission of new connections, user ids, the identify reply, the online limit with its
// waiting queue and the server-full refusal, and the resumption of a lost stream connection.

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/IdentifyRequest.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ThreadGroup.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {
// QueueUpNo of a connection turned away as server-full.
constexpr int32_t kRefused = std::numeric_limits<int32_t>::max();

// Writes a message into a pooled segment of `size` bytes and copies it out.
template <class Write>
System::ByteArray Pooled(int32_t size, Write&& write) {
    System::SegmentPtr segment = System::BufferPool::Take(size);
    System::ByteArray bytes;
    try {
        write(*segment);
        const auto& buffer = *segment->Buffer();
        bytes =
            System::NewByteArray(std::vector<uint8_t>(buffer.begin(), buffer.begin() + segment->Position()));
    } catch (...) {
        System::BufferPool::Push(segment);
        throw;
    }
    System::BufferPool::Push(segment);
    return bytes;
}

System::ByteArray QueueNotice(int32_t total, int32_t position) {
    return Pooled(50, [&](System::Segment& segment) {
        segment.Write(static_cast<uint32_t>(total));
        segment.Write(static_cast<uint32_t>(position));
    });
}

// The protocol name of a serialize adapter, the one a client can install from an identify reply; empty
// for an adapter of the application's own (no client could create it from its name).
std::string AdapterTypeName(const Share::ISerializeAdapter* adapter) {
    if (adapter == nullptr) return {};
    if (dynamic_cast<const Adapter::SerializeAdapter*>(adapter))
        return std::string(Adapter::SerializeAdapter::kFullName);
    if (dynamic_cast<const Adapter::SerializeFastAdapter*>(adapter))
        return std::string(Adapter::SerializeFastAdapter::kFullName);
    if (dynamic_cast<const Adapter::SerializeAdapter2*>(adapter))
        return std::string(Adapter::SerializeAdapter2::kFullName);
    if (dynamic_cast<const Adapter::SerializeAdapter3*>(adapter))
        return std::string(Adapter::SerializeAdapter3::kFullName);
    return {};
}

bool SocketDown(const NetPlayer& record) {
    const auto socket = record.Client();
    return !socket || !socket->is_open();
}
}  // namespace

bool ReadIdentifyRequest(std::span<const uint8_t> bytes, uint32_t& userID) {
    if (bytes.empty()) return false;
    const size_t n = bytes[0];
    if (n > 4 || bytes.size() < 1 + n) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(bytes[1 + i]) << (8 * i);
    userID = value;
    return true;
}

// ---- user ids ----

int32_t ServerCore::GetCurrUserID() {
    std::lock_guard lock(SyncRoot);
    const int32_t id = CurrUserID.load();
    CurrUserID.store(id + 1);
    return id;
}

int32_t ServerCore::TakeUserID() {
    int32_t id = 0;
    if (UserIDStack.TryPop(id)) return id;
    return GetCurrUserID();
}

// ---- accepting ----

ServerCore::PlayerPtr ServerCore::AcceptHander(std::shared_ptr<asio::ip::tcp::socket> clientSocket,
                                               const EndPoint& remotePoint) {
    const SendWakeHold hold;
    PlayerPtr client = NewPlayer();
    client->SetClient(std::move(clientSocket));
    client->RemotePoint = remotePoint;
    const int32_t userID = TakeUserID();
    client->UserID.store(userID);
    client->SetName(std::to_string(userID));
    client->stackStream = std::make_shared<std::vector<uint8_t>>();
    client->stackStream->reserve(static_cast<size_t>(std::max(0, Config::Config::BaseCapacity())));
    client->ConnectTime = platform::DateTime::Now();
    OnThreadQueueSet(client);
    AcceptHander(client);
    // The identify reply goes ahead of any limit decision.
    SetClientIdentity(client);
    AllClients.TryAdd(remotePoint, client);
    UIDClients.TryAdd(userID, client);
    OnHasConnectHandle.Invoke(client);

    const int64_t online = OnlineLimit;
    if (static_cast<int64_t>(AllClients.Count()) >= online + LineUp) {
        SendRT(client, NetCmd::ServerFull, System::NewByteArray(0));
        SendDirect(client);
        client->CloseSend.store(true);
        client->CloseReceive.store(true);
        client->QueueUpNo.store(kRefused);
    } else if (static_cast<int64_t>(AllClients.Count()) > online) {
        // The place is taken before the client is in the queue: a removal that admits it at once then
        // finds its number and clears it, instead of losing the admission to a later store.
        int32_t position = 0, total = 0;
        {
            std::lock_guard lock(queueUpMutex_);
            position = QueueUp.Count() + 1;
            client->QueueUpNo.store(position);
            QueueUp.Enqueue(client);
            total = QueueUp.Count();
        }
        SendRT(client, NetCmd::QueueUp, QueueNotice(total, position));
    }
    return client;
}

void ServerCore::AcceptHander(const PlayerPtr&) {}

void ServerCore::OnThreadQueueSet(const PlayerPtr& client) {
    const auto groups = ThreadGroups();
    if (groups.empty()) return;
    const auto turn = static_cast<uint32_t>(threadNum.fetch_add(1));
    client->Group.store(groups[turn % groups.size()]);
}

// ---- resumption of a stream connection ----

ServerCore::PlayerPtr ServerCore::FindResumable(int32_t userID, const EndPoint& remotePoint) const {
    PlayerPtr record;
    if (!UIDClients.TryGetValue(userID, record)) return nullptr;
    if (record->isDispose.load() || !SocketDown(*record)) return nullptr;
    // User ids are handed out in sequence: only the address the record had may take it over.
    if (record->RemoteEndPoint().address() != remotePoint.address()) return nullptr;
    return record;
}

ServerCore::PlayerPtr ServerCore::TakeOver(std::shared_ptr<asio::ip::tcp::socket> clientSocket,
                                           const EndPoint& remotePoint, std::span<const uint8_t> firstBytes) {
    uint32_t previous = 0;
    if (!ReadIdentifyRequest(firstBytes, previous) || previous == 0 ||
        previous > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    PlayerPtr record = FindResumable(static_cast<int32_t>(previous), remotePoint);
    if (!record) return nullptr;
    // The record is filed under the new connection's address: the old address (the port is free again)
    // belongs to whoever connects from it next.
    if (!Refile(record, remotePoint, true)) return nullptr;
    record->SetClient(std::move(clientSocket));
    record->heart.store(0);
    SetClientIdentity(record);
    return record;
}

bool ServerCore::Refile(const PlayerPtr& record, const EndPoint& key, bool asAddress) {
    const EndPoint old = record->FiledKey();
    if (old == key) return true;
    if (!AllClients.TryAdd(key, record)) return false;
    if (asAddress)
        record->SetRemoteEndPoint(key);
    else
        record->SetFiledKey(key);
    // Gone from the old key already: a removal took it out meanwhile, and the new entry goes too.
    if (!AllClients.TryRemoveIf(old, record)) {
        AllClients.TryRemoveIf(key, record);
        return false;
    }
    return true;
}

EndPoint ServerCore::AsideKey(const NetPlayer& record) {
    // An address no connection has (IPv6 unique-local, the user id in its last bytes, port 0): one per
    // record, since user ids are unique among records.
    asio::ip::address_v6::bytes_type bytes{};
    bytes[0] = 0xfd;
    const auto uid = static_cast<uint32_t>(record.UserID.load());
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<uint8_t>(uid >> (24 - 8 * i));
    return EndPoint(asio::ip::address_v6(bytes), 0);
}

void ServerCore::Reconnected(const PlayerPtr& record) {
    record->OnReconnecting();
    OnReconnecting(record);
}

ServerCore::PlayerPtr ServerCore::AcceptConnection(std::shared_ptr<asio::ip::tcp::socket> clientSocket,
                                                   const EndPoint& remotePoint,
                                                   std::span<const uint8_t> firstBytes) {
    uint32_t previous = 0;
    if (!ReadIdentifyRequest(firstBytes, previous))
        NDebug::LogError(fmt::format("[{0}]身份验证请求数据不完整!", EndPointText(remotePoint)));
    if (PlayerPtr record = TakeOver(clientSocket, remotePoint, firstBytes)) {
        Reconnected(record);
        return record;
    }
    return AcceptHander(std::move(clientSocket), remotePoint);
}

// ---- messages ----

void ServerCore::SetClientIdentity(const PlayerPtr& client) {
    const std::shared_ptr<Share::ISerializeAdapter> adapter = SerializeAdapter;
    const System::ByteArray reply = Pooled(255, [&](System::Segment& segment) {
        segment.Write(static_cast<uint32_t>(client->UserID.load()));
        segment.Write(client->PlayerID());
        segment.Write(AdapterTypeName(adapter.get()));
        segment.Write(static_cast<uint8_t>(adapter && adapter->IsEncrypt() ? 1 : 0));
        segment.Write(static_cast<uint32_t>(adapter ? adapter->Password() : 0));
        segment.Write(static_cast<uint32_t>(Version));
    });
    SendRT(client, NetCmd::Identify, reply);
}

bool ServerCore::CheckIsQueueUp(const PlayerPtr& client) {
    const int32_t position = client->QueueUpNo.load();
    if (position <= 0) return false;
    SendRT(client, NetCmd::QueueUp, QueueNotice(QueueUp.Count(), position));
    return true;
}

}  // namespace Net::Server
