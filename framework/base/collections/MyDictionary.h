#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/collections/CollectionSupport.h"
#include "framework/base/collections/HashHelpers.h"
#include "framework/base/collections/ThrowHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

template <typename TKey, typename TValue>
struct KeyValuePair {
    TKey Key{};
    TValue Value{};
    bool operator==(const KeyValuePair&) const = default;
};

namespace detail {

// The text form of a key in the duplicate-key message: numbers in decimal, texts as they are.
template <typename K>
std::string KeyText(const K& key) {
    if constexpr (fmt::is_formattable<K>::value) {
        return fmt::format("{}", key);
    } else if constexpr (requires { fmt::ptr(key); }) {
        return fmt::format("{}", fmt::ptr(key));
    } else {
        return typeid(K).name();
    }
}

}  // namespace detail

// The framework's hash map: a prime-sized bucket array and a flat entry array chained through `next`, with
// a free list. Entries never move while they live, so a walk in position order meets them in insertion
// order, except that a new key takes the most recently freed position. The RPC handler tables, the
// serializers' type indexes and the player record's maps (whose walk order decides how the game's grids
// list items) use it. Add raises on a duplicate; TryAdd and Set insert or overwrite. Takes no lock; the
// views and enumerators check no change. TComparer gives Equals(x, y) and GetHashCode(x).
template <typename TKey, typename TValue, typename TComparer = EqualityComparer<TKey>>
class MyDictionary {
public:
    using Pair = KeyValuePair<TKey, TValue>;

    // hashCode -1 marks a free entry, whose `next` links the free list.
    struct Entry {
        int32_t hashCode = -1;
        int32_t next = -1;
        TKey key{};
        TValue value{};
    };

    // Walks entry positions 0 .. count - 1, skipping free entries. The map's entries are fetched at every
    // step, so a walk goes on correctly across growth; changes are not detected. Copied by value.
    template <typename Projection>
    class Walker {
    public:
        using Element = std::remove_cvref_t<decltype(Projection::Of(std::declval<const Entry&>()))>;

        Walker() = default;
        explicit Walker(const MyDictionary* dictionary) : dictionary_(dictionary) {}

        bool MoveNext() {
            int32_t n = dictionary_->count;
            while (index_ < n) {
                const Entry& entry = dictionary_->entries[index_++];
                if (entry.hashCode >= 0) {
                    current_ = Projection::Of(entry);
                    return true;
                }
            }
            index_ = n + 1;
            current_ = Element{};
            return false;
        }
        // The element last found; the default before the first step and after the end.
        const Element& Current() const { return current_; }
        void Reset() {
            index_ = 0;
            current_ = Element{};
        }
        void Dispose() {}

    private:
        const MyDictionary* dictionary_ = nullptr;
        int32_t index_ = 0;
        Element current_{};
    };

    struct PairOf {
        static Pair Of(const Entry& e) { return Pair{e.key, e.value}; }
    };
    struct KeyOf {
        static const TKey& Of(const Entry& e) { return e.key; }
    };
    struct ValueOf {
        static const TValue& Of(const Entry& e) { return e.value; }
    };
    using Enumerator = Walker<PairOf>;

    // A live, read-only window on the map's keys (or values); holds only a reference to the map.
    template <typename Projection, ExceptionResource SetError>
    class View {
    public:
        using Enumerator = Walker<Projection>;
        using Element = typename Enumerator::Element;
        using value_type = Element;

        explicit View(const MyDictionary& dictionary) : dictionary_(&dictionary) {}

        int32_t Count() const { return dictionary_->Count(); }
        bool IsReadOnly() const { return true; }
        bool IsSynchronized() const { return false; }
        bool Contains(const Element& item) const {
            if constexpr (std::is_same_v<Projection, KeyOf>) {
                return dictionary_->ContainsKey(item);
            } else {
                return dictionary_->ContainsValue(item);
            }
        }
        // The views cannot change the map: NotSupportedException with the view's resource name.
        [[noreturn]] void Add(const Element&) const { ThrowHelper::ThrowNotSupportedException(SetError); }
        [[noreturn]] void Clear() const { ThrowHelper::ThrowNotSupportedException(SetError); }
        [[noreturn]] bool Remove(const Element&) const { ThrowHelper::ThrowNotSupportedException(SetError); }

        // Copies the live elements in position order from index on; checks as MyDictionary::CopyTo.
        void CopyTo(std::span<Element> array, int32_t index) const {
            dictionary_->CheckCopyTarget(array.size(), index);
            for (int32_t i = 0; i < dictionary_->count; ++i) {
                const Entry& entry = dictionary_->entries[i];
                if (entry.hashCode >= 0) array[index++] = Projection::Of(entry);
            }
        }

        Enumerator GetEnumerator() const { return Enumerator(dictionary_); }
        EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
        std::default_sentinel_t end() const { return {}; }

    private:
        const MyDictionary* dictionary_;
    };
    using KeyCollection = View<KeyOf, ExceptionResource::NotSupported_KeyCollectionSet>;
    using ValueCollection = View<ValueOf, ExceptionResource::NotSupported_ValueCollectionSet>;

    // Arrays of 3 entries at once.
    MyDictionary() : MyDictionary(1) {}
    // A negative capacity raises ArgumentOutOfRangeException "capacity"; 0 makes no arrays until the
    // first insert.
    explicit MyDictionary(int32_t capacity, TComparer comparer = TComparer{}) : comparer_(std::move(comparer)) {
        if (capacity < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::capacity);
        if (capacity > 0) Initialize(capacity);
    }
    explicit MyDictionary(TComparer comparer) : MyDictionary(0, std::move(comparer)) {}
    // Every pair of the source, in its order, goes in with Add (a duplicate raises as Add does).
    template <typename C>
        requires std::ranges::input_range<const C> &&
                 requires(std::ranges::range_reference_t<const C> p) { p.Key; p.Value; }
    explicit MyDictionary(const C& dictionary, TComparer comparer = TComparer{})
        : MyDictionary(static_cast<int32_t>(SourceCount(dictionary)), std::move(comparer)) {
        for (const auto& pair : dictionary) Add(pair.Key, pair.Value);
    }

    const TComparer& Comparer() const { return comparer_; }
    int32_t Count() const { return count - freeCount; }
    KeyCollection Keys() const { return KeyCollection(*this); }
    ValueCollection Values() const { return ValueCollection(*this); }

    // Indexer get: an absent (or null) key raises KeyNotFoundException.
    const TValue& operator[](const TKey& key) const {
        int32_t i = FindEntry(key);
        if (i < 0) ThrowHelper::ThrowKeyNotFoundException();
        return entries[i].value;
    }
    // Indexer set: inserts or overwrites.
    void Set(const TKey& key, TValue value) { Insert(key, std::move(value), false, nullptr); }
    // A present key raises platform::Exception "已经有{0}键存在!, 添加失败!" with the key's text.
    void Add(const TKey& key, TValue value) { Insert(key, std::move(value), true, nullptr); }
    // True when the key was new; false when it was present, and then its value IS replaced.
    bool TryAdd(const TKey& key, TValue value) { return Insert(key, std::move(value), false, nullptr); }
    bool TryAdd(const TKey& key, TValue value, TValue& oldValue) {
        return Insert(key, std::move(value), false, &oldValue);
    }

    bool TryGetValue(const TKey& key, TValue& value) const {
        int32_t index;
        return TryGetValue(key, value, index);
    }
    // index receives the entry position, -1 when absent.
    bool TryGetValue(const TKey& key, TValue& value, int32_t& index) const {
        index = FindEntry(key);
        value = index >= 0 ? entries[index].value : TValue{};
        return index >= 0;
    }
    // The stored value in place, or null when absent; valid until the map next changes.
    const TValue* Find(const TKey& key) const {
        const int32_t i = FindEntry(key);
        return i >= 0 ? &entries[i].value : nullptr;
    }
    TValue GetValueOrDefault(const TKey& key) const {
        int32_t i = FindEntry(key);
        return i >= 0 ? entries[i].value : TValue{};
    }
    bool ContainsKey(const TKey& key) const { return FindEntry(key) >= 0; }
    bool ContainsValue(const TValue& value) const {
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].hashCode >= 0 && entries[i].value == value) return true;
        }
        return false;
    }

    bool Remove(const TKey& key) {
        TValue removed;
        return TryRemove(key, removed);
    }
    // A null key raises ArgumentNullException "key".
    bool TryRemove(const TKey& key, TValue& value) {
        if (IsNullValue(key)) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::key);
        if (!buckets.empty()) {
            int32_t hashCode = comparer_.GetHashCode(key) & 0x7FFFFFFF;
            int32_t bucket = hashCode % static_cast<int32_t>(buckets.size());
            int32_t last = -1;
            for (int32_t i = buckets[bucket]; i >= 0; last = i, i = entries[i].next) {
                Entry& entry = entries[i];
                if (entry.hashCode == hashCode && comparer_.Equals(entry.key, key)) {
                    if (last < 0) {
                        buckets[bucket] = entry.next;
                    } else {
                        entries[last].next = entry.next;
                    }
                    value = std::move(entry.value);
                    entry.hashCode = -1;
                    entry.next = freeList;
                    entry.key = TKey{};
                    entry.value = TValue{};
                    freeList = i;
                    ++freeCount;
                    ++version;
                    return true;
                }
            }
        }
        value = TValue{};
        return false;
    }

    // Only a map that has taken positions changes (and counts a change); the arrays keep their size.
    void Clear() {
        if (count <= 0) return;
        std::fill(buckets.begin(), buckets.end(), -1);
        std::fill(entries.begin(), entries.begin() + count, Entry{});
        freeList = -1;
        count = 0;
        freeCount = 0;
        ++version;
    }

    // Pair-collection members.
    void Add(const Pair& pair) { Add(pair.Key, pair.Value); }
    bool Contains(const Pair& pair) const {
        int32_t i = FindEntry(pair.Key);
        return i >= 0 && entries[i].value == pair.Value;
    }
    bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.Key); }

    // Checks in order: index in 0 .. array length (ArgumentOutOfRangeException "index"), room for Count
    // (ArgumentException "Arg_ArrayPlusOffTooSmall"); then the live pairs in position order.
    void CopyTo(std::span<Pair> array, int32_t index) const {
        CheckCopyTarget(array.size(), index);
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].hashCode >= 0) array[index++] = Pair{entries[i].key, entries[i].value};
        }
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // The lock object offered to callers; the map itself never takes it.
    std::recursive_mutex& SyncRoot() const { return _syncRoot.Get(); }

    // Framework-internal state, read by tests and diagnostics.
    int32_t Version() const { return version; }
    const std::vector<Entry>& Entries() const { return entries; }
    int32_t BucketCount() const { return static_cast<int32_t>(buckets.size()); }
    int32_t FreeList() const { return freeList; }

private:
    template <typename C>
    static int64_t SourceCount(const C& source) {
        if constexpr (requires { source.Count(); }) {
            return source.Count();
        } else if constexpr (std::ranges::sized_range<const C>) {
            return static_cast<int64_t>(std::ranges::size(source));
        } else {
            return 0;
        }
    }

    void Initialize(int32_t capacity) {
        int32_t size = HashHelpers::GetPrime(capacity);
        buckets.assign(static_cast<size_t>(size), -1);
        entries.assign(static_cast<size_t>(size), Entry{});
        freeList = -1;
    }

    int32_t FindEntry(const TKey& key) const {
        if (IsNullValue(key) || buckets.empty()) return -1;
        int32_t hashCode = comparer_.GetHashCode(key) & 0x7FFFFFFF;
        for (int32_t i = buckets[hashCode % static_cast<int32_t>(buckets.size())]; i >= 0; i = entries[i].next) {
            if (entries[i].hashCode == hashCode && comparer_.Equals(entries[i].key, key)) return i;
        }
        return -1;
    }

    bool Insert(const TKey& key, TValue value, bool add, TValue* oldValue) {
        if (IsNullValue(key)) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::key);
        if (buckets.empty()) Initialize(0);
        int32_t hashCode = comparer_.GetHashCode(key) & 0x7FFFFFFF;
        int32_t bucket = hashCode % static_cast<int32_t>(buckets.size());
        for (int32_t i = buckets[bucket]; i >= 0; i = entries[i].next) {
            if (entries[i].hashCode == hashCode && comparer_.Equals(entries[i].key, key)) {
                if (add) {
                    throw platform::Exception(fmt::format("已经有{0}键存在!, 添加失败!", detail::KeyText(key)));
                }
                if (oldValue) *oldValue = std::move(entries[i].value);
                entries[i].value = std::move(value);
                ++version;
                return false;
            }
        }
        // Copied before any position is taken, so a key copy that throws leaves the map unchanged.
        TKey storedKey(key);
        // The collision switch asks for a randomized comparer only for comparers that can offer one; none of
        // the comparers used here can (texts keep theirs), so a long chain changes nothing.
        int32_t index;
        if (freeCount > 0) {
            index = freeList;
            freeList = entries[index].next;
            --freeCount;
        } else {
            if (count == static_cast<int32_t>(entries.size())) {
                Resize(HashHelpers::ExpandPrime(count));
                bucket = hashCode % static_cast<int32_t>(buckets.size());
            }
            index = count;
            ++count;
        }
        Entry& entry = entries[index];
        entry.hashCode = hashCode;
        entry.next = buckets[bucket];
        entry.key = std::move(storedKey);
        entry.value = std::move(value);
        buckets[bucket] = index;
        ++version;
        if (oldValue) *oldValue = TValue{};
        return true;
    }

    // Entries keep their positions; chains are rebuilt in ascending position, so each lists its entries
    // from the highest position down. Free entries keep their `next`, so the free list survives.
    void Resize(int32_t newSize) {
        std::vector<int32_t> newBuckets(static_cast<size_t>(newSize), -1);
        std::vector<Entry> newEntries(static_cast<size_t>(newSize));
        std::move(entries.begin(), entries.begin() + count, newEntries.begin());
        for (int32_t i = 0; i < count; ++i) {
            if (newEntries[i].hashCode >= 0) {
                int32_t bucket = newEntries[i].hashCode % newSize;
                newEntries[i].next = newBuckets[bucket];
                newBuckets[bucket] = i;
            }
        }
        buckets.swap(newBuckets);
        entries.swap(newEntries);
    }

    void CheckCopyTarget(size_t length, int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) > length) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        }
        if (static_cast<int64_t>(length) - index < Count()) {
            ThrowHelper::ThrowArgumentException(ExceptionResource::Arg_ArrayPlusOffTooSmall);
        }
    }

    std::vector<int32_t> buckets;
    std::vector<Entry> entries;
    int32_t count = 0;
    int32_t version = 0;
    int32_t freeList = -1;
    int32_t freeCount = 0;
    TComparer comparer_;
    SyncRootHolder _syncRoot;
};

}  // namespace Net::System
