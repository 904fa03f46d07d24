/*
 * Implements a connection record from its address to its disposal. Two mutexes guard its data, one
 * for the socket and addresses, one for the texts and the scene, while an atomic flag decides
 * which thread may touch the receive state. Work from other threads is queued and run by whoever
 * gets that flag. Disposal closes the link, raises the closing flags and then empties the send
 * queues. Calls go through RpcHelper, which comes back to the record with either the handlers
 * found or a code to log.
 */
#include "framework/server/NetPlayer.h"

#include <fmt/format.h>

#include <asio/ip/address.hpp>

#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/server/NetSceneBase.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Server {

using Event::NDebug;

std::string EndPointText(const EndPoint& endPoint) {
    const asio::ip::address address = endPoint.address();
    // The brackets keep the port apart from the colons of the address itself, as in [::1]:7000.
    if (address.is_v6()) return fmt::format("[{0}]:{1}", address.to_string(), endPoint.port());
    return fmt::format("{0}:{1}", address.to_string(), endPoint.port());
}

NetPlayer::NetPlayer() = default;

NetPlayer::NetPlayer(std::shared_ptr<asio::ip::tcp::socket> client) : client_(std::move(client)) {
    if (client_) {
        // The error-code form does not throw: when the peer address can't be read, RemotePoint
        // stays at its default value.
        asio::error_code error;
        const auto remote = client_->remote_endpoint(error);
        if (!error) RemotePoint = EndPoint(remote.address(), remote.port());
    }
}

NetPlayer::NetPlayer(const EndPoint& remotePoint) : RemotePoint(remotePoint) {}

std::shared_ptr<asio::ip::tcp::socket> NetPlayer::Client() const {
    std::lock_guard lock(socketMutex_);
    return client_;
}
// Only the pointer is swapped. A thread that took the old socket through Client() keeps it alive
// until it lets go.
void NetPlayer::SetClient(std::shared_ptr<asio::ip::tcp::socket> socket) {
    std::lock_guard lock(socketMutex_);
    client_ = std::move(socket);
}
EndPoint NetPlayer::RemoteEndPoint() const {
    std::lock_guard lock(socketMutex_);
    return RemotePoint;
}
void NetPlayer::SetRemoteEndPoint(const EndPoint& point) {
    std::lock_guard lock(socketMutex_);
    RemotePoint = point;
    // The record is filed under its address again, so FiledKey falls back to RemotePoint. A
    // separate key must therefore be set after this call, not before it.
    filedKey_.reset();
}
EndPoint NetPlayer::FiledKey() const {
    std::lock_guard lock(socketMutex_);
    return filedKey_ ? *filedKey_ : RemotePoint;
}
void NetPlayer::SetFiledKey(const EndPoint& key) {
    std::lock_guard lock(socketMutex_);
    filedKey_ = key;
}

// ---- the receive turn ----

bool NetPlayer::TryTakeReceiveTurn() {
    bool expected = false;
    // The turn is not recursive: a holder that asks again gets false.
    return receiveTurn_.compare_exchange_strong(expected, true);
}

// Only the holder may call this, because the flag is cleared without checking who set it.
void NetPlayer::LeaveReceiveTurn() {
    receiveTurn_.store(false);
    RunHandedWork();
}

void NetPlayer::HandToReceiveTurn(std::function<void()> work) {
    {
        std::lock_guard lock(handedMutex_);
        handed_.push_back(std::move(work));
        handedCount_.store(handed_.size());
    }
    // The count is raised before the turn is tried. If a holder has the turn, this returns at once
    // and the holder finds the work after clearing the flag.
    RunHandedWork();
}

void NetPlayer::RunHandedWork() {
    // Whoever hands work and whoever leaves the turn both look again after their own step, so work
    // handed while the turn is held is run by one of them.
    while (handedCount_.load() > 0) {
        if (!TryTakeReceiveTurn()) return;
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(handedMutex_);
            // The list is taken out whole and run without handedMutex_, so a step may itself hand
            // over more work. That finds the turn taken, returns, and is picked up by the next
            // round of the loop.
            work.swap(handed_);
            handedCount_.store(0);
        }
        for (auto& step : work) {
            try {
                step();
            } catch (const std::exception& error) {
                // A failed step is logged and the remaining ones still run.
                NDebug::LogError(fmt::format("[{0}]{1}", ToString(), error.what()));
            }
        }
        receiveTurn_.store(false);
    }
}

NetPlayer::~NetPlayer() {
    Dispose();
}

std::string NetPlayer::Name() const {
    std::lock_guard lock(textMutex_);
    return name_;
}
void NetPlayer::SetName(std::string value) {
    std::lock_guard lock(textMutex_);
    name_ = std::move(value);
}
std::string NetPlayer::PlayerID() const {
    std::lock_guard lock(textMutex_);
    return playerID_;
}
void NetPlayer::SetPlayerID(std::string value) {
    std::lock_guard lock(textMutex_);
    playerID_ = std::move(value);
}
std::string NetPlayer::SceneName() const {
    std::lock_guard lock(textMutex_);
    return sceneName_;
}
void NetPlayer::SetSceneName(std::string value) {
    std::lock_guard lock(textMutex_);
    sceneName_ = std::move(value);
}
std::shared_ptr<NetSceneBase> NetPlayer::Scene() const {
    std::lock_guard lock(textMutex_);
    // A scene that has been destroyed reads as null, just like no scene at all.
    return scene_.lock();
}
void NetPlayer::SetScene(const std::shared_ptr<NetSceneBase>& value) {
    std::lock_guard lock(textMutex_);
    scene_ = value;
}

void NetPlayer::Dispose() {
    // Virtual calls from the destructor reach this form only, which is all a destroyed record needs.
    std::call_once(disposeOnce_, [this] {
        isDispose.store(true);
        ReceiveArgs.reset();
        if (CloseLink) {
            CloseLink();
        } else if (const auto socket = Client()) {
            asio::error_code ignored;
            socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket->close(ignored);
        }
        CloseSend.store(true);
        CloseReceive.store(true);
        heart.store(0);
        DrainSendQueues();
        {
            std::lock_guard lock(textMutex_);
            addressBuffer_.clear();
        }
        Login.store(false);
        if (Quill) Quill->Dispose();
    });
}

void NetPlayer::DrainSendQueues() {
    // CloseSend is already set, so nothing new arrives; what was queued is dropped, a carried record too.
    HasCarriedRecord.store(false);
    Share::RPCModel dropped;
    // The body is empty because TryDequeue does the removing; each record overwrites the last one.
    while (tcpRPCModels.TryDequeue(dropped)) {
    }
    while (udpRPCModels.TryDequeue(dropped)) {
    }
}

// ---- RPC ----

void NetPlayer::AddRpc(bool append) {
    // Needs a std::shared_ptr that already owns the record: called from a constructor,
    // shared_from_this throws std::bad_weak_ptr.
    AddRpc(Share::RpcTarget::Of(shared_from_this()), append);
}

void NetPlayer::AddRpc(const Share::RpcTarget& target, bool append) {
    Helper::RpcHelper::AddRpc(*this, target, append, {});
}

void NetPlayer::RemoveRpc(const platform::Boxed& target) {
    Helper::RpcHelper::RemoveRpc(*this, target);
}

void NetPlayer::OnRpcExecute(const Share::RPCModel& model) {
    // Invoke gets two callbacks, one to run the handlers it found and one to report a call that
    // was not served. Both capture `this`, so a derived class's ToString shows up in the warning.
    Helper::RpcHelper::Invoke(
        *this, this, model,
        [this](const Helper::RpcHelper::DispatchMap& methods, NetPlayer* client, const Share::RPCModel& m) {
            AddRpcWorkQueue(methods, client, m);
        },
        [this](int32_t code, NetPlayer* client, const Share::RPCModel& m) { RpcLog(code, client, m); });
}

void NetPlayer::AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, NetPlayer*,
                                const Share::RPCModel& model) {
    for (const auto& pair : methods) {
        // Entries without a handler are skipped.
        if (pair.Value) pair.Value->Invoke(model.pars);
    }
}

void NetPlayer::RpcLog(int32_t log, NetPlayer*, const Share::RPCModel& model) {
    const std::string text = Helper::RpcHelper::UnservedCallText(log, model, "client");
    if (!text.empty()) NDebug::LogWarning(ToString() + " " + text);
}

// ---- hooks ----

bool NetPlayer::OnUnClientRequest(const Share::RPCModel&) {
    return true;
}
bool NetPlayer::OnWSUnClientRequest(const Share::MessageModel&) {
    return true;
}
void NetPlayer::OnRevdBufferHandle(const Share::RPCModel&) {}
void NetPlayer::OnWSRevdBuffer(const Share::MessageModel&) {}
void NetPlayer::OnConnectLost() {}
void NetPlayer::OnReconnecting() {}
void NetPlayer::OnRemoveClient() {}
void NetPlayer::OnStart() {
    NDebug::Log("玩家[" + Name() + "]登录了游戏...");
}
void NetPlayer::OnUpdate() {}
void NetPlayer::OnEnter() {}
void NetPlayer::OnExit() {}
void NetPlayer::OnSignOut() {}
void NetPlayer::OnRemove() {}
bool NetPlayer::OnOperationSync(const Share::OperationList&) {
    return false;
}
void NetPlayer::OnSyncPropertyHandler(const Share::RPCModel&) {}
void NetPlayer::Close() {}

// ---- other ----

std::vector<uint8_t> NetPlayer::RemoteAddressBuffer() {
    std::lock_guard lock(textMutex_);
    if (addressBuffer_.empty()) {
        // Family (2 bytes, little-endian), port (big-endian), then the address bytes.
        const EndPoint point = RemoteEndPoint();
        const asio::ip::address address = point.address();
        const uint16_t family = address.is_v6() ? 23 : 2;
        addressBuffer_.push_back(static_cast<uint8_t>(family & 0xFF));
        addressBuffer_.push_back(static_cast<uint8_t>(family >> 8));
        // Port 8000 is 0x1F40 and gives 1F 40, so an IPv4 buffer starts 02 00 1F 40 and is 8 bytes
        // long with its address; an IPv6 one is 20.
        addressBuffer_.push_back(static_cast<uint8_t>(point.port() >> 8));
        addressBuffer_.push_back(static_cast<uint8_t>(point.port() & 0xFF));
        if (address.is_v6()) {
            const auto bytes = address.to_v6().to_bytes();
            addressBuffer_.insert(addressBuffer_.end(), bytes.begin(), bytes.end());
        } else {
            const auto bytes = address.to_v4().to_bytes();
            addressBuffer_.insert(addressBuffer_.end(), bytes.begin(), bytes.end());
        }
    }
    return addressBuffer_;
}

bool NetPlayer::CheckIsClass(const platform::TypeInfo* type, int32_t& layer, bool root) {
    if (type == nullptr) return false;
    for (const platform::MemberInfo* member : type->Members()) {
        if (!member->IsField() || !member->IsPublic()) continue;
        const platform::TypeInfo* fieldType = member->Type();
        if (fieldType == nullptr || fieldType->IsSimple() || fieldType->IsEnum()) continue;
        if (fieldType->IsClass()) return true;
        // `layer` is shared by reference across the whole search below one top-level field, so
        // sibling structures use up the same allowance. It restarts at 1 here; nested structures
        // that find 1, 2, 3 or 4 are searched, and one that finds 5 is skipped.
        if (root) {
            layer = 1;
        } else if (layer++ > 4) {
            continue;
        }
        if (CheckIsClass(fieldType, layer, false)) return true;
    }
    return false;
}

std::string NetPlayer::ToString() const {
    // The getters lock textMutex_ one after the other, so the texts may come from different
    // moments, and a caller already holding that mutex would deadlock.
    return fmt::format("玩家ID:{0} 用户ID:{1} 场景ID:{2} 登录:{3}", PlayerID(), UserID.load(), SceneName(),
                       Login.load() ? "True" : "False");
}

void NetPlayer::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Net.Server");
        // The text form goes through the virtual ToString, so a derived player prints its own
        // text.
        platform::TypeBuilder<NetPlayer>::Class(module, "Net.Server.NetPlayer")
            .TextForm([](const NetPlayer& player) { return player.ToString(); })
            .Done();
    });
}

}  // namespace Net::Server
