// A frame-echo server on 127.0.0.1:0 for the client benchmarks: it answers the client's raw identify
// request, then writes every frame back as it came (an echoed call record is an answer under the same
// number). In raw mode it echoes bytes unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "framework/base/helpers/CRCHelper.h"

namespace bench {

using asio::ip::tcp;
using Bytes = std::vector<uint8_t>;

void AppendCount(Bytes& out, uint32_t value) {
    uint8_t n = 0;
    for (uint32_t v = value; v != 0; v >>= 8) ++n;
    out.push_back(n);
    for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

Bytes Frame(const Bytes& body) {
    const auto length = static_cast<uint32_t>(body.size());
    Bytes out{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    out.push_back(Net::Helper::CRCHelper::CRC8(out.data(), 0, 4));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The identify reply: a raw record ('J', command 18) with the user id and an identity text.
Bytes IdentifyReply(uint32_t uid) {
    Bytes payload;
    AppendCount(payload, uid);
    const std::string identity = "bench-" + std::to_string(uid);
    AppendCount(payload, static_cast<uint32_t>(identity.size()));
    payload.insert(payload.end(), identity.begin(), identity.end());
    Bytes record{'J', 18};
    AppendCount(record, static_cast<uint32_t>(payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    return Frame(record);
}

// One thread per connection.
class EchoServer {
public:
    explicit EchoServer(bool frames)
        : frames_(frames), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }
    ~EchoServer() {
        stopping_ = true;
        asio::error_code ignored;
        {
            // A blocking accept does not wake when the acceptor closes: a last connection wakes it.
            asio::io_context io;
            tcp::socket wake(io);
            wake.connect(tcp::endpoint(asio::ip::address_v4::loopback(), Port()), ignored);
            acceptThread_.join();
        }
        acceptor_.close(ignored);
        for (auto& s : sockets_) s->shutdown(tcp::socket::shutdown_both, ignored);
        for (auto& t : connections_) t.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    void AcceptLoop() {
        uint32_t nextUid = 10000;
        while (!stopping_) {
            auto socket = std::make_shared<tcp::socket>(io_);
            asio::error_code error;
            acceptor_.accept(*socket, error);
            if (error || stopping_) return;
            socket->set_option(tcp::no_delay(true));
            sockets_.push_back(socket);
            connections_.emplace_back([this, socket, uid = nextUid++] { Serve(*socket, uid); });
        }
    }
    void Serve(tcp::socket& socket, uint32_t uid) {
        asio::error_code error;
        if (frames_) {
            uint8_t count = 0;
            asio::read(socket, asio::buffer(&count, 1), error);
            Bytes preUserId(count);
            if (!error && count > 0) asio::read(socket, asio::buffer(preUserId), error);
            if (!error) asio::write(socket, asio::buffer(IdentifyReply(uid)), error);
        }
        Bytes buffer(65536);
        while (!error) {
            const size_t n = socket.read_some(asio::buffer(buffer), error);
            if (n > 0) asio::write(socket, asio::buffer(buffer.data(), n), error);
        }
    }

    bool frames_;
    std::atomic<bool> stopping_{false};
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread acceptThread_;
    std::vector<std::shared_ptr<tcp::socket>> sockets_;
    std::vector<std::thread> connections_;
};

}  // namespace bench
