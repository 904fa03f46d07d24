/*
 * Keeps a running total of held bytes in step with a table of per-client amounts, and picks the
 * largest holder once the caller's budget is passed. A second table keeps the marks of clients to
 * be dropped, and its size is copied to an atomic so that HasDropped needs no mutex. Set only
 * returns the client to drop; marking it is a separate call.
 */
#include "framework/server/HeldBytesLedger.h"

namespace Net::Server {

std::shared_ptr<NetPlayer> HeldBytesLedger::Set(const std::shared_ptr<NetPlayer>& client, int64_t bytes,
                                                int64_t budget) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(client.get());
    // An entry of a record that is gone, at the address a new record now has, is not the new one's.
    if (it != entries_.end() &&
        (it->second.client.owner_before(client) || client.owner_before(it->second.client))) {
        total_ -= it->second.bytes;
        entries_.erase(it);
        it = entries_.end();
    }
    // The old amount leaves the total before the new one joins: at a total of 100, a client going
    // from 30 to 50 gives 70, then 120.
    if (it != entries_.end()) {
        total_ -= it->second.bytes;
        if (bytes <= 0) {
            entries_.erase(it);
            return nullptr;
        }
        it->second.bytes = bytes;
    } else {
        if (bytes <= 0) return nullptr;
        entries_.emplace(client.get(), Entry{client, bytes});
    }
    total_ += bytes;
    if (total_ <= budget) return nullptr;
    // This call has just written an entry, so the table is not empty. The largest may be the
    // caller's own client.
    auto largest = entries_.begin();
    for (auto at = entries_.begin(); at != entries_.end(); ++at)
        if (at->second.bytes > largest->second.bytes) largest = at;
    // Null when that record is already gone; its bytes leave the account all the same.
    std::shared_ptr<NetPlayer> dropped = largest->second.client.lock();
    total_ -= largest->second.bytes;
    entries_.erase(largest);
    return dropped;
}

void HeldBytesLedger::Forget(const NetPlayer* client) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(client);
    if (it == entries_.end()) return;
    total_ -= it->second.bytes;
    entries_.erase(it);
}

void HeldBytesLedger::MarkDropped(const std::shared_ptr<NetPlayer>& client) {
    std::lock_guard lock(mutex_);
    std::erase_if(dropped_, [](const auto& entry) { return entry.second.expired(); });
    dropped_[client.get()] = client;
    droppedCount_.store(dropped_.size(), std::memory_order_release);
}

bool HeldBytesLedger::TakeDropped(const NetPlayer* client) {
    std::lock_guard lock(mutex_);
    auto it = dropped_.find(client);
    if (it == dropped_.end()) return false;
    // A mark whose record is gone locks to null, so it is erased without counting for a new record
    // at the same address.
    const bool same = it->second.lock().get() == client;
    dropped_.erase(it);
    droppedCount_.store(dropped_.size(), std::memory_order_release);
    return same;
}

void HeldBytesLedger::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    dropped_.clear();
    total_ = 0;
    droppedCount_.store(0, std::memory_order_release);
}

int64_t HeldBytesLedger::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace Net::Server
