// ServerCore: the synchronised-variable job, whether a player is online and the periodic clean-up of
// the logged-in players, sign-out and forcing off, the heartbeat setting and ping.

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {
constexpr uint32_t kFileSweepPeriodMs = 1000;
}

bool ServerCore::SyncVarHandler() {
    try {
        // Held for the whole loop: another loop may replace the shared array meanwhile.
        const std::shared_ptr<const std::vector<PlayerPtr>> clients = ClientSnapshot();
        for (const PlayerPtr& client : *clients) {
            // A record whose table was never reached has no variable to check.
            if (!client->MayHoldSyncVars()) continue;
            const System::ByteArray bytes = Helper::SyncVarHelper::CheckSyncVar(*client, true);
            if (bytes) SendRT(client, NetCmd::SyncVarP2P, bytes);
        }
    } catch (...) {
        NDebug::LogError("同步变量异常:" + platform::FullTextOf(std::current_exception()));
    }
    const uint32_t now = platform::Clock::TickCount();
    if (platform::TickReached(now, nextFileSweep_.load())) {
        nextFileSweep_.store(now + kFileSweepPeriodMs);
        fileTransfer_.SweepIdle();
    }
    return IsRunServer();
}

bool ServerCore::CheckOnLinePlayers() {
    for (const auto& [playerID, client] : Players.Entries()) {
        if (client->isDispose.load() || !client->Login.load()) Players.TryRemoveIf(playerID, client);
    }
    return IsRunServer();
}

bool ServerCore::IsOnline(const std::string& playerID) {
    PlayerPtr client;
    return IsOnline(playerID, client);
}

bool ServerCore::IsOnline(const std::string& playerID, PlayerPtr& client) {
    return Players.TryGetValue(playerID, client);
}

void ServerCore::SignOut(const PlayerPtr& client) {
    if (client && client->Login.load()) SignOutInternal(client);
}

void ServerCore::OfflineHandle(const PlayerPtr& client) {
    if (!client) return;
    SendDirect(client);
    RemoveClient(client);
    NDebug::Log("[" + client->Name() + "]被强制下线...!");
}

void ServerCore::SetHeartTime(uint8_t timeoutLimit, int32_t interval) {
    SetHeartLimit(timeoutLimit);
    SetHeartInterval(interval);
}

void ServerCore::Ping(const PlayerPtr& client) {
    const auto tick = Client::Channels::WritePingTick(platform::Clock::TickCount());
    Send(client, NetCmd::Ping, System::NewByteArray(std::vector<uint8_t>(tick.begin(), tick.end())));
}

void ServerCore::Ping(const PlayerPtr& client, std::function<void(const PlayerPtr&, uint32_t)> callback) {
    // Added first, so that an answer arriving at once finds it.
    OnPingCallback.Add(std::move(callback));
    Ping(client);
}

void ServerCore::SetRAC(int32_t length) {
    traffic.receiveAmount.fetch_add(1);
    traffic.receiveCount.fetch_add(length);
}

void ServerCore::SetAttackProtect(int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace Net::Server
