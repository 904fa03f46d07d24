/*
 * Runs the datagram socket's asynchronous receives and sends on one I/O thread. Start posts a
 * receive; its completion copies the datagram into a pooled segment, hands it to the transport's
 * Route and posts the next receive, so the chain keeps itself going. Send copies the packet into a
 * pooled record and posts a job that starts the send on the I/O thread; posted_ counts a packet
 * from Send until its completion.
 */
#include "framework/server/transports/UdpAsyncSocket.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>

#include "framework/base/collections/ObjectPool.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using SendPool = System::ObjectPool<UdpAsyncRecord>;

UdpAsyncSocket::UdpAsyncSocket(ServerCore& core, UdpServerTransport& transport)
    : core_(core), transport_(transport) {}

UdpAsyncSocket::~UdpAsyncSocket() {
    Stop();
}

void UdpAsyncSocket::Start() {
    // Ends an earlier run first: assigning to a std::thread that is still joinable would terminate
    // the process.
    Stop();
    // Sends a stopped context dropped are not in flight any more.
    posted_.store(0);
    auto context = std::make_shared<UdpAsyncRecord>();
    context->buffer.resize(UdpAsyncRecord::kBufferSize);
    if (const auto socket = transport_.Socket()) context->remotePoint = socket->local_endpoint();
    core_.ServerArgs = context;
    running_.store(true);
    auto& io = transport_.Context();
    // Stop leaves the context stopped, and run() on a stopped context returns at once.
    io.restart();
    PostReceive(context);
    thread_ = std::thread([&io] {
        pthread_setname_np(pthread_self(), "UdpIocpHandle");
        // Keeps run() from returning while no operation is pending, so a send posted later still
        // finds the thread.
        auto guard = asio::make_work_guard(io);
        io.run();
    });
}

void UdpAsyncSocket::Stop() {
    // Cleared before the join, so that a receive handler finishing now does not post another
    // receive.
    running_.store(false);
    transport_.Context().stop();
    if (thread_.joinable()) thread_.join();
}

void UdpAsyncSocket::PostReceive(const std::shared_ptr<UdpAsyncRecord>& context) {
    const auto socket = transport_.Socket();
    if (!socket || !running_.load()) return;
    // The handler's copies of context and socket keep the buffer, the end point and the socket
    // alive until the operation completes.
    socket->async_receive_from(
        asio::buffer(context->buffer), context->remotePoint,
        [this, context, socket](const asio::error_code& error, size_t n) { OnReceived(context, error, n); });
}

void UdpAsyncSocket::OnReceived(const std::shared_ptr<UdpAsyncRecord>& context, const asio::error_code& error,
                                size_t n) {
    if (error == asio::error::operation_aborted || !running_.load()) return;
    try {
        if (error) {
            NDebug::LogError("数据报接收异常:" + error.message());
        } else {
            const auto size = static_cast<int32_t>(n);
            // An empty datagram still takes a segment of one byte; its count stays 0.
            System::SegmentPtr datagram = System::BufferPool::Take(std::max(size, 1));
            std::memcpy(datagram->Buffer()->data(), context->buffer.data(), n);
            datagram->SetPosition(0);
            datagram->SetCount(size);
            core_.traffic.receiveAmount.fetch_add(1);
            core_.traffic.receiveCount.fetch_add(size);
            transport_.Route(context->remotePoint, std::move(datagram));
        }
    } catch (const std::exception& failure) {
        NDebug::LogError("数据报接收异常:" + platform::FullTextOf(failure));
    }
    // Reached after a logged error or exception too, so one bad datagram does not end the chain.
    if (core_.IsRunServer()) PostReceive(context);
}

void UdpAsyncSocket::Send(const EndPoint& to, std::span<const uint8_t> packet) {
    // Reserves a place before testing, so concurrent senders cannot pass the bound together: an
    // earlier value of 16383 takes the last place, 16384 gives its place back and drops the
    // packet.
    if (posted_.fetch_add(1) >= kPostedSends) {
        posted_.fetch_sub(1);
        if (!postedFullLogged_.exchange(true)) NDebug::LogError("数据报发送队列已满, 数据报已丢弃!");
        return;
    }
    postedFullLogged_.store(false, std::memory_order_relaxed);
    std::shared_ptr<UdpAsyncRecord> record = SendPool::Take(
        [](const SendPool::Handle& made) { made->buffer.resize(UdpAsyncRecord::kBufferSize); });
    const size_t length = std::min(packet.size(), record->buffer.size());
    std::memcpy(record->buffer.data(), packet.data(), length);
    record->length = length;
    record->remotePoint = to;
    asio::post(transport_.Context(), [this, record] {
        const auto socket = transport_.Socket();
        if (!socket) {
            SendPool::Push(record);
            posted_.fetch_sub(1);
            return;
        }
        socket->async_send_to(asio::buffer(record->buffer.data(), record->length), record->remotePoint,
                              [this, record, socket](const asio::error_code& error, size_t) {
                                  if (error && error != asio::error::operation_aborted)
                                      NDebug::LogError("数据报发送异常:" + error.message());
                                  // The record returns to the pool only here, because the
                                  // operation reads its buffer until it completes.
                                  SendPool::Push(record);
                                  posted_.fetch_sub(1);
                              });
    });
}

}  // namespace Net::Server
