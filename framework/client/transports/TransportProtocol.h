#pragma once

#include <cstdint>
#include <string>

namespace Net::Component {

// The transport a client manager (or a client group) creates its client for. Only Tcp and Quill name
// client classes of this framework; the others are kept for scene data that names them.
enum class TransportProtocol : int32_t {
    Tcp = 0,
    Quill = 1,
    Udx = 2,
    Kcp = 3,
    Web = 4,
};

// The member's name ("Tcp", "Kcp", ...); a value without a member is written as its number.
std::string ToString(TransportProtocol protocol);

}  // namespace Net::Component
