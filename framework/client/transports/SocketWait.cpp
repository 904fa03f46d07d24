/*
 * Waits for events on one descriptor through ppoll, whose timespec can hold a microsecond span
 * that poll's milliseconds would round.
 */
#include "framework/client/transports/SocketWait.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace Net::Client::detail {

short WaitForEvents(int fd, short events, int32_t microseconds) {
    if (fd < 0) return 0;
    pollfd entry{fd, events, 0};
    // 1500000 microseconds become 1 second and 500000000 nanoseconds.
    timespec span{microseconds / 1'000'000, static_cast<long>(microseconds % 1'000'000) * 1000};
    for (;;) {
        const int ready = ::ppoll(&entry, 1, microseconds < 0 ? nullptr : &span, nullptr);
        if (ready > 0) return entry.revents;
        if (ready == 0 || errno != EINTR) return 0;
    }
}

}  // namespace Net::Client::detail
