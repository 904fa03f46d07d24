#pragma once

#include <atomic>
#include <cstdint>

namespace Net::Server {

// The server's traffic counters: seven for the current second, read and reset by the traffic job, and
// two totals since construction. Incremented by the send, receive and completion threads without locks.
struct ServerTraffic {
    std::atomic<int32_t> sendCount{0};
    std::atomic<int32_t> sendAmount{0};
    std::atomic<int32_t> resolveAmount{0};
    std::atomic<int32_t> receiveAmount{0};
    std::atomic<int32_t> receiveCount{0};
    std::atomic<int32_t> sendLoopNum{0};
    std::atomic<int32_t> revdLoopNum{0};
    std::atomic<int64_t> outflowTotal{0};
    std::atomic<int64_t> inflowTotal{0};
};

}  // namespace Net::Server
