// A bare Asio relay of scene operations, the peer of the framework's scene tick: it answers a
// connection's previous user id with an identify reply, echoes every call frame (the join call, scene
// n, also puts the connection into group n), and fans every OperationSync frame out, as it came, to
// every member of the sender's group (the sender included, as a scene's multicast does). With a tick
// the frames of a group wait and leave together every `tickMs`; without one each goes at once.
// Each connection's reads and writes run in a strand of its own on one io_context of `threads`
// threads; no records, queues or scenes beyond that.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/bind_executor.hpp>
#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>

#include "bench/BareFrameServer.h"
#include "tools/load/LoopbackEchoServer.h"
#include "tools/load/SceneWire.h"
#include "framework/client/core/DefaultCodecs.h"

namespace bench {

class BareSceneRelay {
public:
    BareSceneRelay(uint16_t port, int threads, int groups, int tickMs)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::any(), port)), timer_(io_), tickMs_(tickMs) {
        for (int i = 0; i < groups; ++i) groups_.push_back(std::make_unique<Group>());
        acceptor_.listen(5000);
        Accept();
        if (tickMs_ > 0) Tick();
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
    }
    ~BareSceneRelay() {
        io_.stop();
        for (auto& thread : threads_) thread.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    using Shared = std::shared_ptr<const Bytes>;
    struct Connection;
    struct Group {
        std::mutex mutex;
        std::vector<std::shared_ptr<Connection>> members;
        Bytes waiting;  // frames of this tick (ticked relay)
    };

    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(BareSceneRelay& relay, tcp::socket s) : relay(relay), socket(std::move(s)) {}
        BareSceneRelay& relay;
        tcp::socket socket;  // its executor is the connection's strand
        uint8_t head[5]{};
        Bytes body;
        Bytes pending, writing;
        bool busy = false;
        uint32_t uid = 0;
        int32_t group = -1;  // set and read in the strand

        void Start() {
            auto self = shared_from_this();
            ReadPreviousUserId(self, [self] {
                self->Append(IdentifyReply(self->uid));
                self->ReadHead();
            });
        }
        void ReadHead() {
            auto self = shared_from_this();
            ReadFrame(self, kLargestSceneFrame, [self] {
                self->relay.OnFrame(self);
                self->ReadHead();
            });
        }
        // In the strand: queues bytes and starts a write when none runs.
        void Append(const Bytes& bytes) {
            pending.insert(pending.end(), bytes.begin(), bytes.end());
            if (!busy) WriteNext();
        }
        void WriteNext() {
            if (pending.empty()) {
                busy = false;
                return;
            }
            busy = true;
            writing.swap(pending);
            auto self = shared_from_this();
            asio::async_write(socket, asio::buffer(writing), [self](asio::error_code error, size_t) {
                self->writing.clear();
                if (error) return;
                self->WriteNext();
            });
        }
        // From any thread.
        void Deliver(const Shared& frame) {
            asio::post(socket.get_executor(), [self = shared_from_this(), frame] { self->Append(*frame); });
        }
        Bytes WholeFrame() const {
            Bytes frame(head, head + 5);
            frame.insert(frame.end(), body.begin(), body.end());
            return frame;
        }
    };

    // The frame just read by `c` (in its strand).
    void OnFrame(const std::shared_ptr<Connection>& c) {
        const Bytes& body = c->body;
        if (body.size() >= 3 && body[1] == Net::Share::NetCmd::OperationSync) {
            Relay(c, std::make_shared<const Bytes>(c->WholeFrame()));
            return;
        }
        if (body.size() >= 3 && body[0] == 'D' && body[1] == Net::Share::NetCmd::CallRpc) JoinIfAsked(c);
        c->Append(c->WholeFrame());
    }
    // The join call names its group by its one int32 argument.
    void JoinIfAsked(const std::shared_ptr<Connection>& c) {
        const Bytes& body = c->body;
        const size_t offset = 3u + body[2];
        if (body[2] > 4 || offset > body.size()) return;
        try {
            auto array = Net::System::NewByteArray(body);
            const auto call = Net::Share::DefaultCodecs::DeserializeRpc(
                array, static_cast<int32_t>(offset), static_cast<int32_t>(body.size() - offset));
            int32_t group = -1;
            if (call.error || call.hash != kJoinSceneHash || call.pars.size() != 1 ||
                !call.pars[0].TryGet(group) || group < 0 || static_cast<size_t>(group) >= groups_.size())
                return;
            std::lock_guard lock(groups_[group]->mutex);
            groups_[group]->members.push_back(c);
            c->group = group;
        } catch (const std::exception&) {
            // not a join call: echoed like any other
        }
    }
    void Relay(const std::shared_ptr<Connection>& from, const Shared& frame) {
        if (from->group < 0) return;
        Group* group = groups_[from->group].get();
        std::lock_guard lock(group->mutex);
        if (tickMs_ > 0) {
            group->waiting.insert(group->waiting.end(), frame->begin(), frame->end());
            return;
        }
        for (const auto& member : group->members) member->Deliver(frame);
    }
    void Tick() {
        timer_.expires_after(std::chrono::milliseconds(tickMs_));
        timer_.async_wait([this](asio::error_code error) {
            if (error) return;
            for (auto& group : groups_) {
                std::lock_guard lock(group->mutex);
                if (group->waiting.empty()) continue;
                auto frames = std::make_shared<const Bytes>(std::move(group->waiting));
                group->waiting.clear();
                for (const auto& member : group->members) member->Deliver(frames);
            }
            Tick();
        });
    }

    void Accept() {
        acceptor_.async_accept(asio::make_strand(io_), [this](asio::error_code error, tcp::socket socket) {
            if (!error) {
                socket.set_option(tcp::no_delay(true));
                auto connection = std::make_shared<Connection>(*this, std::move(socket));
                connection->uid = nextUid_++;
                connection->Start();
            }
            Accept();
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer timer_;
    const int tickMs_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::atomic<uint32_t> nextUid_{10000};
    std::vector<std::thread> threads_;
};

}  // namespace bench
