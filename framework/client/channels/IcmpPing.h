#pragma once

#include <string>

namespace Net::Client::Channels {

// One ICMP echo to a host through an unprivileged ICMP socket: 1000 ms time-out, don't-fragment set,
// the four bytes "Test" as data. Where the machine refuses such a socket (raw-socket rights missing,
// ping group range closed) there is no echo and the answer is false.
class IcmpPing {
public:
    static constexpr int kTimeoutMs = 1000;

    IcmpPing() = delete;

    static bool Ping(const std::string& host);
    // Whether this machine grants the ICMP socket at all.
    static bool Available();
};

}  // namespace Net::Client::Channels
