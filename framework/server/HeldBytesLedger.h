#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Net::Server {

class NetPlayer;

// The server-wide account of bytes held by partial TCP frames, one entry per client that holds some.
// A receive thread records its client's hold whenever it changes; when the total passes the budget,
// the client holding the most is named to lose its link and leaves the account. Any thread.
class HeldBytesLedger {
public:
    // `client` holds `bytes` now (0 forgets it). Gives the client to drop when the total passes
    // `budget`, or null.
    std::shared_ptr<NetPlayer> Set(const std::shared_ptr<NetPlayer>& client, int64_t bytes, int64_t budget);
    void Forget(const NetPlayer* client);
    int64_t Total() const;
    // Forgets every entry and every mark.
    void Clear();

    // Clients named to lose their link by another client's receive thread, waiting for their own.
    void MarkDropped(const std::shared_ptr<NetPlayer>& client);
    // Cheap test before the per-client look-up.
    bool HasDropped() const { return droppedCount_.load(std::memory_order_acquire) > 0; }
    // True once for a marked client.
    bool TakeDropped(const NetPlayer* client);

private:
    struct Entry {
        std::weak_ptr<NetPlayer> client;
        int64_t bytes = 0;
    };
    mutable std::mutex mutex_;
    std::unordered_map<const NetPlayer*, Entry> entries_;
    int64_t total_ = 0;
    // Held weakly: a record that is gone (and an address used again) is never taken for another.
    std::unordered_map<const NetPlayer*, std::weak_ptr<NetPlayer>> dropped_;
    std::atomic<size_t> droppedCount_{0};
};

}  // namespace Net::Server
