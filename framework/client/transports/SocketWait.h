#pragma once

#include <cstdint>

namespace Net::Client::detail {

// Waits at most `microseconds` (negative: without end) for `events` on `fd`: the events that came (an
// error or hang-up among them: the following read or write reports it), 0 on time-out or failure.
short WaitForEvents(int fd, short events, int32_t microseconds);

}  // namespace Net::Client::detail
