#pragma once

#include <cstdint>
#include <string_view>

namespace Net::Share {

// The command byte of every packet record and of every scene operation (Operation::cmd); some values
// also choose, as an RPC attribute's cmd, how a handler runs. 16 has no constant. Constants only; any
// thread.
struct NetCmd {
    NetCmd() = delete;

    static constexpr uint8_t EntityRpc = 0;
    static constexpr uint8_t CallRpc = 1;
    static constexpr uint8_t SafeCall = 2;
    static constexpr uint8_t Local = 3;
    static constexpr uint8_t Scene = 4;
    static constexpr uint8_t SceneRT = 5;
    static constexpr uint8_t Notice = 6;
    static constexpr uint8_t NoticeRT = 7;
    static constexpr uint8_t SendHeartbeat = 8;
    static constexpr uint8_t RevdHeartbeat = 9;
    static constexpr uint8_t ThreadRpc = 10;
    static constexpr uint8_t QuitGame = 11;
    static constexpr uint8_t OtherCmd = 12;
    static constexpr uint8_t SafeCallAsync = 13;
    static constexpr uint8_t SyncPropertyData = 14;
    static constexpr uint8_t ReliableTransport = 15;
    static constexpr uint8_t SwitchPort = 17;
    static constexpr uint8_t Identify = 18;
    static constexpr uint8_t OperationSync = 19;
    static constexpr uint8_t Broadcast = 20;
    static constexpr uint8_t Connect = 21;
    static constexpr uint8_t Disconnect = 22;
    static constexpr uint8_t LocalRT = 23;
    static constexpr uint8_t Ping = 24;
    static constexpr uint8_t PingCallback = 25;
    static constexpr uint8_t SyncVarGet = 26;
    static constexpr uint8_t SyncVarNetObj = 27;
    static constexpr uint8_t P2P = 28;
    static constexpr uint8_t SyncVarP2P = 29;
    static constexpr uint8_t SendFile = 30;
    static constexpr uint8_t Download = 31;
    static constexpr uint8_t SingleCall = 32;
    static constexpr uint8_t Response = 33;
    static constexpr uint8_t GatewayRelay = 34;
    static constexpr uint8_t QueueUp = 35;
    static constexpr uint8_t QueueCancellation = 36;
    static constexpr uint8_t ServerFull = 37;

    // The name of the first constant, in declaration order, with this value; empty when none has it.
    static std::string_view NameOf(uint8_t cmd);
};

}  // namespace Net::Share
