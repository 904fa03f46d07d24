/*
 * Joins a reliable-UDP kernel to a loopback socket. What the kernel emits goes through its sender
 * callback straight to the current target, and Pump drains the socket into the kernel.
 */
#include "tests/support/KernelSocket.h"

#include <poll.h>

#include "framework/serialization/ByteArray.h"

namespace tessera::testsupport {

KernelSocket::KernelSocket(asio::io_context& io)
    : socket_(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)), buffer_(65536) {
    // Pump relies on this: once nothing is waiting, receive_from fails at once instead of
    // blocking, and that error ends its loop.
    socket_.non_blocking(true);
    kernel.SetOnSender([this](const Net::System::ByteArray& bytes) {
        asio::error_code ignored;  // a full socket buffer loses the datagram, as the network would
        socket_.send_to(asio::buffer(*bytes), target_, 0, ignored);
    });
}

size_t KernelSocket::Pump() {
    size_t count = 0;
    for (;;) {
        asio::ip::udp::endpoint from;
        asio::error_code error;
        const size_t size = socket_.receive_from(asio::buffer(buffer_), from, 0, error);
        if (error) return count;
        kernel.Input(
            Net::System::NewByteArray(std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + size)));
        ++count;
    }
}

void WaitReadable(std::initializer_list<int> fds, int timeoutMs) {
    std::vector<pollfd> polled;
    for (int fd : fds) polled.push_back({fd, POLLIN, 0});
    ::poll(polled.data(), polled.size(), timeoutMs);
}

}  // namespace tessera::testsupport
