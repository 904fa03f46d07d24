#pragma once

// Test support: TCP servers on 127.0.0.1 (port 0) speaking the client's stream bytes (raw identify,
// framed records) and the byte builders the TCP tests share. TcpPeer is driven step by step by the
// test thread; ScriptedTcpServer runs its own thread and answers calls by number from a script. Every
// wait is bounded.

#include <gtest/gtest.h>
#include <poll.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/LoopbackPeer.h"

namespace Net::Client::Testing {

using Bytes = std::vector<uint8_t>;
using asio::ip::tcp;
using Share::NetCmd;

inline constexpr int kWaitMs = 5000;

inline bool Readable(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, ms) > 0;
}

inline Bytes Raw(uint8_t cmd, const Bytes& payload) {
    return TestPeer::RecordBytes('J', cmd, payload);
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A TCP frame: length, CRC8 of the length, [scrambled MD5 of the body], body.
inline Bytes Frame(const Bytes& body, bool md5 = false, int32_t password = ClientBase::DefaultPassword()) {
    const auto length = static_cast<uint32_t>(body.size());
    Bytes out{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    out.push_back(Helper::CRCHelper::CRC8(out.data(), 0, 4));
    if (md5) {
        const auto digest = Helper::Crypto::Md5(std::span<const uint8_t>(body.data(), body.size()));
        Bytes scrambled(digest.begin(), digest.end());
        Helper::EncryptHelper::ToEncrypt(password, scrambled);
        out.insert(out.end(), scrambled.begin(), scrambled.end());
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes IdentifyReply(uint32_t uid, const std::string& identity) {
    Bytes payload;
    TestPeer::AppendUInt32(payload, uid);
    TestPeer::AppendString(payload, identity);
    return Raw(NetCmd::Identify, payload);
}

// The records of a frame body; nullopt when a record runs past the body or its length is malformed.
inline std::optional<std::vector<Record>> RecordsOf(const Bytes& body) {
    std::vector<Record> out;
    size_t at = 0;
    while (at < body.size()) {
        if (body.size() - at < 3) return std::nullopt;
        Record r;
        r.marker = body[at++];
        r.cmd = body[at++];
        const uint8_t n = body[at++];
        if (n > 4 || body.size() - at < n) return std::nullopt;
        uint64_t length = 0;
        for (uint8_t k = 0; k < n; ++k) length |= static_cast<uint64_t>(body[at++]) << (8 * k);
        if (body.size() - at < length) return std::nullopt;
        r.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                         body.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += static_cast<size_t>(length);
        out.push_back(std::move(r));
    }
    return out;
}

// The decoded call of a 'D' record (its `error` flag set when the bytes are no call).
inline Share::FuncData CallOf(const Record& record) {
    Share::RegisterShareTypes();
    auto bytes = System::NewByteArray(record.payload);
    return Serialize::NetConvert::Deserialize(bytes, 0, static_cast<int32_t>(bytes->size()));
}

// A call record by number, as a server sends it.
inline Bytes CallRecord(uint8_t cmd, uint16_t hash, std::vector<platform::Boxed> args) {
    Share::RegisterShareTypes();
    Share::RPCModel model(cmd, std::string(), std::move(args), true, true, hash);
    auto bytes = Serialize::NetConvert::Serialize(model);
    return TestPeer::RecordBytes('D', cmd, bytes ? *bytes : Bytes{});
}

// The PreUserId of a raw identify request (a count byte, then that many little-endian bytes), or
// nullopt while it is incomplete; `used` is its length. A count above 4 is malformed (throws).
inline std::optional<uint32_t> IdentifyRequestOf(const Bytes& bytes, size_t& used) {
    if (bytes.empty()) return std::nullopt;
    const uint8_t n = bytes[0];
    if (n > 4) throw std::runtime_error("identify request: count byte above 4");
    if (bytes.size() < 1u + n) return std::nullopt;
    uint32_t value = 0;
    for (uint8_t k = 0; k < n; ++k) value |= static_cast<uint32_t>(bytes[1 + k]) << (8 * k);
    used = 1u + n;
    return value;
}

// The server side: one acceptor on 127.0.0.1, port 0; every wait is bounded.
class TcpPeer {
public:
    TcpPeer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {}
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

    bool Accept() {
        if (!Readable(acceptor_.native_handle(), kWaitMs)) return false;
        socket_.emplace(io_);
        acceptor_.accept(*socket_);
        return true;
    }
    // Exactly n bytes, or nullopt when they do not come in time or the client closed.
    std::optional<Bytes> Read(size_t n) {
        Bytes out(n);
        size_t got = 0;
        while (got < n) {
            if (!Readable(socket_->native_handle(), kWaitMs)) return std::nullopt;
            asio::error_code error;
            got += socket_->read_some(asio::buffer(out.data() + got, n - got), error);
            if (error) return std::nullopt;
        }
        return out;
    }
    // One frame's body after checking its head.
    std::optional<Bytes> ReadFrame() {
        auto head = Read(5);
        if (!head) return std::nullopt;
        EXPECT_EQ((*head)[4], Helper::CRCHelper::CRC8(head->data(), 0, 4));
        const uint32_t length = (*head)[0] | (*head)[1] << 8 | (*head)[2] << 16 | (*head)[3] << 24;
        if (length > 1'000'000) return std::nullopt;
        return Read(length);
    }
    // The raw identify request: the client's PreUserId.
    std::optional<uint32_t> ReadIdentify() {
        auto count = Read(1);
        if (!count || (*count)[0] > 4) return std::nullopt;
        auto value = Read((*count)[0]);
        if (!value) return std::nullopt;
        Bytes whole = Join({*count, *value});
        size_t used = 0;
        return IdentifyRequestOf(whole, used);
    }
    // The framed identify reply.
    void SendIdentify(uint32_t uid, const std::string& identity, bool md5 = false) {
        Write(Frame(IdentifyReply(uid, identity), md5));
    }
    // Accepts, reads the identify request and answers it; the request's PreUserId, or nullopt.
    std::optional<uint32_t> AcceptAndIdentify(uint32_t uid, const std::string& identity) {
        if (!Accept()) return std::nullopt;
        auto pre = ReadIdentify();
        if (pre) SendIdentify(uid, identity);
        return pre;
    }
    // The records of the next frame.
    std::optional<std::vector<Record>> ReadRecords() {
        auto body = ReadFrame();
        if (!body) return std::nullopt;
        return RecordsOf(*body);
    }
    void Write(const Bytes& bytes) { asio::write(*socket_, asio::buffer(bytes)); }
    void Close() { socket_->close(); }
    // The accepting socket's descriptor (a test can poll it for a connect attempt).
    int AcceptorHandle() { return acceptor_.native_handle(); }

private:
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::optional<tcp::socket> socket_;
};

// Parses `bytes` as if one read from the socket had brought them, on the calling thread.
inline void FeedAsOneRead(ClientBase& client, const Bytes& bytes) {
    auto segment = System::BufferPool::Take(static_cast<int32_t>(bytes.size()) + 1);
    std::copy(bytes.begin(), bytes.end(), segment->Buffer()->begin());
    segment->SetCount(static_cast<int32_t>(bytes.size()));
    segment->SetPosition(0);
    client.ResolveBuffer(segment, false);
    System::BufferPool::Push(segment);
}

template <class Pred>
bool WaitUntil(Pred pred) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}


// A TCP server on a thread of its own, for any number of clients. Each connection gets the identify
// reply (its PreUserId when not 0, else the next id from `firstUid`, identity "user<id>"); then its
// frames are cut, checked and split into records, which are kept for the test. A call ('D' record)
// whose number has an answer in the script is answered, on the same connection, with a call of that
// number carrying the script's arguments once `delayMs` of clock time (platform::Clock) has passed
// since it arrived. A malformed request or frame head closes that connection. Stop, or the
// destructor, ends the thread.
class ScriptedTcpServer {
public:
    struct Received {
        int connection = 0;
        uint32_t tick = 0;  // clock tick when parsed
        Record record;
    };

    explicit ScriptedTcpServer(uint32_t firstUid = 1000)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), nextUid_(firstUid) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedTcpServer() { Stop(); }
    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    uint16_t Port() const { return port_; }

    // Answers every later call of number `hash` with a call of that number carrying `args`.
    void Answer(uint16_t hash, std::vector<platform::Boxed> args, uint32_t delayMs = 0) {
        std::lock_guard lock(mutex_);
        script_[hash] = Script{std::move(args), delayMs};
    }
    void Silence(uint16_t hash) {
        std::lock_guard lock(mutex_);
        script_.erase(hash);
    }

    std::vector<Received> Records() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The PreUserId of every identify request, in arrival order.
    std::vector<uint32_t> IdentifyRequests() {
        std::lock_guard lock(mutex_);
        return identifies_;
    }
    int Accepted() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    int OpenConnections() {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // Waits (bounded) until `pred` holds; it is evaluated under the server's lock with the records and
    // identify requests seen so far.
    template <class Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                 [&] { return pred(received_, identifies_); });
    }
    // Closes every open connection; the server goes on listening.
    void DropConnections() { drop_.store(true); }

    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Script {
        std::vector<platform::Boxed> args;
        uint32_t delayMs = 0;
    };
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io) {}
        tcp::socket socket;
        Bytes in;
        bool identified = false;
        int id = 0;
    };
    struct Pending {
        std::shared_ptr<Connection> to;
        uint32_t due = 0;
        Bytes frame;
    };
    static constexpr uint32_t kMaxFrame = 1u << 24;

    void Run() {
        while (!stop_.load()) {
            std::vector<pollfd> fds{{acceptor_.native_handle(), POLLIN, 0}};
            for (const auto& c : connections_) fds.push_back({c->socket.native_handle(), POLLIN, 0});
            ::poll(fds.data(), fds.size(), 1);
            if (fds[0].revents & POLLIN) AcceptOne();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(connections_[i - 1]);
            }
            ReleaseDue();
            if (drop_.exchange(false)) {
                for (auto& c : connections_) Drop(c);
            }
            std::erase_if(connections_, [](const auto& c) { return !c->socket.is_open(); });
        }
        for (auto& c : connections_) Drop(c);
    }

    void AcceptOne() {
        auto c = std::make_shared<Connection>(io_);
        asio::error_code error;
        acceptor_.accept(c->socket, error);
        if (error) return;
        std::lock_guard lock(mutex_);
        c->id = ++accepted_;
        ++open_;
        connections_.push_back(std::move(c));
    }

    void Drop(const std::shared_ptr<Connection>& c) {
        if (!c->socket.is_open()) return;
        asio::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
        std::lock_guard lock(mutex_);
        --open_;
        changed_.notify_all();
    }

    void ReadFrom(const std::shared_ptr<Connection>& c) {
        uint8_t chunk[65536];
        asio::error_code error;
        const size_t n = c->socket.read_some(asio::buffer(chunk), error);
        if (error || n == 0) {
            Drop(c);
            return;
        }
        c->in.insert(c->in.end(), chunk, chunk + n);
        try {
            Parse(c);
        } catch (const std::exception&) {
            Drop(c);
        }
    }

    void Parse(const std::shared_ptr<Connection>& c) {
        if (!c->identified) {
            size_t used = 0;
            auto pre = IdentifyRequestOf(c->in, used);
            if (!pre) return;
            c->in.erase(c->in.begin(), c->in.begin() + static_cast<std::ptrdiff_t>(used));
            uint32_t uid = *pre;
            {
                std::lock_guard lock(mutex_);
                identifies_.push_back(*pre);
                if (uid == 0) uid = nextUid_++;
                changed_.notify_all();
            }
            Write(c, Frame(IdentifyReply(uid, "user" + std::to_string(uid))));
            c->identified = true;
        }
        while (c->in.size() >= 5) {
            if (c->in[4] != Helper::CRCHelper::CRC8(c->in.data(), 0, 4))
                throw std::runtime_error("frame head checksum");
            const uint32_t length = c->in[0] | c->in[1] << 8 | c->in[2] << 16 | uint32_t{c->in[3]} << 24;
            if (length > kMaxFrame) throw std::runtime_error("frame too long");
            if (c->in.size() < 5u + length) return;
            Bytes body(c->in.begin() + 5, c->in.begin() + 5 + length);
            c->in.erase(c->in.begin(), c->in.begin() + 5 + length);
            auto records = RecordsOf(body);
            if (!records) throw std::runtime_error("malformed record");
            for (auto& r : *records) Take(c, std::move(r));
        }
    }

    void Take(const std::shared_ptr<Connection>& c, Record r) {
        const uint32_t now = platform::Clock::TickCount();
        std::optional<Script> script;
        uint16_t hash = 0;
        if (r.marker == 'D') {
            const Share::FuncData call = CallOf(r);
            hash = call.hash;
            std::lock_guard lock(mutex_);
            if (!call.error && hash != 0) {
                if (auto found = script_.find(hash); found != script_.end()) script = found->second;
            }
        }
        if (script) {
            pending_.push_back(Pending{c, now + script->delayMs, Frame(CallRecord(r.cmd, hash, script->args))});
        }
        std::lock_guard lock(mutex_);
        received_.push_back(Received{c->id, now, std::move(r)});
        changed_.notify_all();
    }

    void ReleaseDue() {
        const uint32_t now = platform::Clock::TickCount();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (!platform::TickReached(now, it->due)) {
                ++it;
                continue;
            }
            if (it->to->socket.is_open()) Write(it->to, it->frame);
            it = pending_.erase(it);
        }
    }

    void Write(const std::shared_ptr<Connection>& c, const Bytes& bytes) {
        asio::error_code error;
        asio::write(c->socket, asio::buffer(bytes), error);
        if (error) Drop(c);
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    // Server thread only.
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<Pending> pending_;
    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint16_t, Script> script_;
    std::vector<Received> received_;
    std::vector<uint32_t> identifies_;
    uint32_t nextUid_;
    int accepted_ = 0;
    int open_ = 0;
    std::thread thread_;
};

}  // namespace Net::Client::Testing
