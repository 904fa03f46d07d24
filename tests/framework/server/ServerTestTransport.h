#pragma once

// Test support: a server whose transport is the test itself. Every datagram the server puts on the wire
// is kept per end point, and datagrams fed in wait in an inbox for the receive path. There is no socket
// and, unless a test asks for it, no sender thread: the test sends a client's queues itself
// (SendDirect, SendAll), steps the server's own timer list and brings clients in by end point.

#include <asio/ip/address.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Server::Testing {

// One packet record: kind ('D' call, 'J' raw), command, body.
struct WireRecord {
    uint8_t kind = 'J';
    uint8_t cmd = 0;
    std::vector<uint8_t> body;

    bool operator==(const WireRecord&) const = default;
};

// GoogleTest's text of a record: "'J' 12 [1 2 3]".
inline void PrintTo(const WireRecord& record, std::ostream* out) {
    *out << "'" << static_cast<char>(record.kind) << "' " << static_cast<int>(record.cmd) << " [";
    for (size_t i = 0; i < record.body.size(); ++i)
        *out << (i ? " " : "") << static_cast<int>(record.body[i]);
    *out << "]";
}

// The records of a packet after a head of `head` bytes; a malformed tail ends the list with a record
// of kind 0.
inline std::vector<WireRecord> RecordsOf(std::span<const uint8_t> packet, size_t head = 1) {
    std::vector<WireRecord> records;
    size_t at = head;
    while (at < packet.size()) {
        WireRecord record;
        if (at + 3 > packet.size()) return records.push_back({0, 0, {}}), records;
        record.kind = packet[at];
        record.cmd = packet[at + 1];
        const size_t n = packet[at + 2];
        at += 3;
        if (n > 4 || at + n > packet.size()) return records.push_back({0, 0, {}}), records;
        size_t length = 0;
        for (size_t i = 0; i < n; ++i) length |= static_cast<size_t>(packet[at + i]) << (8 * i);
        at += n;
        if (at + length > packet.size()) return records.push_back({0, 0, {}}), records;
        record.body.assign(packet.begin() + static_cast<std::ptrdiff_t>(at),
                           packet.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        records.push_back(std::move(record));
    }
    return records;
}

// A datagram as a client writes it: the CRC8 head byte, then the records.
inline std::vector<uint8_t> DatagramOf(const std::vector<WireRecord>& records) {
    std::vector<uint8_t> bytes{0};
    for (const WireRecord& record : records) {
        bytes.push_back(record.kind);
        bytes.push_back(record.cmd);
        std::vector<uint8_t> length;
        for (auto v = static_cast<uint32_t>(record.body.size()); v != 0; v >>= 8)
            length.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(length.size()));
        bytes.insert(bytes.end(), length.begin(), length.end());
        bytes.insert(bytes.end(), record.body.begin(), record.body.end());
    }
    bytes[0] = Helper::CRCHelper::CRC8(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
    return bytes;
}

inline EndPoint Local(uint16_t port, const char* address = "127.0.0.1") {
    return EndPoint(asio::ip::make_address(address), port);
}

template <class Player = NetPlayer, class Scene = DefaultScene>
class TestTransportServer : public ServerBase<Player, Scene> {
public:
    using Base = ServerBase<Player, Scene>;
    using typename ServerCore::PlayerPtr;

    explicit TestTransportServer(int32_t receiveGroups = 1) {
        this->MaxThread = receiveGroups;
        this->SetTimer(&timer);
        this->SetWorkerPool(&pool);
    }
    ~TestTransportServer() override { this->StopThreads(); }

    // ---- the wire out ----
    // Every datagram sent to `to`, oldest first.
    std::vector<std::vector<uint8_t>> Sent(const EndPoint& to) const {
        std::lock_guard lock(mutex_);
        auto it = sent_.find(to);
        return it == sent_.end() ? std::vector<std::vector<uint8_t>>{} : it->second;
    }
    // The same, forgotten afterwards.
    std::vector<std::vector<uint8_t>> TakeSent(const EndPoint& to) {
        std::lock_guard lock(mutex_);
        auto it = sent_.find(to);
        if (it == sent_.end()) return {};
        return std::exchange(it->second, {});
    }
    // The records of every datagram sent to `to`, in order.
    std::vector<WireRecord> SentRecords(const EndPoint& to) const {
        std::vector<WireRecord> all;
        for (const auto& packet : Sent(to)) {
            auto records = RecordsOf(packet, this->frame());
            all.insert(all.end(), records.begin(), records.end());
        }
        return all;
    }
    // Waits (at most `bound` of real time) until `count` datagrams were sent to `to` by another thread.
    bool WaitSent(const EndPoint& to, size_t count,
                  std::chrono::milliseconds bound = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return sentChanged_.wait_for(lock, bound, [&] {
            auto it = sent_.find(to);
            return it != sent_.end() && it->second.size() >= count;
        });
    }
    // Waits (at most `bound` of real time) until the datagrams sent to `to` hold `count` records.
    bool WaitSentRecords(const EndPoint& to, size_t count,
                         std::chrono::milliseconds bound = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return sentChanged_.wait_for(lock, bound, [&] {
            auto it = sent_.find(to);
            if (it == sent_.end()) return false;
            size_t records = 0;
            for (const auto& packet : it->second) records += RecordsOf(packet, this->frame()).size();
            return records >= count;
        });
    }
    // Sends the client's queues now and takes the records of everything sent to it since the last take.
    std::vector<WireRecord> SendAndTake(const PlayerPtr& client) {
        this->SendDirect(client);
        std::vector<WireRecord> all;
        for (const auto& packet : TakeSent(client->RemotePoint)) {
            auto records = RecordsOf(packet, this->frame());
            all.insert(all.end(), records.begin(), records.end());
        }
        return all;
    }
    // Sends the queues of every registered client now, as the send jobs would.
    void SendAll() {
        for (const PlayerPtr& client : this->AllClients.Values()) this->SendDirect(client);
    }

    // ---- the wire in ----
    // A datagram from `from`, waiting for the receive path.
    void Feed(const EndPoint& from, std::vector<uint8_t> datagram) {
        std::lock_guard lock(mutex_);
        inbox_.emplace_back(from, std::move(datagram));
    }
    bool TakeFed(EndPoint& from, std::vector<uint8_t>& datagram) {
        std::lock_guard lock(mutex_);
        if (inbox_.empty()) return false;
        std::tie(from, datagram) = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }

    // A new client from `port` of `address`, accepted as a first datagram of that end point is.
    PlayerPtr Arrive(uint16_t port, const char* address = "127.0.0.1") {
        return this->AcceptHander(nullptr, Local(port, address));
    }

    // Set before Start: run the real sender thread (on `pool`) instead of sending by hand.
    bool runSender = false;
    // False: the sender thread's sweep finds no client with work, so only the send jobs that queueing
    // starts send anything.
    std::atomic<bool> sweepSends{true};
    bool HasSendWork(const PlayerPtr& client) const override {
        return sweepSends.load() && Base::HasSendWork(client);
    }
    platform::ThreadPool pool{"ServerTest", 4};
    Event::TimerEvent timer{&pool};

protected:
    void CreateSenderThread() override {
        if (runSender) Base::CreateSenderThread();
    }
    bool WriteDatagram(const EndPoint& to, std::span<const uint8_t> datagram) override {
        std::lock_guard lock(mutex_);
        sent_[to].emplace_back(datagram.begin(), datagram.end());
        sentChanged_.notify_all();
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable sentChanged_;
    std::map<EndPoint, std::vector<std::vector<uint8_t>>> sent_;
    std::deque<std::pair<EndPoint, std::vector<uint8_t>>> inbox_;
};

}  // namespace Net::Server::Testing
