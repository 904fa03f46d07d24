#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/client/kernel/QuillKernel.h"

namespace tessera::testsupport {

// A reliable-UDP kernel on a UDP socket of its own (127.0.0.1, port 0): what the kernel emits goes to
// the target; Pump feeds it what arrived. The owner steps the kernel (Update) with the time it chooses.
// One thread at a time.
class KernelSocket {
public:
    explicit KernelSocket(asio::io_context& io);
    KernelSocket(const KernelSocket&) = delete;
    KernelSocket& operator=(const KernelSocket&) = delete;

    void SetTarget(const asio::ip::udp::endpoint& target) { target_ = target; }
    asio::ip::udp::endpoint LocalEndpoint() const { return socket_.local_endpoint(); }
    int NativeHandle() { return socket_.native_handle(); }
    // Feeds every datagram waiting on the socket to the kernel; returns how many.
    size_t Pump();

    Net::Share::QuillKernel kernel;

private:
    asio::ip::udp::socket socket_;
    asio::ip::udp::endpoint target_;
    std::vector<uint8_t> buffer_;
};

// Waits at most `timeoutMs` for one of the descriptors to have a datagram waiting.
void WaitReadable(std::initializer_list<int> fds, int timeoutMs);

}  // namespace tessera::testsupport
