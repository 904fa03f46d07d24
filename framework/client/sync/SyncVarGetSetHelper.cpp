/*
 * Keeps one process-wide table of synchronised-variable accessors, keyed by type and then by
 * member name; lookups share the store's mutex, while Add and Clear take it exclusively.
 */
#include "framework/client/sync/SyncVarGetSetHelper.h"

#include <mutex>

namespace Net::Helper {

struct SyncVarGetSetHelper::Store {
    std::shared_mutex mutex;
    std::unordered_map<const platform::TypeInfo*,
                       std::unordered_map<std::string, std::shared_ptr<Share::SyncVarInfo>>>
        cache;
};

// The local static is built on first use, so callers running during static initialisation still
// find a ready store.
SyncVarGetSetHelper::Store& SyncVarGetSetHelper::Instance() {
    static Store store;
    return store;
}

void SyncVarGetSetHelper::Add(const platform::TypeInfo* type, std::string name,
                              std::shared_ptr<Share::SyncVarInfo> info) {
    Store& store = Instance();
    std::unique_lock lock(store.mutex);
    // Filing the same type and name again replaces the earlier accessor.
    store.cache[type][std::move(name)] = std::move(info);
}

std::shared_ptr<Share::SyncVarInfo> SyncVarGetSetHelper::Find(const platform::TypeInfo* type, std::string_view name) {
    Store& store = Instance();
    std::shared_lock lock(store.mutex);
    auto members = store.cache.find(type);
    // Uses find because operator[] would insert a missing type while only the shared lock is held.
    if (members == store.cache.end()) return nullptr;
    auto member = members->second.find(std::string(name));
    return member != members->second.end() ? member->second : nullptr;
}

bool SyncVarGetSetHelper::HasType(const platform::TypeInfo* type) {
    Store& store = Instance();
    std::shared_lock lock(store.mutex);
    return store.cache.contains(type);
}

void SyncVarGetSetHelper::Clear() {
    Store& store = Instance();
    std::unique_lock lock(store.mutex);
    // Accessors already returned by Find stay valid, as callers hold their own shared_ptr.
    store.cache.clear();
}

}  // namespace Net::Helper
