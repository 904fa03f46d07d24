#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/TypeInfo.h"

namespace Net::Helper {

// Printed type names to types, read without a lock and without allocating: the store of TypeLookup's
// positive cache. Readers probe an open-addressing table of published entries; writers add an entry or
// replace an entry's type, and grow the table by publishing a larger copy. Entries and superseded
// tables stay until the index is destroyed, so a reader never meets freed memory; the index grows only
// with distinct names, each table at most twice the one before.
//
// Find may run on any thread at any time. Set, TryAdd and Count must be serialised by the owner's lock.
class TypeNameIndex {
public:
    TypeNameIndex();
    TypeNameIndex(const TypeNameIndex&) = delete;
    TypeNameIndex& operator=(const TypeNameIndex&) = delete;

    // The type stored under exactly this name, or null. Lock-free.
    const platform::TypeInfo* Find(std::string_view name) const;
    // Stores `type` under `name`, replacing the type of an entry of that name.
    void Set(std::string_view name, const platform::TypeInfo* type);
    // Stores `type` under `name` unless the name is there already.
    void TryAdd(std::string_view name, const platform::TypeInfo* type);
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Entry(size_t h, std::string_view n, const platform::TypeInfo* t) : hash(h), name(n), type(t) {}
        const size_t hash;
        const std::string name;
        std::atomic<const platform::TypeInfo*> type;
    };
    struct Table {
        explicit Table(size_t capacity);
        const size_t mask;
        std::unique_ptr<std::atomic<const Entry*>[]> slots;
    };

    static size_t Hash(std::string_view name);
    static const Entry* Probe(const Table& table, size_t hash, std::string_view name);
    static void Place(Table& table, const Entry* entry);
    Entry* FindEntry(size_t hash, std::string_view name) const;
    void Add(size_t hash, std::string_view name, const platform::TypeInfo* type);

    std::atomic<const Table*> table_{nullptr};
    std::vector<std::unique_ptr<Table>> tables_;
    std::deque<Entry> entries_;
};

}  // namespace Net::Helper
