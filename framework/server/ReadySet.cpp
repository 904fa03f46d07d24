/*
 * Translates epoll events into raised marks by looking up each descriptor number in a table. Watch
 * fills the table and Wait reads it, both without a lock, so they must stay on one thread; Unwatch
 * touches only the epoll set and leaves the table alone. Marks are held weakly, so an event for a
 * reader that has gone is ignored.
 */
#include "framework/server/ReadySet.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace Net::Server {

namespace {
constexpr int kEventsPerWait = 256;
thread_local std::shared_ptr<ReadySet> t_current;
}  // namespace

ReadySet::ReadySet() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

ReadySet::~ReadySet() {
    if (epoll_ >= 0) close(epoll_);
}

bool ReadySet::Watch(int fd, const std::shared_ptr<Mark>& mark) {
    if (epoll_ < 0 || fd < 0 || !mark) return false;
    if (static_cast<size_t>(fd) >= marks_.size()) marks_.resize(static_cast<size_t>(fd) + 1);
    marks_[static_cast<size_t>(fd)] = mark;
    // Raised before the socket is in the set: bytes that came before are read by the next pass.
    mark->store(true);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0) return true;
    // A descriptor already in the set is modified instead of added, which also arms its edge
    // again, so input already waiting is reported.
    return errno == EEXIST && epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0;
}

void ReadySet::Unwatch(int fd) {
    if (epoll_ < 0 || fd < 0) return;
    epoll_event ignored{};
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, &ignored);
}

void ReadySet::Wait(int32_t milliseconds) {
    if (epoll_ < 0) {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    epoll_event events[kEventsPerWait];
    int n = epoll_wait(epoll_, events, kEventsPerWait, milliseconds);
    // More were ready than one call hands over: take the rest without waiting.
    while (n > 0) {
        for (int i = 0; i < n; ++i) {
            const auto fd = static_cast<size_t>(events[i].data.fd);
            if (fd >= marks_.size()) continue;
            if (const std::shared_ptr<Mark> mark = marks_[fd].lock()) mark->store(true);
        }
        // With 300 sockets ready, the first call fills all 256 places and the second returns 44,
        // which ends the loop. An error gives -1 and ends it too.
        if (n < kEventsPerWait) break;
        n = epoll_wait(epoll_, events, kEventsPerWait, 0);
    }
}

const std::shared_ptr<ReadySet>& ReadySet::Current() {
    return t_current;
}

void ReadySet::SetCurrent(std::shared_ptr<ReadySet> set) {
    t_current = std::move(set);
}

}  // namespace Net::Server
