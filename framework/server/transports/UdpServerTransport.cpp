#include "framework/server/transports/UdpServerTransport.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "framework/server/transports/UdpDatagramCheck.h"

namespace Net::Server {

using Event::NDebug;

namespace {
// Room for the largest datagram the system hands over.
constexpr int32_t kReceiveRoom = 65536;
// Datagrams one client may have waiting for its receive thread.
constexpr int32_t kQueuedDatagrams = 4096;
// A datagram up to this size waits in a segment of its own size.
constexpr size_t kSmallDatagram = 4096;
}  // namespace

UdpServerTransport::UdpServerTransport(ServerCore& core)
    : core_(core), io_(std::make_unique<asio::io_context>()) {}

UdpServerTransport::~UdpServerTransport() {
    Shut();
}

void UdpServerTransport::Open(uint16_t port) {
    Shut();
    io_ = std::make_unique<asio::io_context>();
    auto socket = std::make_shared<asio::ip::udp::socket>(*io_);
    socket->open(asio::ip::udp::v4());
    socket->bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), port));
    socket_.store(std::move(socket));
}

void UdpServerTransport::Shut() {
    if (auto socket = socket_.exchange(nullptr)) {
        asio::error_code ignored;
        socket->close(ignored);
    }
}

uint16_t UdpServerTransport::LocalPort() const {
    const auto socket = socket_.load();
    if (!socket) return 0;
    asio::error_code error;
    const auto local = socket->local_endpoint(error);
    return error ? 0 : local.port();
}

void UdpServerTransport::Poll(bool& isSleep) {
    const auto socket = socket_.load();
    if (!socket) return;
    System::SegmentPtr datagram = System::BufferPool::Take(kReceiveRoom);
    sockaddr_storage from{};
    socklen_t fromSize = sizeof(from);
    // The system call, not the socket object's: every receive thread reads the one socket at once.
    const ssize_t n =
        ::recvfrom(socket->native_handle(), datagram->Buffer()->data(), datagram->Buffer()->size(),
                   MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0 || fromSize > sizeof(from)) {
        System::BufferPool::Push(datagram);
        return;
    }
    isSleep = false;
    EndPoint sender;
    std::memcpy(sender.data(), &from, std::min<size_t>(fromSize, sender.capacity()));
    sender.resize(fromSize);
    datagram->SetPosition(0);
    datagram->SetCount(static_cast<int32_t>(n));
    core_.traffic.receiveAmount.fetch_add(1);
    core_.traffic.receiveCount.fetch_add(static_cast<int32_t>(n));
    Route(sender, std::move(datagram));
}

void UdpServerTransport::Route(const EndPoint& from, System::SegmentPtr datagram) {
    const uint8_t* bytes = datagram->Buffer()->data() + datagram->Position();
    const auto size = static_cast<size_t>(std::max(0, datagram->Count() - datagram->Position()));
    if (IsLanProbe(std::span<const uint8_t>(bytes, size))) {
        System::BufferPool::Push(datagram);
        core_.AnswerLanProbe(from, &probes_);
        return;
    }
    PlayerPtr client;
    if (!core_.AllClients.TryGetValue(from, client) || !client) {
        const FirstDatagram verdict = CheckFirstDatagram(*datagram, core_.MD5CRC(), core_.Password);
        const bool mayAccept = !mayAccept_ || mayAccept_();
        if (verdict != FirstDatagram::Identify || !mayAccept) {
            System::BufferPool::Push(datagram);
            refused_.fetch_add(1);
            NDebug::LogError(fmt::format("[{0}]未知端点的数据报已丢弃: {1}", EndPointText(from),
                                         mayAccept ? FirstDatagramText(verdict) : "此线程不能接受新客户端"));
            return;
        }
        std::lock_guard lock(acceptMutex_);
        if (!core_.AllClients.TryGetValue(from, client) || !client) {
            try {
                client = core_.AcceptHander(nullptr, from);
            } catch (...) {
                System::BufferPool::Push(datagram);
                throw;
            }
        }
    }
    // Closed for receiving (refused, or leaving): not a sign of life, so the heartbeat removes it.
    if (client->CloseReceive.load() || client->isDispose.load()) {
        System::BufferPool::Push(datagram);
        return;
    }
    client->heart.store(0);
    // A client's datagrams wait for its own receive thread: past the bound they are dropped (one line
    // per burst), and a small one moves to a segment of its size rather than pinning a whole receive
    // buffer while it waits.
    if (client->RevdQueue.Count() >= kQueuedDatagrams) {
        System::BufferPool::Push(datagram);
        if (!client->ReceiveQueueFullLogged.exchange(true))
            NDebug::LogError(fmt::format("[{0}]接收队列已满, 数据报已丢弃!", client->ToString()));
        return;
    }
    client->ReceiveQueueFullLogged.store(false, std::memory_order_relaxed);
    if (size <= kSmallDatagram) {
        System::SegmentPtr small = System::BufferPool::Take(static_cast<int32_t>(std::max<size_t>(size, 1)));
        std::memcpy(small->Buffer()->data(), bytes, size);
        small->SetPosition(0);
        small->SetCount(static_cast<int32_t>(size));
        System::BufferPool::Push(datagram);
        datagram = std::move(small);
    }
    client->RevdQueue.Enqueue(std::move(datagram));
}

bool UdpServerTransport::Write(const EndPoint& to, std::span<const uint8_t> datagram) {
    const auto socket = socket_.load();
    if (!socket) return false;
    const ssize_t n = ::sendto(socket->native_handle(), datagram.data(), datagram.size(), MSG_DONTWAIT,
                               to.data(), static_cast<socklen_t>(to.size()));
    return n == static_cast<ssize_t>(datagram.size());
}

void UdpServerTransport::GiveKernel(const PlayerPtr& client) {
    auto kernel = std::make_shared<Share::QuillKernel>();
    kernel->SetMTU(static_cast<uint16_t>(core_.MTU));
    kernel->SetRTO(core_.RTO);
    kernel->SetMTPS(core_.MTPS);
    kernel->SetFlowControl(core_.FlowControl);
    kernel->SetRemotePoint(client->RemotePoint);
    // The kernel lives in the client: it holds the client only weakly.
    std::weak_ptr<NetPlayer> weak = client;
    kernel->SetOnSender([this, weak, earlier = kernel->OnSender()](const System::ByteArray& bytes) {
        if (earlier) earlier(bytes);
        if (const PlayerPtr owner = weak.lock()) core_.Send(owner, Share::NetCmd::ReliableTransport, bytes);
    });
    client->Quill = std::move(kernel);
}

}  // namespace Net::Server
