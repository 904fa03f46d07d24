#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Net::Server {

// The readiness of a receive group's sockets: an epoll set that the group's thread waits on between
// two passes instead of sleeping, so that a pass follows the arrival of bytes at once, and the marks
// that tell a pass which sockets have anything to read, so that it asks only those.
//
// A socket is watched edge-triggered through its Mark (owned by whoever reads the socket): the mark is
// raised when the socket is watched and whenever bytes (or the end of the stream) arrive; the reader
// takes it down before it reads, and raises it again after every read that brought bytes, so that a
// socket is read until it has nothing (an edge that came during the read is not lost).
//
// Threads: Watch, Wait and Current belong to the group's thread; Unwatch may come from any thread.
class ReadySet {
public:
    using Mark = std::atomic<bool>;

    ReadySet();
    ~ReadySet();
    ReadySet(const ReadySet&) = delete;
    ReadySet& operator=(const ReadySet&) = delete;

    // Watches `fd` for input and raises `mark`; false when the system refuses it (the caller then reads
    // without asking the mark).
    bool Watch(int fd, const std::shared_ptr<Mark>& mark);
    void Unwatch(int fd);
    // Waits up to `milliseconds` (0: not at all) for input on a watched socket and raises the marks of
    // those that have it. A set the system could not make waits like a plain pause.
    void Wait(int32_t milliseconds);

    // The set of the receive group whose thread this is (null on any other thread).
    static const std::shared_ptr<ReadySet>& Current();
    static void SetCurrent(std::shared_ptr<ReadySet> set);

private:
    int epoll_ = -1;
    // The mark of each watched descriptor, by descriptor; a closed socket's entry stays until its
    // number is watched again (the system has dropped it from the set with the close).
    std::vector<std::weak_ptr<Mark>> marks_;
};

}  // namespace Net::Server
