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
struct SocketPair {
    SocketPair() {
        asio::ip::tcp::acceptor acceptor(TcpServerTransport::Context(),
                                         asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        peer.connect(acceptor.local_endpoint());
        server = std::make_shared<asio::ip::tcp::socket>(TcpServerTransport::Context());
        acceptor.accept(*server);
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

}  // namespace Net::Server::Testing
