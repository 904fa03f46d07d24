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

#include "bench/LoopbackEchoServer.h"

namespace bench {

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
            asio::async_read(socket, asio::buffer(head, 1), [self](asio::error_code error, size_t) {
                if (error || self->head[0] > 4) return;
                self->body.resize(self->head[0]);
                asio::async_read(self->socket, asio::buffer(self->body), [self](asio::error_code e, size_t) {
                    if (e) return;
                    self->out = IdentifyReply(self->uid);
                    asio::async_write(self->socket, asio::buffer(self->out),
                                      [self](asio::error_code w, size_t) {
                                          if (!w) self->ReadHead();
                                      });
                });
            });
        }
        void ReadHead() {
            auto self = shared_from_this();
            asio::async_read(socket, asio::buffer(head, 5), [self](asio::error_code error, size_t) {
                if (error) return;
                const uint32_t length = self->head[0] | self->head[1] << 8 | self->head[2] << 16 |
                                        static_cast<uint32_t>(self->head[3]) << 24;
                if (length > 0x500000) return;
                self->body.resize(length);
                asio::async_read(self->socket, asio::buffer(self->body), [self](asio::error_code e, size_t) {
                    if (e) return;
                    self->out.assign(self->head, self->head + 5);
                    self->out.insert(self->out.end(), self->body.begin(), self->body.end());
                    asio::async_write(self->socket, asio::buffer(self->out),
                                      [self](asio::error_code w, size_t) {
                                          if (!w) self->ReadHead();
                                      });
                });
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
