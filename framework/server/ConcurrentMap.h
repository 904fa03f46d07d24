#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/collections/ThrowHelper.h"

namespace Net::Server {

// The server's registries (clients by end point and by user id, players by id, scenes by name): a map
// behind one lock whose readers take snapshots, so any thread may use it without a further lock and no
// caller runs code while holding it.
template <class Key, class Value, class Hash = std::hash<Key>>
class ConcurrentMap {
public:
    ConcurrentMap() = default;
    ConcurrentMap(const ConcurrentMap&) = delete;
    ConcurrentMap& operator=(const ConcurrentMap&) = delete;

    // Adds only when the key is free.
    bool TryAdd(const Key& key, Value value) {
        std::lock_guard lock(mutex_);
        const bool added = map_.try_emplace(key, std::move(value)).second;
        if (added) ++version_;
        return added;
    }
    // Inserts or overwrites.
    void Set(const Key& key, Value value) {
        std::lock_guard lock(mutex_);
        map_.insert_or_assign(key, std::move(value));
        ++version_;
    }
    // Inserts or overwrites in one step, giving what the key held (a default value when none).
    Value Exchange(const Key& key, Value value) {
        std::lock_guard lock(mutex_);
        Value previous{};
        auto [it, added] = map_.try_emplace(key, value);
        if (!added) previous = std::exchange(it->second, std::move(value));
        ++version_;
        return previous;
    }
    bool TryGetValue(const Key& key, Value& value) const {
        std::lock_guard lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        value = it->second;
        return true;
    }
    bool TryRemove(const Key& key, Value& value) {
        std::lock_guard lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        value = std::move(it->second);
        map_.erase(it);
        ++version_;
        return true;
    }
    bool TryRemove(const Key& key) {
        Value ignored;
        return TryRemove(key, ignored);
    }
    // Removes the entry only while it still holds `expected`.
    bool TryRemoveIf(const Key& key, const Value& expected) {
        std::lock_guard lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end() || !(it->second == expected)) return false;
        map_.erase(it);
        ++version_;
        return true;
    }
    bool ContainsKey(const Key& key) const {
        std::lock_guard lock(mutex_);
        return map_.contains(key);
    }
    // A missing key raises the map's missing-key error.
    Value operator[](const Key& key) const {
        Value value;
        if (!TryGetValue(key, value)) System::ThrowHelper::ThrowKeyNotFoundException();
        return value;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return map_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        map_.clear();
        ++version_;
    }
    std::vector<Value> Values() const {
        std::lock_guard lock(mutex_);
        std::vector<Value> values;
        values.reserve(map_.size());
        for (const auto& [key, value] : map_) values.push_back(value);
        return values;
    }
    std::vector<std::pair<Key, Value>> Entries() const {
        std::lock_guard lock(mutex_);
        return {map_.begin(), map_.end()};
    }
    // Changes with every addition and removal: the loops rebuild their snapshots when it moves.
    size_t Version() const {
        std::lock_guard lock(mutex_);
        return version_;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<Key, Value, Hash> map_;
    size_t version_ = 0;
};

}  // namespace Net::Server
