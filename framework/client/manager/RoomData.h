#pragma once

#include <cstdint>
#include <string>

#include "framework/client/manager/NetState.h"

namespace Net::Component {

// A room as a room list shows it. A plain record.
class RoomData {
public:
    std::string name;
    int32_t num = 0;
    int32_t currNum = 0;
    NetState state = NetState::Idle;
    int32_t mode = 0;
};

}  // namespace Net::Component
