#pragma once

// Test support: a TCP server on 127.0.0.1 (port 0) speaking the client's stream bytes (raw identify,
// framed records), and the byte builders the TCP tests share. Every wait is bounded.

#include <gtest/gtest.h>
#include <poll.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/ClientBase.h"
#include "framework/client/NetCmd.h"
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
    void Write(const Bytes& bytes) { asio::write(*socket_, asio::buffer(bytes)); }
    void Close() { socket_->close(); }

private:
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::optional<tcp::socket> socket_;
};

template <class Pred>
bool WaitUntil(Pred pred) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace Net::Client::Testing
