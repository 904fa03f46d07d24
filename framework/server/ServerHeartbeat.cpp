// ServerCore: the heartbeat check, client removal and the once-a-second traffic accounting.

#include <algorithm>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {
constexpr int32_t kHeartMax = 255;
}

void ServerCore::CheckHeart(const PlayerPtr& client, uint64_t) {
    // Counted in int and held at the counter's top: a large HeartLimit must not wrap the 8-bit count
    // back to 0, or a silent client would never be removed.
    const int32_t heart = std::min(kHeartMax, client->heart.load() + 1);
    client->heart.store(static_cast<uint8_t>(heart));
    const int32_t limit = HeartLimit();
    if (heart <= limit) return;
    if (heart < std::min(2 * limit, kHeartMax)) {
        Send(client, NetCmd::SendHeartbeat, System::NewByteArray(0));
        return;
    }
    RemoveClient(client);
}

void ServerCore::RemoveClient(const PlayerPtr& client) {
    if (!client) return;
    // Only the caller whose removal from AllClients succeeds does the rest. A resumption may file the
    // record under a new address meanwhile: the look is made again under the address it has now.
    for (EndPoint filed = client->FiledKey();;) {
        if (AllClients.TryRemoveIf(filed, client)) break;
        const EndPoint now = client->FiledKey();
        if (now == filed) return;
        filed = now;
    }
    // Another client may hold the same player id (a later login signed this one out): its entry stays.
    Players.TryRemoveIf(client->PlayerID(), client);
    UIDClients.TryRemoveIf(client->UserID.load(), client);
    OnRemoveClientHandle.Invoke(client);
    client->OnRemoveClient();
    ExitScene(client, false);
    client->Dispose();
    // The receive state goes under the receive turn: at once when no thread is reading the record,
    // else when the reading thread is done with it.
    client->HandToReceiveTurn([this, weak = std::weak_ptr<NetPlayer>(client)] {
        if (const PlayerPtr removed = weak.lock()) DropReceiveState(removed);
    });
    if (client->UserID.load() >= 1) UserIDStack.Push(client->UserID.load());
    // A waiting or refused client frees no place; a waiting one leaves its entry in the line, which is
    // swept once such entries are half of it.
    if (client->QueueUpNo.load() > 0) {
        if (!client->IsRefused()) ForgetWaiting();
        return;
    }
    std::lock_guard lock(queueUpMutex_);
    PlayerPtr next;
    while (QueueUp.TryDequeue(next)) {
        if (next->isDispose.load() || next->CloseSend.load() || next->CloseReceive.load()) continue;
        next->QueueUpNo.store(0);
        SendRT(next, NetCmd::QueueCancellation, System::NewByteArray(0));
        return;
    }
}

void ServerCore::ForgetWaiting() {
    std::lock_guard lock(queueUpMutex_);
    const int32_t waiting = QueueUp.Count();
    if (2 * (++leftWaiting_) <= waiting) return;
    // The line keeps its order: the live entries go back in as they came out.
    std::vector<PlayerPtr> live;
    PlayerPtr entry;
    while (QueueUp.TryDequeue(entry))
        if (!entry->isDispose.load()) live.push_back(std::move(entry));
    for (PlayerPtr& kept : live) QueueUp.Enqueue(std::move(kept));
    leftWaiting_ = 0;
}

bool ServerCore::DataTrafficHandler() {
    Share::Dataflow flow;
    flow.sendNumber = traffic.sendAmount.exchange(0);
    flow.sendCount = traffic.sendCount.exchange(0);
    flow.receiveNumber = traffic.receiveAmount.exchange(0);
    flow.receiveCount = traffic.receiveCount.exchange(0);
    flow.resolveNumber = traffic.resolveAmount.exchange(0);
    flow.sendLoopNum = traffic.sendLoopNum.exchange(0);
    flow.revdLoopNum = traffic.revdLoopNum.exchange(0);
    flow.outflowTotal = traffic.outflowTotal.fetch_add(flow.sendCount) + flow.sendCount;
    flow.inflowTotal = traffic.inflowTotal.fetch_add(flow.receiveCount) + flow.receiveCount;
    try {
        OnNetworkDataTraffic.Invoke(flow);
    } catch (...) {
        NDebug::LogError("流量统计异常:" + platform::FullTextOf(std::current_exception()));
    }
    return IsRunServer();
}

}  // namespace Net::Server
