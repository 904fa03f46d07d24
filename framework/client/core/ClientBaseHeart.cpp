// ClientBase: the heartbeat job, reconnection after a lost link, the heartbeat timing and the progress
// reports of reliable transfers.

#include <algorithm>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

namespace {
// Periods past HeartLimit during which heartbeat requests are sent before the link is declared lost.
constexpr int32_t kHeartbeatsBeforeLoss = 5;
}  // namespace

// ---- heartbeat ----

bool ClientBase::HeartHandler() {
    const int32_t ticks = heart.fetch_add(1) + 1;
    try {
        const int32_t limit = HeartLimit();
        if (ticks <= limit) return true;
        if (!Connected.load()) {
            Reconnection();
            return true;
        }
        if (ticks < limit + kHeartbeatsBeforeLoss) {
            Send(NetCmd::SendHeartbeat, System::NewByteArray(0));
        } else {
            networkState.store(NetworkState::ConnectLost);
            InvokeInMainThread(OnConnectLostHandle.Snapshot());
            ClearSendQueues();
            Connected.store(false);
            NDebug::LogError("连接中断！");
        }
    } catch (...) {
        // the job keeps its rhythm whatever one step did
    }
    return openClient.load() && CurrReconnect.load() < ReconnectCount;
}

// ---- reconnection ----

void ClientBase::Reconnection() {
    switch (networkState.load()) {
        case NetworkState::TryToConnect:   // an attempt is under way
        case NetworkState::ConnectClosed:  // closed for good
        case NetworkState::Connection:     // a connect is under way
        case NetworkState::Reconnect:      // just reconnected
            return;
        default:
            break;
    }
    if (auto transport = Client()) {
        try {
            transport->Close();
        } catch (...) {
        }
        SetClient(nullptr);
    }
    if (CurrReconnect.load() >= ReconnectCount) {
        networkState.store(NetworkState::ConnectFailed);
        InvokeInMainThread(OnConnectFailedHandle.Snapshot());
        Close(true, 1000);
        NDebug::LogError("连接失败!请检查网络是否异常(无重连次数)");
        return;
    }
    const int32_t attempt = CurrReconnect.fetch_add(1) + 1;
    // PreUserId keeps the last assigned id, so the identify request asks for the same user again.
    UID.store(0);
    networkState.store(NetworkState::TryToConnect);
    SetHeartInterval(ReconnectInterval);
    InvokeInMainThread(OnTryToConnectHandle.Snapshot());
    NDebug::Log(fmt::format("尝试重连:{0}...", attempt));
    // The job does not wait: its later runs see TryToConnect and do nothing until the attempt ends.
    const auto [h, p] = Address();
    ConnectResult(h, p, localPort, [this](bool ok) { OnReconnectConnected(ok); });
}

void ClientBase::OnReconnectConnected(bool isConnect) {
    if (!openClient.load()) return;  // closed while the attempt ran
    if (isConnect) {
        CurrReconnect.store(0);
        heart.store(0);
        networkState.store(NetworkState::Reconnect);
        // What was queued during the outage is dropped; waiting requests end by their time-outs.
        ClearSendQueues();
        SetHeartInterval(HeartInterval());
        InvokeInMainThread(OnReconnectHandle.Snapshot());
        NDebug::Log("重连成功...");
    } else if (CurrReconnect.load() < ReconnectCount) {
        networkState.store(NetworkState::TryToConnectFailed);
        InvokeInMainThread(TryToConnectFailedHandle.Snapshot());
    } else {
        networkState.store(NetworkState::ConnectFailed);
        InvokeInMainThread(OnConnectFailedHandle.Snapshot());
        Close(true, 1000);
        NDebug::LogError("连接失败!请检查网络是否异常");
    }
}

// ---- heartbeat timing ----

void ClientBase::SetHeartInterval(int32_t interval) {
    const int32_t id = heartHandlerID.load();
    if (id == 0) return;
    Timer().ResetTimeInterval(id, static_cast<uint64_t>(std::max(interval, 0)));
}

void ClientBase::SetHeartTime(uint8_t timeoutLimit, int32_t interval) {
    SetHeartLimit(timeoutLimit);
    SetHeartIntervalValue(interval);
    SetHeartInterval(interval);
}

// ---- progress reports ----

ClientBase::RTProgressHandler ClientBase::OnRevdRTProgress() const {
    std::lock_guard lock(progressMutex_);
    return revdRTProgress_;
}

void ClientBase::SetOnRevdRTProgress(RTProgressHandler handler) {
    std::lock_guard lock(progressMutex_);
    revdRTProgress_ = std::move(handler);
}

ClientBase::RTProgressHandler ClientBase::OnSendRTProgress() const {
    std::lock_guard lock(progressMutex_);
    return sendRTProgress_;
}

void ClientBase::SetOnSendRTProgress(RTProgressHandler handler) {
    std::lock_guard lock(progressMutex_);
    sendRTProgress_ = std::move(handler);
}

void ClientBase::InvokeRevdRTProgress(int32_t currValue, int32_t dataCount) {
    // A report without a known total has no percentage (and would divide by zero).
    if (dataCount <= 0) return;
    const float progress = static_cast<float>(currValue) / static_cast<float>(dataCount) * 100.0f;
    InvokeInMainThread([this, progress] {
        if (auto handler = OnRevdRTProgress()) handler(Share::RTProgress(progress, Share::RTState::Sending));
    });
}

}  // namespace Net::Client
