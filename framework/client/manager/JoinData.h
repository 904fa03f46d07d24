#pragma once

#include <string>

namespace Net::Component {

// A player who joined a room. A plain record.
class JoinData {
public:
    std::string name;
    bool ready = false;
    bool teamTag = false;
    std::string iconName;
};

}  // namespace Net::Component
