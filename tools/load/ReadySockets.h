// The readable sockets of a load generator's clients through one epoll set, so that a pass over
// thousands of clients costs what the ready ones need, not a scan of all of them.
#pragma once

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace bench {

class ReadySockets {
public:
    ReadySockets() : epoll_(epoll_create1(EPOLL_CLOEXEC)), events_(1024) {}
    ~ReadySockets() {
        if (epoll_ >= 0) close(epoll_);
    }
    ReadySockets(const ReadySockets&) = delete;
    ReadySockets& operator=(const ReadySockets&) = delete;

    // Watches `fd` for input; `index` is what Wait hands back for it.
    bool Add(int fd, size_t index) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = index;
        return epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0;
    }

    // Waits at most `timeoutMs` and calls `onReady(index)` for every readable socket (hang-ups and
    // errors included); false when the wait failed.
    template <class OnReady>
    bool Wait(int timeoutMs, OnReady&& onReady) {
        const int n = epoll_wait(epoll_, events_.data(), static_cast<int>(events_.size()), timeoutMs);
        if (n < 0) return errno == EINTR;
        for (int i = 0; i < n; ++i)
            if (!onReady(static_cast<size_t>(events_[i].data.u64))) return false;
        return true;
    }

private:
    int epoll_;
    std::vector<epoll_event> events_;
};

}  // namespace bench
