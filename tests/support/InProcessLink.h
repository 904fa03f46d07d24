#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "tests/support/LossyChannel.h"

namespace tessera::testsupport {

// Datagrams in flight in one direction, released in order of arrival time (then of sending).
class DatagramQueue {
public:
    void Push(uint64_t atMs, std::vector<uint8_t> bytes) { queue_.push({atMs, next_++, std::move(bytes)}); }
    // Hands every datagram due by `nowMs` to `sink`; returns how many.
    size_t DeliverDue(uint64_t nowMs, const std::function<void(std::vector<uint8_t>&)>& sink);
    bool Empty() const { return queue_.empty(); }
    // Arrival time of the next datagram; only valid when not Empty.
    uint64_t NextDue() const { return queue_.top().at; }
    size_t Size() const { return queue_.size(); }

private:
    struct Item {
        uint64_t at;
        uint64_t order;
        std::vector<uint8_t> bytes;
        bool operator>(const Item& other) const {
            return at != other.at ? at > other.at : order > other.order;
        }
    };
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue_;
    uint64_t next_ = 0;
};

// A lossy datagram link between two in-process endpoints A and B, driven by the caller's clock: nothing
// moves until DeliverDue is called, so tests under a manual clock are exact and repeatable.
class InProcessLink {
public:
    enum Side : int { A = 0, B = 1 };

    InProcessLink(const LinkProfile& aToB, const LinkProfile& bToA)
        : channels_{LossyChannel(aToB), LossyChannel(bToA)} {}
    explicit InProcessLink(const LinkProfile& both) : InProcessLink(both, Reseeded(both)) {}

    // A datagram sent by `from` at `nowMs`.
    void Send(Side from, uint64_t nowMs, const uint8_t* data, size_t size);
    // Delivers to `to` every datagram due by `nowMs`.
    size_t DeliverDue(Side to, uint64_t nowMs, const std::function<void(std::vector<uint8_t>&)>& sink) {
        return inFlight_[to].DeliverDue(nowMs, sink);
    }
    bool Idle() const { return inFlight_[0].Empty() && inFlight_[1].Empty(); }
    const LinkStats& Stats(Side from) const { return channels_[from].Stats(); }

private:
    static LinkProfile Reseeded(LinkProfile profile) {
        profile.seed = profile.seed * 0x9E3779B97F4A7C15ULL + 1;
        return profile;
    }

    LossyChannel channels_[2];
    // inFlight_[s]: datagrams on their way to side s.
    DatagramQueue inFlight_[2];
};

}  // namespace tessera::testsupport
