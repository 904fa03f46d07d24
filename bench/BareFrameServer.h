// A bare Asio TCP server speaking the framework's frames, for the server benchmark: it answers a
// connection's previous user id with an identify reply frame, then writes every whole frame it reads
// back to its sender. Asynchronous reads and writes on one io_context run by `threads` threads; no
// queues, no records, no login: what a plain reactor costs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "tools/load/LoopbackEchoServer.h"

namespace bench {

// The reads of a bare server's connection (its `socket`, `head` and `body`), each calling `then()`
// once done; on an error or a bad count nothing, and the connection ends with its last handler.
// The previous user id a connection sends first: a count byte of at most 4, then that many bytes.
template <class Connection, class Then>
void ReadPreviousUserId(const std::shared_ptr<Connection>& self, Then then) {
    asio::async_read(self->socket, asio::buffer(self->head, 1), [self, then](asio::error_code error, size_t) {
        if (error || self->head[0] > 4) return;
        self->body.resize(self->head[0]);
        asio::async_read(self->socket, asio::buffer(self->body), [then](asio::error_code e, size_t) {
            if (!e) then();
        });
    });
}

// One frame: its 5-byte head into `head`, its body of at most `maxBody` bytes into `body`.
template <class Connection, class Then>
void ReadFrame(const std::shared_ptr<Connection>& self, uint32_t maxBody, Then then) {
    asio::async_read(
        self->socket, asio::buffer(self->head, 5), [self, maxBody, then](asio::error_code error, size_t) {
            if (error) return;
            const uint32_t length = self->head[0] | self->head[1] << 8 | self->head[2] << 16 |
                                    static_cast<uint32_t>(self->head[3]) << 24;
            if (length > maxBody) return;
            self->body.resize(length);
            asio::async_read(self->socket, asio::buffer(self->body), [then](asio::error_code e, size_t) {
                if (!e) then();
            });
        });
}

class BareFrameServer {
public:
    BareFrameServer(uint16_t port, int threads)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::any(), port)) {
        acceptor_.listen(5000);
        Accept();
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
    }
    ~BareFrameServer() {
        io_.stop();
        for (auto& thread : threads_) thread.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    struct Connection : std::enable_shared_from_this<Connection> {
        explicit Connection(asio::io_context& io) : socket(io) {}
        tcp::socket socket;
        uint8_t head[5]{};
        Bytes body;
        Bytes out;
        uint32_t uid = 0;

        void Start() {
            auto self = shared_from_this();
            ReadPreviousUserId(self, [self] {
                self->out = IdentifyReply(self->uid);
                self->WriteOut();
            });
        }
        void ReadHead() {
            auto self = shared_from_this();
            ReadFrame(self, 0x500000, [self] {
                self->out.assign(self->head, self->head + 5);
                self->out.insert(self->out.end(), self->body.begin(), self->body.end());
                self->WriteOut();
            });
        }
        // Writes `out`, then reads the next frame.
        void WriteOut() {
            auto self = shared_from_this();
            asio::async_write(socket, asio::buffer(out), [self](asio::error_code error, size_t) {
                if (!error) self->ReadHead();
            });
        }
    };

    void Accept() {
        auto connection = std::make_shared<Connection>(io_);
        acceptor_.async_accept(connection->socket, [this, connection](asio::error_code error) {
            if (!error) {
                connection->socket.set_option(tcp::no_delay(true));
                connection->uid = nextUid_++;
                connection->Start();
            }
            Accept();
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::atomic<uint32_t> nextUid_{10000};
    std::vector<std::thread> threads_;
};

}  // namespace bench
