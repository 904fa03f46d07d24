/*
 * Turns a command byte into the name of its constant by searching a table fixed at compile time.
 * The rows take their values from the NetCmd constants, so a changed value carries over by itself,
 * while a new constant needs its own row and a larger array size.
 */
#include "framework/serialization/share/NetCmd.h"

#include <array>
#include <utility>

namespace Net::Share {

namespace {

// Declaration order of the constants, which decides the name shown for a value.
constexpr std::array<std::pair<std::string_view, uint8_t>, 37> kNames = {{
    {"EntityRpc", NetCmd::EntityRpc},
    {"CallRpc", NetCmd::CallRpc},
    {"SafeCall", NetCmd::SafeCall},
    {"Local", NetCmd::Local},
    {"Scene", NetCmd::Scene},
    {"SceneRT", NetCmd::SceneRT},
    {"Notice", NetCmd::Notice},
    {"NoticeRT", NetCmd::NoticeRT},
    {"SendHeartbeat", NetCmd::SendHeartbeat},
    {"RevdHeartbeat", NetCmd::RevdHeartbeat},
    {"ThreadRpc", NetCmd::ThreadRpc},
    {"QuitGame", NetCmd::QuitGame},
    {"OtherCmd", NetCmd::OtherCmd},
    {"SafeCallAsync", NetCmd::SafeCallAsync},
    {"SyncPropertyData", NetCmd::SyncPropertyData},
    {"ReliableTransport", NetCmd::ReliableTransport},
    {"SwitchPort", NetCmd::SwitchPort},
    {"Identify", NetCmd::Identify},
    {"OperationSync", NetCmd::OperationSync},
    {"Broadcast", NetCmd::Broadcast},
    {"Connect", NetCmd::Connect},
    {"Disconnect", NetCmd::Disconnect},
    {"LocalRT", NetCmd::LocalRT},
    {"Ping", NetCmd::Ping},
    {"PingCallback", NetCmd::PingCallback},
    {"SyncVarGet", NetCmd::SyncVarGet},
    {"SyncVarNetObj", NetCmd::SyncVarNetObj},
    {"P2P", NetCmd::P2P},
    {"SyncVarP2P", NetCmd::SyncVarP2P},
    {"SendFile", NetCmd::SendFile},
    {"Download", NetCmd::Download},
    {"SingleCall", NetCmd::SingleCall},
    {"Response", NetCmd::Response},
    {"GatewayRelay", NetCmd::GatewayRelay},
    {"QueueUp", NetCmd::QueueUp},
    {"QueueCancellation", NetCmd::QueueCancellation},
    {"ServerFull", NetCmd::ServerFull},
}};

}  // namespace

std::string_view NetCmd::NameOf(uint8_t cmd) {
    // The first match ends the search: 19 passes eighteen rows and returns OperationSync. The view
    // points at a string literal, so callers may keep it.
    for (const auto& [name, value] : kNames)
        if (value == cmd) return name;
    // Reached for 16 and for values above 37, such as a scene object's own command 100.
    return {};
}

}  // namespace Net::Share
