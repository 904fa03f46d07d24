#pragma once

#include <cstdint>

namespace Net::Component {

// A player's state in a room or hall.
enum class NetState : int32_t {
    Idle = 0,
    WaitTeam = 1,
    Team = 2,
    InCombat = 3,
    Disconnected = 4,
    AwayStatus = 5,
    InGameHall = 6,
    OutGameHall = 7,
};

}  // namespace Net::Component
