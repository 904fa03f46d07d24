#pragma once

#include <cstdint>

#include "framework/serialization/share/NetCmd.h"

namespace Net::Component {

// The scene command bytes on top of the framework's commands 0 to 37; 111 to 113 are not assigned.
// Commands 100 to 108 have no handler of the dispatcher and reach its OnOtherOperator hook.
struct Command : Share::NetCmd {
    static constexpr uint8_t Input = 100;
    static constexpr uint8_t Movement = 101;
    static constexpr uint8_t CreatePlayer = 102;
    static constexpr uint8_t Attack = 103;
    static constexpr uint8_t SyncHealth = 104;
    static constexpr uint8_t Damage = 105;
    static constexpr uint8_t EnemySync = 106;
    static constexpr uint8_t SwitchState = 107;
    static constexpr uint8_t EnemySwitchState = 108;
    static constexpr uint8_t Transform = 109;
    static constexpr uint8_t Destroy = 110;
    static constexpr uint8_t OnPlayerExit = 114;
    static constexpr uint8_t BuildComponent = 115;
};

}  // namespace Net::Component
