#pragma once

// Test support: connected TCP socket pairs on 127.0.0.1 (port 0), the accepted end non-blocking as the
// server keeps it, and bounded waits on real time for what the network must deliver.

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "framework/server/transports/TcpServerTransport.h"

namespace Net::Server::Testing {

using Bytes = std::vector<uint8_t>;

// Polls `pred` until it holds or ten seconds have passed (a bound, not a measurement).
template <class Pred>
bool Eventually(Pred pred) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// A client socket (blocking, the test's) connected to a server-side socket of the TCP servers' context.
// Small socket buffers (both ends) make a peer that does not read hold the writer back soon.
struct SocketPair {
    SocketPair() {
        asio::ip::tcp::acceptor acceptor(TcpServerTransport::Context(),
                                         asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        peer.open(asio::ip::tcp::v4());
        peer.set_option(asio::socket_base::receive_buffer_size(64 * 1024));
        peer.connect(acceptor.local_endpoint());
        server = std::make_shared<asio::ip::tcp::socket>(TcpServerTransport::Context());
        acceptor.accept(*server);
        server->set_option(asio::socket_base::send_buffer_size(64 * 1024));
    }
    void Send(const Bytes& bytes) { asio::write(peer, asio::buffer(bytes)); }
    Bytes Receive(size_t n) {
        Bytes bytes(n);
        asio::read(peer, asio::buffer(bytes));
        return bytes;
    }

    asio::io_context io;
    asio::ip::tcp::socket peer{io};
    std::shared_ptr<asio::ip::tcp::socket> server;
};

// A bare TCP peer of a server on 127.0.0.1: it writes what the test gives it and reads whole frames of
// a `head`-byte frame head; every read is bounded.
struct RawPeer {
    // From `from`, another loopback address when a test needs a second host, and from `fromPort`
    // when a test reuses the port of an earlier connection.
    explicit RawPeer(uint16_t port, const char* from = "127.0.0.1", uint16_t fromPort = 0) {
        socket.open(asio::ip::tcp::v4());
        if (fromPort != 0) socket.set_option(asio::socket_base::reuse_address(true));
        socket.bind(asio::ip::tcp::endpoint(asio::ip::make_address(from), fromPort));
        socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        socket.non_blocking(true);
    }
    void Send(const Bytes& bytes) {
        size_t written = 0;
        Eventually([&] {
            asio::error_code error;
            written += socket.write_some(asio::buffer(bytes.data() + written, bytes.size() - written), error);
            return written == bytes.size() || (error && error != asio::error::would_block);
        });
    }
    // `n` bytes, or none when they did not come within the bound or the stream ended.
    std::optional<Bytes> Read(size_t n) {
        Bytes bytes(n);
        size_t got = 0;
        bool ended = false;
        Eventually([&] {
            asio::error_code error;
            got += socket.read_some(asio::buffer(bytes.data() + got, n - got), error);
            ended = error && error != asio::error::would_block && error != asio::error::try_again;
            return got == n || ended;
        });
        if (got != n) return std::nullopt;
        return bytes;
    }
    // One whole frame (head included).
    std::optional<Bytes> ReadFrame(size_t head = 5) {
        auto frame = Read(head);
        if (!frame) return std::nullopt;
        const size_t length =
            (*frame)[0] | (*frame)[1] << 8 | (*frame)[2] << 16 | static_cast<size_t>((*frame)[3]) << 24;
        auto body = Read(length);
        if (!body) return std::nullopt;
        frame->insert(frame->end(), body->begin(), body->end());
        return frame;
    }
    // True once the server has ended the stream.
    bool Ended() {
        return Eventually([&] {
            uint8_t byte = 0;
            asio::error_code error;
            socket.read_some(asio::buffer(&byte, 1), error);
            return error && error != asio::error::would_block && error != asio::error::try_again;
        });
    }

    asio::io_context io;
    asio::ip::tcp::socket socket{io};
};

}  // namespace Net::Server::Testing
