/*
 * Drives accepts and client reads as chains of asio completions: a completion enters through
 * InScope, does its step and posts the next one, so a chain ends where no next step is posted.
 * Open has to come before the first Accept or Read, because a completion carries the scope that
 * was current when it was posted, and without one its work is skipped. Run executes the
 * completions on its thread and lets the transport check its waiting sockets between slices.
 */
#include "framework/server/transports/TcpAsyncDriver.h"

#include <chrono>

#include <asio/error.hpp>
#include <asio/post.hpp>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;

namespace {
// The asynchronous receive buffer.
constexpr size_t kReceiveBuffer = 65535;

}  // namespace

// The local shared_ptr keeps the mutex alive until the lock is released, even when Shut drops the
// driver's own reference meanwhile. The flag is read under the shared lock, so work either
// finishes before Shut returns or does not start.
template <class Work>
void TcpAsyncDriver::InScope(const std::weak_ptr<Scope>& weak, Work&& work) {
    const auto scope = weak.lock();
    if (!scope) return;
    std::shared_lock lock(scope->mutex);
    if (!scope->alive) return;
    try {
        work();
    } catch (const std::exception& error) {
        NDebug::LogError(platform::FullTextOf(error));
    }
}

void TcpAsyncDriver::Open() {
    std::lock_guard lock(scopeMutex_);
    scope_ = std::make_shared<Scope>();
}

std::weak_ptr<TcpAsyncDriver::Scope> TcpAsyncDriver::CurrentScope() const {
    std::lock_guard lock(scopeMutex_);
    return scope_;
}

// Must not be called from work running in InScope: the exclusive lock would wait for the shared
// one that the same thread holds. Without an open scope, as on a second call, it does nothing.
void TcpAsyncDriver::Shut() {
    std::shared_ptr<Scope> scope;
    {
        // scopeMutex_ is released before the wait for running completions. They call CurrentScope
        // to post their next step, so holding it across that wait would deadlock both sides.
        std::lock_guard lock(scopeMutex_);
        scope = std::move(scope_);
    }
    if (!scope) return;
    std::unique_lock lock(scope->mutex);
    scope->alive = false;
}

void TcpAsyncDriver::Accept() {
    if (!core_.IsRunServer()) return;
    const auto acceptor = transport_.Acceptor();
    if (!acceptor) return;
    try {
        auto socket = std::make_shared<asio::ip::tcp::socket>(TcpServerTransport::Context());
        // The handler's copy of the pointer keeps the socket alive until the accept completes.
        acceptor->async_accept(*socket,
                               [this, scope = CurrentScope(), socket](const asio::error_code& error) {
                                   OnAccepted(scope, socket, error);
                               });
    } catch (const std::exception& error) {
        NDebug::Log("接受异常:" + platform::FullTextOf(error));
    }
}

void TcpAsyncDriver::OnAccepted(const std::weak_ptr<Scope>& weak,
                                const std::shared_ptr<asio::ip::tcp::socket>& socket,
                                const asio::error_code& error) {
    InScope(weak, [&] {
        // A cancelled accept, as when the acceptor is closed, ends the chain; after other errors
        // the next accept is still posted.
        if (error == asio::error::operation_aborted) return;
        if (error) {
            NDebug::LogError("接受异常:" + error.message());
        } else {
            transport_.AddWaiting(socket, platform::Clock::Milliseconds());
        }
        Accept();
    });
}

void TcpAsyncDriver::Read(const ServerCore::PlayerPtr& client) {
    const auto link = transport_.LinkOf(client.get());
    if (!link) return;
    // The handler holds the client weakly, so a wait that is still pending does not keep a removed
    // client's record alive. On a link that is down no wait is posted.
    link->stream.WhenReadable([this, scope = CurrentScope(),
                               weakClient = std::weak_ptr<NetPlayer>(client)](const asio::error_code& error) {
        InScope(scope, [&] { OnReadable(weakClient, error); });
    });
}

void TcpAsyncDriver::OnReadable(const std::weak_ptr<NetPlayer>& weakClient, const asio::error_code& error) {
    const ServerCore::PlayerPtr client = weakClient.lock();
    if (!client || client->isDispose.load()) return;
    const auto link = transport_.LinkOf(client.get());
    if (!link) return;
    // Closing a socket aborts its wait, which also happens when a resumed connection swaps in a
    // new one. The abort says nothing about the link's present socket, so it must not count as a
    // loss.
    if (error == asio::error::operation_aborted) return;
    // The receive state is the turn holder's: while the client's group thread holds it, the bytes wait
    // in the socket and this wait is posted again behind the context's other work.
    if (!client->TryTakeReceiveTurn()) {
        asio::post(TcpServerTransport::Context(), [this, scope = CurrentScope(), weakClient, error] {
            InScope(scope, [&] { OnReadable(weakClient, error); });
        });
        return;
    }
    // Gives the turn back on each return below and when an exception leaves the function. The
    // client pointer above outlives the guard, so the record still exists at that moment.
    struct Leave {
        NetPlayer& record;
        ~Leave() { record.LeaveReceiveTurn(); }
    } leave{*client};
    // Each branch below either pushes the segment back to the pool or moves it into Deliver.
    System::SegmentPtr segment = System::BufferPool::Take();
    size_t received = 0;
    const auto result =
        link->stream.Read(std::span<uint8_t>(segment->Buffer()->data(), kReceiveBuffer), received);
    if (client->CloseReceive.load() && client->IsRefused()) {
        // Turned away: its bytes are dropped until it hangs up, which frees its record.
        System::BufferPool::Push(segment);
        if (result == TcpLink::ReadResult::Closed || error)
            core_.RemoveClient(client);
        else
            Read(client);
        return;
    }
    if (result == TcpLink::ReadResult::Closed || error) {
        System::BufferPool::Push(segment);
        transport_.Lose(client, *link);
        return;
    }
    if (result == TcpLink::ReadResult::Data) {
        // Deliver gets the segment rewound, with its count set to the bytes this read gave.
        segment->SetPosition(0);
        segment->SetCount(static_cast<int32_t>(received));
        try {
            transport_.Deliver(client, *link, std::move(segment));
        } catch (const std::exception& failure) {
            NDebug::LogError(platform::FullTextOf(failure));
        }
    } else {
        System::BufferPool::Push(segment);
    }
    // The next read is posted only now, so one client's bytes are handled one read after another.
    if (!client->CloseReceive.load()) Read(client);
}

void TcpAsyncDriver::Run(std::stop_token token) {
    while (core_.IsRunServer() && !token.stop_requested()) {
        try {
            TcpServerTransport::Context().run_for(std::chrono::milliseconds(1));
            transport_.CheckWaiting(platform::Clock::Milliseconds());
        } catch (const std::exception& error) {
            NDebug::LogError("接受异常:" + platform::FullTextOf(error));
        }
    }
}

}  // namespace Net::Server
