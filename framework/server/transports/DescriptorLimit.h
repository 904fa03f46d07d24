#pragma once

#include <cstdint>

namespace Net::Server {

// The process's limit of open descriptors. A server that may hold `needed` connections (served and
// waiting) raises its soft limit to the hard one at start and logs when even that cannot fit them.
struct DescriptorLimit {
    // The soft limit after raising it as far as the hard limit allows; logs when it stays below `needed`.
    static uint64_t RaiseFor(uint64_t needed);
};

}  // namespace Net::Server
