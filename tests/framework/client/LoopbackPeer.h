/*
 * Carries whole packets between a client and a test through two queues, one for each direction.
 * LoopbackTransport takes from toClient and adds to toServer, and TestPeer does the reverse, so
 * both ends must hold the same LoopbackLink. Each queue guards itself with its own lock, which
 * lets client threads and the test thread use the two ends at once. Outgoing test data is built
 * from the inside out: payload, then record, then head.
 */
#pragma once

// Test support: an in-memory datagram link between a ClientBase and a test peer that speaks the
// client's packet bytes (CRC8 or scrambled-MD5 head, 'D'/'J' records). No sockets, no sleeping: every
// wait is on a condition with a bounded time-out.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/core/IClientTransport.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client::Testing {

constexpr auto kWait = std::chrono::seconds(5);

// One direction of the link.
class PacketPipe {
public:
    struct Packet {
        std::vector<uint8_t> bytes;
        // Read under the queue's lock, so ticks are taken in the same order as the packets are
        // queued.
        uint32_t tick = 0;  // clock tick when written
    };

    void Push(std::vector<uint8_t> bytes) {
        {
            std::lock_guard lock(mutex_);
            packets_.push_back(Packet{std::move(bytes), platform::Clock::TickCount()});
            ++total_;
        }
        changed_.notify_all();
    }
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        // Wakes every waiter because WaitReadable and Pop share this condition but wait for
        // different things. Waking just one could pick a Pop, which ignores the close, and leave a
        // WaitReadable asleep.
        changed_.notify_all();
    }
    // Waits up to `micros` for a packet or the close.
    bool WaitReadable(std::chrono::microseconds micros) {
        std::unique_lock lock(mutex_);
        // A close counts as readable, so a true result does not promise a packet. Zero micros
        // simply tests the current state.
        return changed_.wait_for(lock, micros, [&] { return !packets_.empty() || closed_; });
    }
    std::optional<Packet> Pop(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        // A close does not end this wait: on a closed, empty pipe it lasts the full time.
        if (!changed_.wait_for(lock, wait, [&] { return !packets_.empty(); })) return std::nullopt;
        Packet p = std::move(packets_.front());
        packets_.pop_front();
        return p;
    }
    // True only once the queue is drained, so packets pushed before the close can still be read.
    bool closed() {
        std::lock_guard lock(mutex_);
        return closed_ && packets_.empty();
    }
    // Counts every push and is not lowered by Pop, unlike Pending, which counts what is still
    // unread.
    int32_t Total() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    size_t Pending() {
        std::lock_guard lock(mutex_);
        return packets_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Packet> packets_;
    bool closed_ = false;
    int32_t total_ = 0;
};

// Shared by successive transports when a client reconnects, so connects adds up over all of them.
struct LoopbackLink {
    PacketPipe toServer;
    PacketPipe toClient;
    std::atomic<int32_t> connects{0};
};

// The client's end of the link.
class LoopbackTransport : public IClientTransport {
public:
    explicit LoopbackTransport(std::shared_ptr<LoopbackLink> link) : link_(std::move(link)) {}

    void Connect(const std::string&, int32_t, int32_t) override { link_->connects.fetch_add(1); }
    bool Poll(int32_t microseconds) override {
        // Checked once before the wait. Closing this transport does not signal the pipe, so a wait
        // already running ends by a packet, the link's close or the time-out.
        if (closed_.load()) throw platform::ObjectDisposedException("LoopbackTransport");
        return link_->toClient.WaitReadable(std::chrono::microseconds(microseconds));
    }
    int32_t Receive(uint8_t* buffer, int32_t capacity) override {
        // A closed transport reads nothing more, as a closed socket: the link's next transport shares
        // the pipe, and what comes for it must not be taken by a handshake still reading this one.
        std::lock_guard lock(receiving_);
        if (closed_.load() || link_->toClient.closed()) return 0;
        auto packet = link_->toClient.Pop(std::chrono::milliseconds(0));
        if (!packet) return 0;
        // One call consumes one packet. With a capacity of 4, a 10-byte packet returns 4 and its
        // other 6 bytes are gone, as with a datagram.
        const auto n = std::min<size_t>(packet->bytes.size(), static_cast<size_t>(capacity));
        std::copy_n(packet->bytes.data(), n, buffer);
        return static_cast<int32_t>(n);
    }
    void Send(const uint8_t* data, int32_t count) override {
        if (closed_.load()) throw platform::ObjectDisposedException("LoopbackTransport");
        // Copies the bytes, so the caller may reuse its buffer at once.
        link_->toServer.Push(std::vector<uint8_t>(data, data + count));
    }
    void Disconnect(bool) override {}
    void Close() override {
        // Waits for a Receive in progress, so once Close returns this transport takes no more
        // packets. The link itself stays open.
        std::lock_guard lock(receiving_);
        closed_.store(true);
    }

private:
    std::shared_ptr<LoopbackLink> link_;
    std::atomic<bool> closed_{false};
    std::mutex receiving_;
};

// One parsed record.
struct Record {
    uint8_t marker = 0;
    uint8_t cmd = 0;
    std::vector<uint8_t> payload;
};

// The server's end: reads and checks the client's packets, writes packets to it.
class TestPeer {
public:
    explicit TestPeer(std::shared_ptr<LoopbackLink> link) : link_(std::move(link)) {}

    bool md5 = false;
    // Used only with md5, and must equal the client's value or the heads will not match in either
    // direction.
    int32_t password = 0;

    // Head size: one CRC8 byte, or 16 digest bytes plus one more. The digest covers what follows
    // byte 16.
    int32_t frame() const { return md5 ? 17 : 1; }

    std::optional<PacketPipe::Packet> NextPacket() { return link_->toServer.Pop(kWait); }
    int32_t PacketsSent() { return link_->toServer.Total(); }
    size_t PendingFromClient() { return link_->toServer.Pending(); }

    // The records of a packet after checking its head; fails the test on a bad head.
    std::vector<Record> Records(const std::vector<uint8_t>& packet) const {
        std::vector<Record> out;
        if (packet.size() < static_cast<size_t>(frame())) {
            ADD_FAILURE() << "packet shorter than its head";
            return out;
        }
        if (md5) {
            auto digest =
                Helper::Crypto::Md5(std::span<const uint8_t>(packet.data() + 17, packet.size() - 17));
            std::vector<uint8_t> scrambled(digest.begin(), digest.end());
            // The expected digest is scrambled and compared, so the received head never needs
            // unscrambling.
            Helper::EncryptHelper::ToEncrypt(password, scrambled);
            EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), packet.begin())) << "MD5 head";
        } else {
            EXPECT_EQ(packet[0],
                      Helper::CRCHelper::CRC8(packet.data(), 1, static_cast<int32_t>(packet.size())))
                << "CRC8 head";
        }
        size_t at = static_cast<size_t>(frame());
        while (at < packet.size()) {
            Record r;
            r.marker = packet[at++];
            r.cmd = packet[at++];
            const uint8_t n = packet[at++];
            uint32_t length = 0;
            // Low byte first: n = 2 with bytes 2C 01 gives 0x2C + (1 << 8) = 300. With n = 0 the
            // payload is empty.
            for (uint8_t k = 0; k < n; ++k) length |= static_cast<uint32_t>(packet[at++]) << (8 * k);
            r.payload.assign(packet.begin() + static_cast<std::ptrdiff_t>(at),
                             packet.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            out.push_back(std::move(r));
        }
        return out;
    }
    std::vector<Record> NextRecords() {
        auto packet = NextPacket();
        if (!packet) {
            ADD_FAILURE() << "no packet from the client";
            return {};
        }
        return Records(packet->bytes);
    }

    // A record's bytes: marker, command, value-encoded length, payload.
    static std::vector<uint8_t> RecordBytes(uint8_t marker, uint8_t cmd,
                                            const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> out{marker, cmd};
        AppendUInt32(out, static_cast<uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    static void AppendUInt32(std::vector<uint8_t>& out, uint32_t value) {
        uint8_t n = 0;
        // Counts the significant bytes: 300 is written as 02 2C 01, while zero becomes the single
        // byte 00.
        for (uint32_t v = value; v != 0; v >>= 8) ++n;
        out.push_back(n);
        for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
    }
    static void AppendString(std::vector<uint8_t>& out, const std::string& text) {
        AppendUInt32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    // A packet with the CRC8 head (or the MD5 head when md5 is set) over `body`.
    std::vector<uint8_t> Packet(const std::vector<uint8_t>& body) const {
        // Reserves the head first and fills it last, since the checksum needs the body in place.
        // In MD5 mode byte 16 stays zero.
        std::vector<uint8_t> out(static_cast<size_t>(frame()), 0);
        out.insert(out.end(), body.begin(), body.end());
        if (md5) {
            auto digest = Helper::Crypto::Md5(std::span<const uint8_t>(out.data() + 17, out.size() - 17));
            std::vector<uint8_t> scrambled(digest.begin(), digest.end());
            Helper::EncryptHelper::ToEncrypt(password, scrambled);
            std::copy(scrambled.begin(), scrambled.end(), out.begin());
        } else {
            out[0] = Helper::CRCHelper::CRC8(out.data(), 1, static_cast<int32_t>(out.size()));
        }
        return out;
    }
    void SendBody(const std::vector<uint8_t>& body) { link_->toClient.Push(Packet(body)); }
    // Adds no head, so the caller supplies the complete packet.
    void SendRaw(std::vector<uint8_t> bytes) { link_->toClient.Push(std::move(bytes)); }
    void SendRecord(uint8_t marker, uint8_t cmd, const std::vector<uint8_t>& payload) {
        SendBody(RecordBytes(marker, cmd, payload));
    }
    void SendIdentifyReply(uint32_t uid, const std::string& identity) {
        std::vector<uint8_t> payload;
        // The order is fixed: uid 7 with "id-7" gives 01 07, then 01 04 and the four text bytes, 8
        // bytes in all.
        AppendUInt32(payload, uid);
        AppendString(payload, identity);
        SendRecord('J', 18, payload);
    }
    // Closes only the direction towards the client, whose sends are still queued for the test.
    void CloseLink() { link_->toClient.Close(); }

private:
    std::shared_ptr<LoopbackLink> link_;
};

}  // namespace Net::Client::Testing
