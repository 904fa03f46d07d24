// ClientBase: the handshake. Each attempt runs on the worker pool over its own link and under its own
// number; the identify request repeats every second until the reply has set the user id.

#include <future>
#include <memory>
#include <string>

#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

// Makes the new link the client's own, then hands over to the handshake. A failure before the
// attempt starts is reported on the calling thread with a future that is already false; later ones
// are reported by RunHandshake.
std::shared_future<bool> ClientBase::ConnectResult(const std::string& h, int32_t p, int32_t local,
                                                   ResultCallback result) {
    try {
        if (!TransportFactory)
            throw platform::InvalidOperationException("no transport is set for this client");
        auto transport = TransportFactory();
        if (!transport) throw platform::InvalidOperationException("the transport factory gave no transport");
        SetClient(transport);
        localPort = local;
        // The connect is passed as a function, so it runs on the pool inside the attempt and its
        // exceptions take the attempt's failure path.
        return CheckIdentity([transport, h, p, local] { transport->Connect(h, p, local); },
                             std::move(result));
    } catch (const std::exception& error) {
        NDebug::LogError("连接失败原因:" + platform::FullTextOf(error));
        result(false);
        return detail::Ready(false);
    }
}

namespace {
constexpr const char* kClosedDuringHandshake = "客户端调用Close!";
}  // namespace

// An attempt goes stale when a newer one has taken a number or the client is no longer open.
bool ClientBase::IsCurrent(const HandshakeAttempt& attempt) const {
    std::lock_guard lock(handshakeMutex_);
    return handshakeGeneration_ == attempt.generation && openClient.load();
}

// The comparison keeps an old attempt that fails late from dropping the link a newer attempt has
// set.
void ClientBase::ClearClientIf(const std::shared_ptr<IClientTransport>& transport) {
    std::lock_guard lock(clientMutex_);
    if (client_ == transport) client_.reset();
}

// Hands the report to the first taker with the right number and leaves an empty one behind. The
// success path, the failure path and a Close may compete for it, yet the callback is called at
// most once.
ClientBase::PendingReport ClientBase::TakeReport(uint64_t generation) {
    std::lock_guard lock(handshakeMutex_);
    if (pendingReport_.generation != generation) return {};
    return std::exchange(pendingReport_, {});
}

// Taking a number makes earlier attempts stale. `result` must not be empty: after the body has
// succeeded, an empty one in the report is read as a Close.
std::shared_future<bool> ClientBase::RunHandshake(std::shared_ptr<IClientTransport> transport,
                                                  std::function<void(HandshakeAttempt&)> body,
                                                  std::string failurePrefix, ResultCallback result) {
    HandshakeAttempt attempt{0, std::move(transport)};
    {
        std::lock_guard lock(handshakeMutex_);
        attempt.generation = ++handshakeGeneration_;
        pendingReport_ = PendingReport{attempt.generation, std::move(result), std::move(failurePrefix)};
    }
    // Shared, because a promise can only be moved and would make the job below impossible to copy.
    auto promise = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> outcome = promise->get_future().share();
    RunOnPool([this, attempt = std::move(attempt), body = std::move(body), promise]() mutable {
        try {
            body(attempt);
            {
                // Connected is set in one step with the check, so that a Close either sees it (and
                // clears it) or has already made the attempt stale.
                std::lock_guard lock(handshakeMutex_);
                if (handshakeGeneration_ != attempt.generation || !openClient.load())
                    throw platform::Exception(kClosedDuringHandshake);
                Connected.store(true);
            }
            // Comes after Connected is set, since the loop in ReceiveHandle runs only while that
            // flag is true.
            StartupThread();
            // Still there while no Close has come since the attempt began.
            PendingReport report = TakeReport(attempt.generation);
            if (!report.result) {
                // A Close came while the threads started: they must not outlive it.
                AbortedThread();
                throw platform::Exception(kClosedDuringHandshake);
            }
            report.result(true);
            promise->set_value(true);
        } catch (const std::exception& error) {
            // Made by the Close instead when one ended the attempt.
            PendingReport report = TakeReport(attempt.generation);
            // With no report left, this attempt no longer owns the client's state, so it must not
            // log or clear Connected, which may already belong to another attempt.
            if (report.result) {
                NDebug::LogError(report.failurePrefix + platform::FullTextOf(error));
                Connected.store(false);
            }
            if (attempt.transport) {
                // An error while closing is swallowed, otherwise the callback and the future below
                // would never get their answer.
                try {
                    attempt.transport->Close();
                } catch (...) {
                }
                ClearClientIf(attempt.transport);
            }
            // The callback returns before the future becomes ready, so whoever waits on the future
            // finds the callback's effects in place. The success path keeps the same order.
            if (report.result) report.result(false);
            promise->set_value(false);
        }
    });
    return outcome;
}

// An empty report means the attempt had already delivered its result, and nothing is said twice.
void ClientBase::ReportClosedHandshake(PendingReport report) {
    if (!report.result) return;
    NDebug::LogError(report.failurePrefix + kClosedDuringHandshake);
    report.result(false);
}

// The body polls the attempt's own link rather than the client's current one. It ends when UID is
// no longer 0, or by an exception on refusal, time-out or a stale attempt; `begin` may be empty
// when there is nothing to do first.
std::shared_future<bool> ClientBase::CheckIdentity(std::function<void()> begin, ResultCallback result) {
    return RunHandshake(
        Client(),
        [this, begin = std::move(begin)](HandshakeAttempt& attempt) {
            if (begin) begin();
            const uint32_t t0 = platform::Clock::TickCount();
            uint32_t next = t0;
            while (UID.load() == 0) {
                ReceiveFrom(attempt.transport, true);
                ThrowIfIdentifyFailed();
                const uint32_t now = platform::Clock::TickCount();
                if (platform::TickReached(now, t0 + kIdentifyTimeoutMs))
                    throw platform::Exception("uid赋值失败!");
                if (!IsCurrent(attempt)) throw platform::Exception(kClosedDuringHandshake);
                // `next` starts at t0, so the first request goes out on the first pass. Later ones
                // count from the actual send: a pass that comes at 6003 instead of 6000 sets
                // `next` to 6003 plus the period, so a slow pass causes no burst.
                if (platform::TickReached(now, next)) {
                    next = now;
                    auto segment = System::BufferPool::Take();
                    segment->Write(static_cast<uint32_t>(PreUserId.load()));
                    auto bytes = System::NewByteArray(segment->ToArray(true));
                    rPCModels.Enqueue(RPCModel(NetCmd::Identify, bytes));
                    SendDirect();
                    next += kIdentifyRepeatMs;
                }
            }
        },
        "连接失败原因:", std::move(result));
}

void ClientBase::OnConnected(bool ok, const ResultCallback& result) {
    if (ok) {
        networkState.store(NetworkState::Connected);
        InvokeNetworkEvent(OnConnectedHandle.Snapshot(), result, true);
        NDebug::Log("成功连接服务器...");
    } else {
        networkState.store(NetworkState::ConnectFailed);
        InvokeNetworkEvent(OnConnectFailedHandle.Snapshot(), result, false);
        NDebug::LogError("服务器尚未开启或连接IP端口错误!");
        if (!UseMainThread) NetworkTick();
    }
}

// Both calls travel in one queue item, so the event's handlers have run before the caller's own
// callback gets the result.
void ClientBase::InvokeNetworkEvent(std::function<void()> action, ResultCallback action1, bool isConnect) {
    WorkerQueue.Enqueue([action = std::move(action), action1 = std::move(action1), isConnect] {
        if (action) action();
        if (action1) action1(isConnect);
    });
}

}  // namespace Net::Client
