/*
 * Lifts the process's soft descriptor limit to the hard one and reports the limit then in force.
 */
#include "framework/server/transports/DescriptorLimit.h"

#include <sys/resource.h>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"

namespace Net::Server {

using Event::NDebug;

uint64_t DescriptorLimit::RaiseFor(uint64_t needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    // With soft 1024, hard 4096 and 5000 needed, the limit becomes 4096 and the warning is logged;
    // if setrlimit fails, 1024 stays the answer.
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const uint64_t soft =
        limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(limit.rlim_cur);
    if (soft < needed)
        NDebug::LogWarning(fmt::format(
            "文件描述符上限{0}不足以容纳在线人数与排队人数之和{1}, 超出的连接将无法接受!", soft, needed));
    return soft;
}

}  // namespace Net::Server
