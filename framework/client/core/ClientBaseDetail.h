#pragma once

// Pieces shared by the ClientBase sources; not part of the client's face.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "framework/client/core/ClientBase.h"
#include "framework/serialization/Segment.h"

namespace Net::Client {

// Keeps `this` valid for timer jobs and the handshake: each run enters and leaves; the destructor
// refuses new runs and waits for those in flight.
struct ClientBase::Lifeline {
    std::mutex mutex;
    std::condition_variable changed;
    bool alive = true;
    int32_t inflight = 0;

    bool Enter() {
        std::lock_guard lock(mutex);
        if (!alive) return false;
        ++inflight;
        return true;
    }
    void Leave() {
        std::lock_guard lock(mutex);
        --inflight;
        changed.notify_all();
    }
    // `selfInside`: the caller is itself one of the runs (it does not wait for itself).
    void Kill(bool selfInside) {
        std::unique_lock lock(mutex);
        alive = false;
        changed.wait(lock, [&] { return inflight <= (selfInside ? 1 : 0); });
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
