#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

namespace Net::Client::Channels {

// Finds a server on the local network: sends the discovery probe to `target`:`port` once a second of
// clock time and waits for one answer datagram (at most 1024 bytes, the server's address as UTF-16
// little-endian text) for 5000 ms of clock time. The socket allows broadcast, so the default target,
// the limited broadcast address, reaches the whole segment.
struct LanDiscoveryOutcome {
    bool found = false;
    // The server's address, or the failure's text.
    std::string text;
};

class LanDiscovery {
public:
    static constexpr const char* kBroadcastAddress = "255.255.255.255";
    static constexpr uint32_t kAnswerTimeoutMs = 5000;
    static constexpr uint32_t kProbePeriodMs = 1000;
    static constexpr size_t kMaxAnswer = 1024;

    LanDiscovery() = delete;

    // One exchange on the calling thread, its time-out counted from `startMs` (Clock::Milliseconds when
    // it was asked for); a stop request ends it as a failure.
    static LanDiscoveryOutcome Run(const std::string& target, uint16_t port, uint64_t startMs,
                                   std::stop_token stop);
};

}  // namespace Net::Client::Channels
