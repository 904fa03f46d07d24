/*
 * Runs the client's side channels: pings, LAN discovery threads, peer address requests and the
 * hand-over of file records to FileTransfer. Requests leave through the client's Send and SendRT;
 * incoming records enter through Dispatch, which checks their range before a reader sees them. One
 * mutex guards the pending pings, the discovery list and the broadcast target, and it is not held
 * while a callback runs.
 */
#include "framework/client/channels/ClientChannels.h"

#include <algorithm>
#include <memory>
#include <span>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/IcmpPing.h"
#include "framework/client/channels/LanDiscovery.h"
#include "framework/client/core/ClientBase.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"

namespace Net::Client {

Channels::ClientChannels& ClientBase::Channels() {
    // Made on first use; call_once lets several threads arrive together and still share one
    // object.
    std::call_once(channelsOnce_, [this] { channels_ = std::make_shared<Channels::ClientChannels>(*this); });
    return *channels_;
}

namespace Channels {

using Event::NDebug;
using Share::NetCmd;

ClientChannels::ClientChannels(ClientBase& client)
    : client_(client), files_(client), broadcastTarget_(LanDiscovery::kBroadcastAddress) {}

ClientChannels::~ClientChannels() {
    std::list<Discovery> running;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out keeps the mutex free during the joins, which last until each
        // discovery has noticed its stop request.
        running.swap(discoveries_);
    }
    running.clear();  // each thread is asked to stop and joined
    files_.CloseAll();
}

void ClientChannels::Ping() {
    SendPing(platform::Clock::TickCount());
}

void ClientChannels::Ping(std::function<void(uint32_t)> callback) {
    const uint32_t now = platform::Clock::TickCount();
    if (callback) {
        std::lock_guard lock(mutex_);
        if (pendingPings_.size() >= kMaxPendingPings) pendingPings_.pop_front();  // never answered
        // Stored before the ping is sent, so that an answer arriving at once on another thread
        // finds its callback.
        pendingPings_.emplace_back(now, std::move(callback));
    }
    SendPing(now);
}

void ClientChannels::SendPing(uint32_t now) {
    const auto tick = WritePingTick(now);
    client_.Send(NetCmd::Ping, System::NewByteArray(std::vector<uint8_t>(tick.begin(), tick.end())));
}

std::function<void(uint32_t)> ClientChannels::TakePingAnswer(uint32_t tick) {
    std::lock_guard lock(mutex_);
    // The search starts at the oldest entry. Two pings sent within one tick carry the same number,
    // and each answer then takes one of their callbacks.
    const auto found = std::find_if(pendingPings_.begin(), pendingPings_.end(),
                                    [tick](const auto& pending) { return pending.first == tick; });
    if (found == pendingPings_.end()) return {};
    auto callback = std::move(found->second);
    pendingPings_.erase(found);
    return callback;
}

bool ClientChannels::PingServer(const std::string& host) {
    return IcmpPing::Ping(host);
}

void ClientChannels::GetP2P(int32_t uid) {
    client_.SendRT(NetCmd::P2P, System::NewByteArray(WriteP2PRequest(uid)));
}

void ClientChannels::SetBroadcastTarget(std::string address) {
    std::lock_guard lock(mutex_);
    broadcastTarget_ = std::move(address);
}

std::string ClientChannels::BroadcastTarget() const {
    std::lock_guard lock(mutex_);
    return broadcastTarget_;
}

std::shared_future<bool> ClientChannels::Broadcast(DiscoveryResult result) {
    return Broadcast(client_.Port(), std::move(result));
}

std::shared_future<bool> ClientChannels::Broadcast(int32_t port, DiscoveryResult result) {
    auto done = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> future = done->get_future().share();
    // Read before the lock below is taken, because BroadcastTarget locks the same non-recursive
    // mutex.
    const std::string target = BroadcastTarget();
    const uint64_t start = platform::Clock::Milliseconds();
    ClientBase* client = &client_;
    std::lock_guard lock(mutex_);
    // Finished discoveries stay listed until the next Broadcast drops them here. Erasing one joins
    // its thread, which is brief because setting the flag is the thread's last step.
    std::erase_if(discoveries_, [](const Discovery& d) { return d.ended->load(); });
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The client outlives the thread: the channels (and so this thread) go before it.
    std::jthread thread(
        [client, target, port, start, result = std::move(result), done, ended](std::stop_token stop) {
            const LanDiscoveryOutcome outcome =
                LanDiscovery::Run(target, static_cast<uint16_t>(port), start, stop);
            if (!outcome.found) NDebug::LogWarning("局域网发现失败:" + outcome.text);
            // A stop request comes from the destruction of the thread object, so a stopped
            // discovery posts no result, though its future is still set below.
            if (result && !stop.stop_requested())
                client->InvokeInMainThread([result, outcome] { result(outcome.found, outcome.text); });
            done->set_value(outcome.found);
            ended->store(true);
        });
    discoveries_.push_back(Discovery{std::move(thread), std::move(ended)});
    return future;
}

void ClientChannels::Dispatch(const Share::RPCModel& model) {
    // The negative checks come first because the casts would turn -1 into a huge number; adding as
    // size_t avoids signed overflow in the sum.
    if (model.buffer == nullptr || model.index < 0 || model.count < 0 ||
        static_cast<size_t>(model.index) + static_cast<size_t>(model.count) > model.buffer->size()) {
        NDebug::LogError(fmt::format("[{0}]附加通道数据越界, 已丢弃!", client_.UID.load()));
        return;
    }
    const std::span<const uint8_t> payload(model.buffer->data() + model.index,
                                           static_cast<size_t>(model.count));
    switch (model.cmd) {
        case NetCmd::P2P: {
            std::string error;
            const auto peer = ReadP2PReply(payload, error);
            if (!peer) {
                NDebug::LogError("P2P数据错误:" + error);
                return;
            }
            auto handler = OnP2PCallback.Snapshot();
            if (handler) client_.InvokeInMainThread([handler, point = *peer] { handler(point); });
            return;
        }
        case NetCmd::SendFile:
            files_.OnSendFile(payload);
            return;
        case NetCmd::Download:
            files_.OnDownload(payload);
            return;
        default:
            return;
    }
}

void ClientChannels::OnClientClose() {
    // Discoveries are left running on a close; the destructor is what stops them.
    files_.CloseAll();
}

}  // namespace Channels
}  // namespace Net::Client
