/*
 * Keeps the filed call sites in one process-wide map guarded by a reader-writer lock. Filing and
 * clearing take it exclusively, while lookups share it and do not block each other. Sites are
 * handed out as shared pointers to const, so one already found stays valid after it is replaced or
 * the map is cleared.
 */
#include "framework/client/adapters/RpcCallSites.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace Net::Adapter {

namespace {
struct Store {
    std::shared_mutex mutex;
    std::map<std::pair<const platform::TypeInfo*, std::string>, std::shared_ptr<const RpcCallSites::Site>>
        sites;
};

Store& Instance() {
    static Store store;
    return store;
}
}  // namespace

void RpcCallSites::Add(const platform::TypeInfo* type, const std::string& name,
                       std::shared_ptr<const Site> site) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    Store& store = Instance();
    std::unique_lock lock(store.mutex);
    // Overloads share one key, so the last one filed under a name wins.
    store.sites[{type, name}] = std::move(site);
}

std::shared_ptr<const RpcCallSites::Site> RpcCallSites::Find(const platform::MethodInfo* method) {
    if (method == nullptr) return nullptr;
    Store& store = Instance();
    std::shared_lock lock(store.mutex);
    auto it = store.sites.find({method->DeclaringType(), method->Name()});
    return it != store.sites.end() ? it->second : nullptr;
}

void RpcCallSites::Clear() {
    Store& store = Instance();
    std::unique_lock lock(store.mutex);
    store.sites.clear();
}

}  // namespace Net::Adapter
