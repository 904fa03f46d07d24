#include "framework/base/helpers/TypeNameIndex.h"

#include <cstdint>
#include <cstring>

namespace Net::Helper {

namespace {

constexpr size_t kFirstCapacity = 64;

}  // namespace

TypeNameIndex::Table::Table(size_t capacity)
    : mask(capacity - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(capacity)) {}

TypeNameIndex::TypeNameIndex() {
    tables_.push_back(std::make_unique<Table>(kFirstCapacity));
    table_.store(tables_.back().get(), std::memory_order_release);
}

size_t TypeNameIndex::Hash(std::string_view name) {
    // Eight bytes per multiply-and-fold step: type names are short, and only registered names are ever
    // stored, so a name from a peer cannot lengthen the probe chains.
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDULL;
    const char* p = name.data();
    const size_t n = name.size();
    uint64_t hash = 0x9E3779B97F4A7C15ULL ^ n;
    uint64_t tail = 0;
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 32;
        }
        std::memcpy(&tail, p + n - 8, 8);  // the last eight bytes, overlapping the loop's
    } else if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        tail = (static_cast<uint64_t>(first) << 32) | last;
    } else {
        for (size_t i = 0; i < n; ++i) tail = (tail << 8) | static_cast<unsigned char>(p[i]);
    }
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

const TypeNameIndex::Entry* TypeNameIndex::Probe(const Table& table, size_t hash, std::string_view name) {
    for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
        const Entry* entry = table.slots[i].load(std::memory_order_acquire);
        // The table is never more than half full, so every probe ends at an empty slot.
        if (entry == nullptr) return nullptr;
        if (entry->hash == hash && entry->name == name) return entry;
    }
}

void TypeNameIndex::Place(Table& table, const Entry* entry) {
    size_t i = entry->hash & table.mask;
    while (table.slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & table.mask;
    // Release: a reader that sees the pointer sees the entry complete.
    table.slots[i].store(entry, std::memory_order_release);
}

const platform::TypeInfo* TypeNameIndex::Find(std::string_view name) const {
    const Entry* entry = Probe(*table_.load(std::memory_order_acquire), Hash(name), name);
    return entry == nullptr ? nullptr : entry->type.load(std::memory_order_acquire);
}

TypeNameIndex::Entry* TypeNameIndex::FindEntry(size_t hash, std::string_view name) const {
    return const_cast<Entry*>(Probe(*table_.load(std::memory_order_relaxed), hash, name));
}

void TypeNameIndex::Set(std::string_view name, const platform::TypeInfo* type) {
    const size_t hash = Hash(name);
    if (Entry* entry = FindEntry(hash, name)) {
        entry->type.store(type, std::memory_order_release);
        return;
    }
    Add(hash, name, type);
}

void TypeNameIndex::TryAdd(std::string_view name, const platform::TypeInfo* type) {
    const size_t hash = Hash(name);
    if (FindEntry(hash, name) == nullptr) Add(hash, name, type);
}

void TypeNameIndex::Add(size_t hash, std::string_view name, const platform::TypeInfo* type) {
    const Entry& entry = entries_.emplace_back(hash, name, type);
    Table* table = tables_.back().get();
    if (2 * entries_.size() > table->mask + 1) {
        // A larger copy, filled before it is published; readers still on the old one find every entry
        // published so far in it.
        tables_.push_back(std::make_unique<Table>(2 * (table->mask + 1)));
        table = tables_.back().get();
        for (const Entry& e : entries_) Place(*table, &e);
        table_.store(table, std::memory_order_release);
        return;
    }
    Place(*table, &entry);
}

}  // namespace Net::Helper
