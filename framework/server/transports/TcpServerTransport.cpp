#include "framework/server/transports/TcpServerTransport.h"

#include <algorithm>

#include <fmt/format.h>

#include <asio/error.hpp>
#include <asio/executor_work_guard.hpp>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/IdentifyRequest.h"
#include "framework/server/ServerThread.h"
#include "framework/server/transports/DescriptorLimit.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {
// The heartbeat counter is 8 bits: a removal bound past its top would never be reached.
constexpr int32_t kHeartTop = 254;
constexpr int kAcceptsPerPass = 256;
}  // namespace

asio::io_context& TcpServerTransport::Context() {
    static asio::io_context* context = new asio::io_context();
    // Work that never ends: the context never stops for want of it, whichever server runs it.
    static auto* keepRunning =
        new asio::executor_work_guard<asio::io_context::executor_type>(context->get_executor());
    (void)keepRunning;
    return *context;
}

TcpServerTransport::TcpServerTransport(ServerCore& core)
    : core_(core),
      waiting_([this](std::shared_ptr<asio::ip::tcp::socket> socket, const EndPoint& remotePoint,
                      std::span<const uint8_t> request) { Admit(std::move(socket), remotePoint, request); }) {
}

TcpServerTransport::~TcpServerTransport() {
    Shut();
}

// ---- listening and accepting ----

void TcpServerTransport::Open(uint16_t port, int32_t backlog, uint64_t connections) {
    DescriptorLimit::RaiseFor(connections);
    auto acceptor = std::make_shared<asio::ip::tcp::acceptor>(Context());
    const asio::ip::tcp::endpoint local(asio::ip::address_v4::any(), port);
    asio::error_code error;
    acceptor->open(local.protocol(), error);
    if (!error) acceptor->set_option(asio::ip::tcp::no_delay(true), error);
    if (!error) acceptor->bind(local, error);
    if (!error) acceptor->listen(std::max(backlog, 1), error);
    if (!error) acceptor->non_blocking(true, error);
    if (error) {
        asio::error_code ignored;
        acceptor->close(ignored);
        throw platform::SocketException(
            fmt::format("cannot listen on TCP port {0}: {1}", port, error.message()));
    }
    std::lock_guard lock(acceptorMutex_);
    acceptor_ = std::move(acceptor);
}

uint16_t TcpServerTransport::LocalPort() const {
    const auto acceptor = Acceptor();
    if (!acceptor) return 0;
    asio::error_code error;
    const auto local = acceptor->local_endpoint(error);
    return error ? 0 : local.port();
}

std::shared_ptr<asio::ip::tcp::acceptor> TcpServerTransport::Acceptor() const {
    std::lock_guard lock(acceptorMutex_);
    return acceptor_;
}

void TcpServerTransport::AcceptLoop(std::stop_token token) {
    while (core_.IsRunServer() && !token.stop_requested()) {
        bool moved = false;
        try {
            moved = AcceptStep(platform::Clock::Milliseconds());
        } catch (const std::exception& error) {
            NDebug::LogError("接受异常:" + platform::FullTextOf(error));
        }
        if (!moved) ServerThread::IdleWait(token, 1);
    }
}

bool TcpServerTransport::AcceptStep(uint64_t now) {
    bool moved = false;
    if (const auto acceptor = Acceptor()) {
        // Every connection the backlog holds, up to a bound that keeps the waiting sockets looked at.
        for (int taken = 0; taken < kAcceptsPerPass; ++taken) {
            auto socket = std::make_shared<asio::ip::tcp::socket>(Context());
            asio::error_code error;
            acceptor->accept(*socket, error);
            if (error) {
                if (error != asio::error::would_block && error != asio::error::try_again)
                    NDebug::LogError("接受异常:" + error.message());
                break;
            }
            AddWaiting(std::move(socket), now);
            moved = true;
        }
    }
    std::lock_guard lock(waitingMutex_);
    return waiting_.Check(now) || moved;
}

bool TcpServerTransport::CheckWaiting(uint64_t now) {
    std::lock_guard lock(waitingMutex_);
    return waiting_.Check(now);
}

void TcpServerTransport::AddWaiting(std::shared_ptr<asio::ip::tcp::socket> socket, uint64_t now) {
    std::lock_guard lock(waitingMutex_);
    waiting_.Add(std::move(socket), now);
}

size_t TcpServerTransport::WaitingCount() const {
    std::lock_guard lock(waitingMutex_);
    return waiting_.Count();
}

ServerCore::PlayerPtr TcpServerTransport::Admit(std::shared_ptr<asio::ip::tcp::socket> socket,
                                                const EndPoint& remotePoint,
                                                std::span<const uint8_t> request) {
    // A record whose link is down may be resumed: its link stays locked from the core's decision to
    // the new socket's attachment, so nothing queued meanwhile (the identify reply first) is written
    // to the old socket or dropped. The reply leaves once the record is filed and the hooks have run.
    const ServerCore::SendWakeHold hold;
    uint32_t previous = 0;
    ServerCore::PlayerPtr candidate;
    if (ReadIdentifyRequest(request, previous) && previous != 0 &&
        previous <= static_cast<uint32_t>(INT32_MAX)) {
        ServerCore::PlayerPtr record;
        if (core_.UIDClients.TryGetValue(static_cast<int32_t>(previous), record) && record) {
            const LinkPtr link = LinkOf(record.get());
            if (link && !link->stream.Connected()) candidate = record;
        }
    }
    // The new connection's address is taken by no other record, whether it resumes one or not.
    if (!FreeAddress(remotePoint, candidate)) {
        asio::error_code ignored;
        socket->close(ignored);
        return nullptr;
    }
    if (candidate) {
        const LinkPtr link = LinkOf(candidate.get());
        ServerCore::PlayerPtr resumed;
        if (link->stream.Resume(socket, [&] {
                resumed = core_.TakeOver(socket, remotePoint, request);
                return resumed == candidate;
            })) {
            link->fresh.store(true);
            link->lost.store(false);
            // The hooks run once the link lets go: one that sends to the client or removes it would
            // otherwise wait on the lock its own thread holds.
            core_.Reconnected(candidate);
            if (OnAdmitted) OnAdmitted(candidate);
            return candidate;
        }
        // Another record took the connection over (its id changed hands meanwhile): its link takes the
        // socket below.
        if (resumed) core_.Reconnected(resumed);
        candidate = resumed;
    }
    ServerCore::PlayerPtr admitted =
        candidate ? candidate : core_.AcceptConnection(socket, remotePoint, request);
    // The record's stream went down between the look above and the core's decision: it was resumed
    // all the same, so its link takes the new socket.
    const LinkPtr link = admitted ? LinkOf(admitted.get()) : nullptr;
    if (link && link->stream.Socket() != socket) {
        link->stream.Attach(socket);
        link->fresh.store(true);
        link->lost.store(false);
    }
    if (admitted && OnAdmitted) OnAdmitted(admitted);
    return admitted;
}

bool TcpServerTransport::FreeAddress(const EndPoint& remotePoint, const ServerCore::PlayerPtr& resuming) {
    // Records are held under their address, and a new record never displaces one already there: a
    // new connection from the address of an earlier one (the port is free again once that socket
    // closed) would never be served.
    ServerCore::PlayerPtr holder;
    if (!core_.AllClients.TryGetValue(remotePoint, holder) || !holder || holder == resuming) return true;
    const LinkPtr link = LinkOf(holder.get());
    if (!link || !link->stream.Connected()) {
        // A lost record waits for its reconnection (by user id, from any port of its address): it makes
        // way under a key of its own. A record without a link goes.
        if (link && (core_.Refile(holder, ServerCore::AsideKey(*holder), false) ||
                     !core_.AllClients.ContainsKey(remotePoint)))
            return true;
        NDebug::Log(
            fmt::format("[{0}] removed: a new connection comes from its address", holder->ToString()));
        core_.RemoveClient(holder);
        return true;
    }
    NDebug::LogError(fmt::format("[{0}] new connection closed: a live record holds its address",
                                 EndPointText(remotePoint)));
    return false;
}

// ---- per client ----

void TcpServerTransport::Attach(const ServerCore::PlayerPtr& client) {
    const auto socket = client ? client->Client() : nullptr;
    if (!socket) return;
    // A link goes (closing its socket under its own lock) outside the map's lock.
    LinkPtr replaced;
    links_.TryRemove(client.get(), replaced);
    auto link = std::make_shared<Link>(socket, PendingLimit.load());
    // The socket is the link's: the record's disposal closes it under the link's lock.
    client->CloseLink = [weak = std::weak_ptr<Link>(link)] {
        if (const LinkPtr held = weak.lock()) held->stream.Close();
    };
    links_.Set(client.get(), std::move(link));
}

TcpServerTransport::LinkPtr TcpServerTransport::LinkOf(const NetPlayer* client) const {
    LinkPtr link;
    links_.TryGetValue(client, link);
    return link;
}

void TcpServerTransport::Read(const ServerCore::PlayerPtr& client, bool& isSleep) {
    const LinkPtr link = LinkOf(client.get());
    if (!link) return;
    if (CheckLost(client, platform::Clock::Milliseconds())) return;
    if (!ShouldRead(*link)) return;
    System::SegmentPtr segment = System::BufferPool::Take();
    auto& buffer = *segment->Buffer();
    size_t received = 0;
    const auto result = link->stream.Read(std::span<uint8_t>(buffer.data(), buffer.size()), received);
    // Bytes or the end of the stream may have come after those read, announced by the edge the
    // wait already took: the socket is read again until it has nothing.
    if (result == TcpLink::ReadResult::Data) link->ready->store(true);
    if (result != TcpLink::ReadResult::Data) {
        System::BufferPool::Push(segment);
        if (result == TcpLink::ReadResult::Closed) Lose(client, *link);
        return;
    }
    segment->SetPosition(0);
    segment->SetCount(static_cast<int32_t>(received));
    isSleep = false;
    Deliver(client, *link, std::move(segment));
}

bool TcpServerTransport::ShouldRead(Link& link) {
    const std::shared_ptr<ReadySet>& set = ReadySet::Current();
    const uint64_t generation = link.stream.Generation();
    const int fd = link.stream.NativeHandle();
    if (!set || fd < 0) return true;
    if (link.watchedSet != set.get() || link.watchedGeneration != generation) {
        // A new socket (resumption) or a new receive group: the old watch goes, this thread's begins.
        if (link.watchedGeneration == generation)
            if (const std::shared_ptr<ReadySet> old = link.watchedBy.lock()) old->Unwatch(fd);
        if (!set->Watch(fd, link.ready)) return true;
        link.watchedBy = set;
        link.watchedSet = set.get();
        link.watchedGeneration = generation;
    }
    return link.ready->exchange(false);
}

void TcpServerTransport::Discard(const ServerCore::PlayerPtr& client, bool& isSleep) {
    const LinkPtr link = LinkOf(client.get());
    if (!link) return;
    System::SegmentPtr segment = System::BufferPool::Take();
    size_t received = 0;
    const auto result =
        link->stream.Read(std::span<uint8_t>(segment->Buffer()->data(), segment->Buffer()->size()), received);
    System::BufferPool::Push(segment);
    if (result == TcpLink::ReadResult::Data) isSleep = false;
    if (result == TcpLink::ReadResult::Closed) core_.RemoveClient(client);
}

bool TcpServerTransport::CheckLost(const ServerCore::PlayerPtr& client, uint64_t now) {
    const LinkPtr link = LinkOf(client.get());
    if (link && link->stream.Connected()) return false;
    if (link && !link->lost.load()) Lose(client, *link);
    if (now >= client->ReconnectTimeout.load()) core_.RemoveClient(client);
    return true;
}

void TcpServerTransport::Deliver(const ServerCore::PlayerPtr& client, Link& link,
                                 System::SegmentPtr segment) {
    // The old stream's partial frame cannot continue on the new one.
    if (link.fresh.exchange(false)) core_.ResetReceiveHold(client);
    core_.traffic.receiveAmount.fetch_add(1);
    core_.traffic.receiveCount.fetch_add(segment->Count());
    if (client->isDispose.load()) {
        System::BufferPool::Push(segment);
        return;
    }
    try {
        core_.ResolveBuffer(client, segment);
    } catch (...) {
        System::BufferPool::Push(segment);
        throw;
    }
    System::BufferPool::Push(segment);
}

void TcpServerTransport::Lose(const ServerCore::PlayerPtr& client, Link& link) {
    if (link.lost.load()) return;
    // The deadline is in place before anyone can see the link lost, so no reader removes the client
    // against the deadline of an earlier loss.
    client->ReconnectTimeout.store(platform::Clock::Milliseconds() + core_.ReconnectionTimeout);
    if (link.lost.exchange(true)) return;
    link.stream.Close();
    client->OnConnectLost();
    core_.OnConnectLost(client);
}

void TcpServerTransport::CheckHeart(const ServerCore::PlayerPtr& client, uint64_t now) {
    if (CheckLost(client, now)) return;
    const int32_t limit = core_.HeartLimit();
    if (client->heart.load() > std::min(5 * limit, kHeartTop)) {
        client->Redundant.store(true);
        core_.RemoveClient(client);
        return;
    }
    const int32_t heart = std::min<int32_t>(client->heart.load() + 1, kHeartTop + 1);
    client->heart.store(static_cast<uint8_t>(heart));
    if (heart > limit) core_.SendRT(client, NetCmd::SendHeartbeat, System::NewByteArray(0));
}

void TcpServerTransport::Write(const ServerCore::PlayerPtr& client, const std::vector<uint8_t>& packet) {
    if (static_cast<int64_t>(packet.size()) <= core_.frame()) return;
    const LinkPtr link = LinkOf(client.get());
    if (!link) return;
    switch (link->stream.Write(packet)) {
        case TcpLink::WriteResult::Written:
        case TcpLink::WriteResult::Kept:
            core_.traffic.sendAmount.fetch_add(1);
            core_.traffic.sendCount.fetch_add(static_cast<int32_t>(packet.size()));
            return;
        case TcpLink::WriteResult::NotConnected:
            return;
        case TcpLink::WriteResult::Failed:
            core_.OnSendErrorHandle.Invoke(client, System::NewByteArray(std::vector<uint8_t>(packet)), true);
            return;
        case TcpLink::WriteResult::Overflow:
            NDebug::LogError(fmt::format("[{0}]发送缓冲列表已经超出限制!", client->ToString()));
            link->stream.Close();
            core_.RemoveClient(client);
            return;
    }
}

void TcpServerTransport::Flush(const ServerCore::PlayerPtr& client) {
    if (const LinkPtr link = LinkOf(client.get())) link->stream.Flush();
}

bool TcpServerTransport::HasPending(const ServerCore::PlayerPtr& client) const {
    const LinkPtr link = LinkOf(client.get());
    return link && link->stream.Pending() > 0;
}

void TcpServerTransport::Forget(const ServerCore::PlayerPtr& client) {
    LinkPtr link;
    if (links_.TryRemove(client.get(), link) && link) link->stream.Close();
}

void TcpServerTransport::Shut() {
    std::shared_ptr<asio::ip::tcp::acceptor> acceptor;
    {
        std::lock_guard lock(acceptorMutex_);
        acceptor = std::move(acceptor_);
    }
    if (acceptor) {
        asio::error_code ignored;
        acceptor->close(ignored);
    }
    {
        std::lock_guard lock(waitingMutex_);
        waiting_.CloseAll();
    }
    // The entries hold the links past the map's Clear, so none is destroyed under the map's lock.
    const auto entries = links_.Entries();
    for (const auto& [client, link] : entries)
        if (link) link->stream.Close();
    links_.Clear();
}

}  // namespace Net::Server
