#pragma once

// Pieces shared by the ClientBase sources; not part of the client's face.

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "framework/client/core/ClientBase.h"
#include "framework/serialization/Segment.h"

namespace Net::Client {

namespace detail {
// The link whose bytes the calling thread is parsing (null outside a receive, and for bytes handed in
// directly): a reply that belongs to one link is checked against the client's link of the moment.
struct ReceivingScope {
    explicit ReceivingScope(const IClientTransport* transport) : previous(current) { current = transport; }
    ~ReceivingScope() { current = previous; }
    ReceivingScope(const ReceivingScope&) = delete;
    ReceivingScope& operator=(const ReceivingScope&) = delete;

    static inline thread_local const IClientTransport* current = nullptr;
    const IClientTransport* previous;
};
}  // namespace detail

// Keeps `this` valid for timer jobs and the handshake: each run enters and leaves; the destructor
// refuses new runs and waits for those in flight. Entering and leaving are two atomic steps (the send
// job enters every millisecond); only a Kill waits, on the count itself.
struct ClientBase::Lifeline {
    std::atomic<bool> alive{true};
    std::atomic<int32_t> inflight{0};

    bool Enter() {
        // Counted first, then checked: a Kill that has cleared `alive` either sees this run in the
        // count (and waits for it) or this run sees `alive` cleared (and leaves again).
        inflight.fetch_add(1);
        if (alive.load()) return true;
        Leave();
        return false;
    }
    void Leave() {
        inflight.fetch_sub(1);
        if (!alive.load()) inflight.notify_all();
    }
    // `selfInside`: the caller is itself one of the runs (it does not wait for itself).
    void Kill(bool selfInside) {
        alive.store(false);
        const int32_t allowed = selfInside ? 1 : 0;
        for (int32_t now = inflight.load(); now > allowed; now = inflight.load()) inflight.wait(now);
    }
};

// One of the client's own threads with its cooperative stop flag.
struct ClientBase::OwnThread {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
};

namespace detail {

// First byte of a packet record: a call record (RPC frame) or raw bytes.
inline constexpr uint8_t kCallMarker = 'D';
inline constexpr uint8_t kRawMarker = 'J';

inline std::shared_future<bool> Ready(bool value) {
    std::promise<bool> promise;
    promise.set_value(value);
    return promise.get_future().share();
}

// Value-encoded reads bounded by `end` (the record's or packet's end, not the array's): false, with
// the position unchanged, when the value does not lie wholly before `end` or is malformed.
bool ReadUInt32(System::Segment& segment, int32_t end, uint32_t& value);
bool ReadString(System::Segment& segment, int32_t end, std::string& value);

}  // namespace detail
}  // namespace Net::Client
