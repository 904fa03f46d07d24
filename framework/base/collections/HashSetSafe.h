#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/collections/CollectionSupport.h"
#include "framework/base/collections/HashHelpers.h"
#include "framework/base/collections/HashSetSafeBitHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

template <typename T, typename Comparer>
class HashSetSafe;

// The serialization form of a HashSetSafe: its version, comparer, bucket count ("Capacity") and, when
// the set has arrays, its elements in slot order. Restored in two steps: the set is constructed from it
// and rebuilt by OnDeserialization.
template <typename T, typename Comparer = EqualityComparer<T>>
struct HashSetSafeSerializationInfo {
    std::optional<int32_t> Version;
    std::optional<Comparer> ComparerValue;
    std::optional<int32_t> Capacity;
    std::optional<std::vector<T>> Elements;
};

// Outcome of CheckUniqueAndUnfoundElements: distinct members of the set met in the other sequence, and
// elements of it that the set lacks.
struct ElementCount {
    int32_t uniqueCount = 0;
    int32_t unfoundCount = 0;
};

// The framework's hash set: distinct elements (as `Comparer` sees them, `Equals` and a 32-bit
// `GetHashCode`) in a chained table of prime size with a slot array and a free list, with the full set
// algebra. Only Add and Remove take the set's lock, so only they may run at the same time as each other;
// every other member (the set operations, Clear, TrimExcess, the enumerator) needs the set to itself.
// The set operations that remove do so through the locked Remove, one call per element.
//
// "Other" sequences: any range. One with a size counts as a collection (IntersectWith with an empty one
// clears the set); another HashSetSafe of the same type with an equal comparer takes the faster paths.
// A comparer type with operator== is compared by it; one without is stateless and always equal.
template <typename T, typename Comparer = EqualityComparer<T>>
class HashSetSafe {
public:
    using value_type = T;
    using SerializationInfo = HashSetSafeSerializationInfo<T, Comparer>;

    static constexpr int32_t Lower31BitMask = 0x7FFFFFFF;
    static constexpr int32_t StackAllocThreshold = 100;
    static constexpr int32_t ShrinkThreshold = 3;

    struct Slot {
        int32_t hashCode = 0;  // the element's hash (>= 0) for a used slot, -1 for a free one
        int32_t next = 0;      // next slot in the chain, or next free slot; -1 ends either list
        T value{};
    };

    // Walks the slots in position order, skipping free ones; reads the set's live end at every step and
    // checks no change, so elements added at or past the walk's position are met. A plain value.
    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(const HashSetSafe* set) : set(set) {}

        bool MoveNext() {
            const int32_t end = set->m_lastIndex;
            while (index < end) {
                const Slot& slot = set->m_slots[static_cast<size_t>(index)];
                if (slot.hashCode >= 0) {
                    current = slot.value;
                    ++index;
                    return true;
                }
                ++index;
            }
            index = end + 1;
            current = T{};
            return false;
        }
        // The element last met; T{} before the walk and after its end.
        const T& Current() const { return current; }
        // As the untyped interface reads it: before the walk or after its end, the invalid-operation error.
        const T& UntypedCurrent() const {
            if (index == 0 || index == set->m_lastIndex + 1) throw platform::InvalidOperationException();
            return current;
        }
        void Reset() {
            index = 0;
            current = T{};
        }
        void Dispose() {}

    private:
        const HashSetSafe* set = nullptr;
        int32_t index = 0;
        T current{};
    };

    // --- construction ---

    HashSetSafe() : HashSetSafe(Comparer{}) {}
    explicit HashSetSafe(Comparer comparer) : m_comparer(std::move(comparer)) {}
    explicit HashSetSafe(int32_t capacity) : HashSetSafe(capacity, Comparer{}) {}
    HashSetSafe(int32_t capacity, Comparer comparer) : HashSetSafe(std::move(comparer)) {
        if (capacity < 0) throw platform::ArgumentOutOfRangeException("capacity");
        if (capacity > 0) Initialize(capacity);
    }
    // From a sequence: an equal-comparer HashSetSafe is copied slot for slot (compacted when sparse); any
    // other sequence is added in order and the arrays trimmed when more than three times too large.
    template <std::ranges::input_range Range>
    requires(!std::is_integral_v<std::remove_cvref_t<Range>>) explicit HashSetSafe(
        const Range& collection, Comparer comparer = Comparer{})
        : HashSetSafe(std::move(comparer)) {
        if constexpr (std::is_same_v<std::remove_cvref_t<Range>, HashSetSafe>) {
            if (AreEqualityComparersEqual(*this, collection)) {
                CopyFrom(collection);
                return;
            }
        }
        if constexpr (std::ranges::sized_range<const Range>) {
            Initialize(static_cast<int32_t>(std::ranges::size(collection)));
        } else {
            Initialize(0);
        }
        UnionWith(collection);
        if (m_count > 0 && static_cast<int32_t>(m_slots.size()) / m_count > ShrinkThreshold) TrimExcess();
    }
    HashSetSafe(std::initializer_list<T> items, Comparer comparer = Comparer{})
        : HashSetSafe(std::span<const T>(items.begin(), items.size()), std::move(comparer)) {}
    // The serialization constructor: keeps `info` until OnDeserialization.
    explicit HashSetSafe(std::shared_ptr<const SerializationInfo> info) : m_siInfo(std::move(info)) {}

    // A copy is the copying constructor's: same elements, a lock of its own, version 0.
    HashSetSafe(const HashSetSafe& other) : m_comparer(other.m_comparer) { CopyFrom(other); }
    HashSetSafe(HashSetSafe&& other) noexcept { Swap(other); }
    HashSetSafe& operator=(HashSetSafe other) noexcept {
        Swap(other);
        return *this;
    }

    // --- locked members ---

    // True when the element was not there and is added. Holds the lock.
    bool Add(const T& item) {
        std::lock_guard lock(syncRoot);
        return AddIfNotPresent(item);
    }

    // True when the element was there and is removed. Holds the lock.
    bool Remove(const T& item) {
        std::lock_guard lock(syncRoot);
        if (m_buckets.empty()) return false;
        const int32_t hashCode = InternalGetHashCode(item);
        const int32_t bucket = hashCode % static_cast<int32_t>(m_buckets.size());
        int32_t last = -1;
        for (int32_t i = m_buckets[static_cast<size_t>(bucket)] - 1; i >= 0; last = i, i = SlotAt(i).next) {
            Slot& slot = SlotAt(i);
            if (slot.hashCode != hashCode || !m_comparer.Equals(slot.value, item)) continue;
            if (last < 0) {
                m_buckets[static_cast<size_t>(bucket)] = slot.next + 1;
            } else {
                SlotAt(last).next = slot.next;
            }
            slot.hashCode = -1;
            slot.value = T{};
            slot.next = m_freeList;
            --m_count;
            ++m_version;
            if (m_count == 0) {
                m_lastIndex = 0;
                m_freeList = -1;
            } else {
                m_freeList = i;
            }
            return true;
        }
        return false;
    }

    // --- unlocked members ---

    // The collection-interface Add: as Add, without the lock and without a result.
    void CollectionAdd(const T& item) { AddIfNotPresent(item); }

    bool Contains(const T& item) const { return InternalIndexOf(item) >= 0; }

    bool TryGetValue(const T& equalValue, T& actualValue) const {
        const int32_t index = InternalIndexOf(equalValue);
        if (index >= 0) {
            actualValue = SlotAt(index).value;
            return true;
        }
        actualValue = T{};
        return false;
    }

    // Empties the set; the arrays keep their length. Raises the version even when already empty.
    void Clear() {
        if (m_lastIndex > 0) {
            std::fill(m_slots.begin(), m_slots.begin() + m_lastIndex, Slot{});
            std::fill(m_buckets.begin(), m_buckets.end(), 0);
            m_lastIndex = 0;
            m_count = 0;
            m_freeList = -1;
        }
        ++m_version;
    }

    int32_t Count() const { return m_count; }
    size_t size() const { return static_cast<size_t>(m_count); }
    bool IsReadOnly() const { return false; }
    const Comparer& GetComparer() const { return m_comparer; }

    // Diagnostics of the table: bucket (and slot) count, 0 without arrays; the end of the used slots;
    // the change counter.
    int32_t BucketCount() const { return static_cast<int32_t>(m_buckets.size()); }
    int32_t LastIndex() const { return m_lastIndex; }
    int32_t Version() const { return m_version; }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    void CopyTo(std::span<T> array) const { CopyTo(array, 0, m_count); }
    void CopyTo(std::span<T> array, int32_t arrayIndex) const { CopyTo(array, arrayIndex, m_count); }
    // The first `count` elements in slot order into array[arrayIndex ...].
    void CopyTo(std::span<T> array, int32_t arrayIndex, int32_t count) const {
        if (arrayIndex < 0) throw platform::ArgumentOutOfRangeException("arrayIndex", "");
        if (count < 0) throw platform::ArgumentOutOfRangeException("count", "");
        const auto length = static_cast<int64_t>(array.size());
        if (arrayIndex > length || count > length - arrayIndex) throw platform::ArgumentException("");
        int32_t copied = 0;
        for (int32_t i = 0; i < m_lastIndex && copied < count; ++i) {
            if (SlotAt(i).hashCode >= 0) array[static_cast<size_t>(arrayIndex + copied++)] = SlotAt(i).value;
        }
    }
    std::vector<T> ToArray() const {
        std::vector<T> array(static_cast<size_t>(m_count));
        CopyTo(array);
        return array;
    }

    // Removes (through Remove) every element `match` accepts; the number removed. An empty predicate is
    // the argument-null error "match".
    int32_t RemoveWhere(const std::function<bool(const T&)>& match) {
        if (!match) throw platform::ArgumentNullException("match");
        int32_t removed = 0;
        for (int32_t i = 0; i < m_lastIndex; ++i) {
            if (SlotAt(i).hashCode < 0) continue;
            const T value = SlotAt(i).value;
            if (match(value) && Remove(value)) ++removed;
        }
        return removed;
    }

    // Shrinks the arrays to the prime size for the count, packing the elements to the front in slot
    // order; an empty set drops its arrays (and raises the version).
    void TrimExcess() {
        if (m_count == 0) {
            m_buckets = {};
            m_slots = {};
            ++m_version;
            return;
        }
        const int32_t newSize = HashHelpers::GetPrime(m_count);
        std::vector<Slot> newSlots(static_cast<size_t>(newSize));
        std::vector<int32_t> newBuckets(static_cast<size_t>(newSize));
        int32_t newIndex = 0;
        for (int32_t i = 0; i < m_lastIndex; ++i) {
            const Slot& slot = SlotAt(i);
            if (slot.hashCode < 0) continue;
            const int32_t bucket = slot.hashCode % newSize;
            newSlots[static_cast<size_t>(newIndex)] = {
                slot.hashCode, newBuckets[static_cast<size_t>(bucket)] - 1, slot.value};
            newBuckets[static_cast<size_t>(bucket)] = newIndex + 1;
            ++newIndex;
        }
        m_slots = std::move(newSlots);
        m_buckets = std::move(newBuckets);
        m_lastIndex = newIndex;
        m_freeList = -1;
    }

    // --- set algebra (HashSetSafeAlgebra.h) ---

    template <std::ranges::input_range Other>
    void UnionWith(const Other& other);
    template <std::ranges::input_range Other>
    void IntersectWith(const Other& other);
    template <std::ranges::input_range Other>
    void ExceptWith(const Other& other);
    template <std::ranges::input_range Other>
    void SymmetricExceptWith(const Other& other);
    template <std::ranges::input_range Other>
    bool IsSubsetOf(const Other& other) const;
    template <std::ranges::input_range Other>
    bool IsProperSubsetOf(const Other& other) const;
    template <std::ranges::input_range Other>
    bool IsSupersetOf(const Other& other) const;
    template <std::ranges::input_range Other>
    bool IsProperSupersetOf(const Other& other) const;
    template <std::ranges::input_range Other>
    bool Overlaps(const Other& other) const;
    template <std::ranges::input_range Other>
    bool SetEquals(const Other& other) const;

    // Both null: true; one null: false. Equal comparers: same count and set1 holds every element of
    // set2. Otherwise every element of set2 is matched by `comparer` against some element of set1.
    static bool HashSetEquals(const HashSetSafe* set1, const HashSetSafe* set2, const Comparer& comparer);

    // --- serialization ---

    // Writes the serialization form; a null `info` is the argument-null error "info".
    void GetObjectData(SerializationInfo* info) const;
    // Rebuilds a set made by the serialization constructor; nothing for any other set.
    void OnDeserialization();

private:
    template <typename, typename>
    friend class HashSetSafe;

    Slot& SlotAt(int32_t i) { return m_slots[static_cast<size_t>(i)]; }
    const Slot& SlotAt(int32_t i) const { return m_slots[static_cast<size_t>(i)]; }

    void Swap(HashSetSafe& other) noexcept {
        std::swap(m_buckets, other.m_buckets);
        std::swap(m_slots, other.m_slots);
        std::swap(m_count, other.m_count);
        std::swap(m_lastIndex, other.m_lastIndex);
        std::swap(m_freeList, other.m_freeList);
        std::swap(m_comparer, other.m_comparer);
        std::swap(m_version, other.m_version);
        std::swap(m_siInfo, other.m_siInfo);
    }

    void Initialize(int32_t capacity) {
        const int32_t size = HashHelpers::GetPrime(capacity);
        m_buckets.assign(static_cast<size_t>(size), 0);
        m_slots.assign(static_cast<size_t>(size), Slot{});
    }

    void IncreaseCapacity() {
        const int32_t newSize = HashHelpers::ExpandPrime(m_count);
        if (newSize <= m_count) throw platform::ArgumentException();
        SetCapacity(newSize);
    }

    // Only called with every slot in use, so every hash is >= 0.
    void SetCapacity(int32_t newSize) {
        std::vector<Slot> newSlots(static_cast<size_t>(newSize));
        std::copy(m_slots.begin(), m_slots.begin() + m_lastIndex, newSlots.begin());
        std::vector<int32_t> newBuckets(static_cast<size_t>(newSize));
        for (int32_t i = 0; i < m_lastIndex; ++i) {
            Slot& slot = newSlots[static_cast<size_t>(i)];
            const int32_t bucket = slot.hashCode % newSize;
            slot.next = newBuckets[static_cast<size_t>(bucket)] - 1;
            newBuckets[static_cast<size_t>(bucket)] = i + 1;
        }
        m_slots = std::move(newSlots);
        m_buckets = std::move(newBuckets);
    }

    bool AddIfNotPresent(const T& value) {
        int32_t location;
        return AddOrGetLocation(value, location);
    }

    // Adds when absent; `location` is the slot of the new or the matching element.
    bool AddOrGetLocation(const T& value, int32_t& location) {
        if (m_buckets.empty()) Initialize(0);
        const int32_t hashCode = InternalGetHashCode(value);
        int32_t bucket = hashCode % static_cast<int32_t>(m_buckets.size());
        for (int32_t i = m_buckets[static_cast<size_t>(bucket)] - 1; i >= 0; i = SlotAt(i).next) {
            if (SlotAt(i).hashCode == hashCode && m_comparer.Equals(SlotAt(i).value, value)) {
                location = i;
                return false;
            }
        }
        int32_t index;
        if (m_freeList >= 0) {
            index = m_freeList;
            m_freeList = SlotAt(index).next;
        } else {
            if (m_lastIndex == static_cast<int32_t>(m_slots.size())) {
                IncreaseCapacity();
                bucket = hashCode % static_cast<int32_t>(m_buckets.size());
            }
            index = m_lastIndex;
            ++m_lastIndex;
        }
        SlotAt(index) = {hashCode, m_buckets[static_cast<size_t>(bucket)] - 1, value};
        m_buckets[static_cast<size_t>(bucket)] = index + 1;
        ++m_count;
        ++m_version;
        location = index;
        return true;
    }

    // Places a known element at `index` and links it at the head of its bucket (copying constructor).
    void AddValue(int32_t index, int32_t hashCode, const T& value) {
        const int32_t bucket = hashCode % static_cast<int32_t>(m_buckets.size());
        SlotAt(index) = {hashCode, m_buckets[static_cast<size_t>(bucket)] - 1, value};
        m_buckets[static_cast<size_t>(bucket)] = index + 1;
    }

    int32_t InternalIndexOf(const T& item) const {
        if (m_buckets.empty()) return -1;
        const int32_t hashCode = InternalGetHashCode(item);
        const int32_t bucket = hashCode % static_cast<int32_t>(m_buckets.size());
        for (int32_t i = m_buckets[static_cast<size_t>(bucket)] - 1; i >= 0; i = SlotAt(i).next) {
            if (SlotAt(i).hashCode == hashCode && m_comparer.Equals(SlotAt(i).value, item)) return i;
        }
        return -1;
    }

    int32_t InternalGetHashCode(const T& item) const {
        if (IsNullValue(item)) return 0;
        return m_comparer.GetHashCode(item) & Lower31BitMask;
    }

    void CopyFrom(const HashSetSafe& source) {
        const int32_t count = source.m_count;
        if (count == 0) return;
        const auto capacity = static_cast<int32_t>(source.m_buckets.size());
        if (HashHelpers::ExpandPrime(count + 1) >= capacity) {
            m_buckets = source.m_buckets;
            m_slots = source.m_slots;
            m_lastIndex = source.m_lastIndex;
            m_freeList = source.m_freeList;
        } else {
            Initialize(count);
            int32_t index = 0;
            for (int32_t i = 0; i < source.m_lastIndex; ++i) {
                const Slot& slot = source.SlotAt(i);
                if (slot.hashCode < 0) continue;
                AddValue(index, slot.hashCode, slot.value);
                ++index;
            }
            m_lastIndex = index;
        }
        m_count = count;
    }

    template <typename Other>
    static constexpr bool IsSameSet = std::is_same_v<std::remove_cvref_t<Other>, HashSetSafe>;

    static bool AreEqualityComparersEqual(const HashSetSafe& set1, const HashSetSafe& set2) {
        if constexpr (requires(const Comparer& a, const Comparer& b) { a == b; }) {
            return set1.m_comparer == set2.m_comparer;
        } else {
            return true;
        }
    }

    template <typename Other>
    bool ContainsAllElements(const Other& other) const;
    bool IsSubsetOfHashSetWithSameEC(const HashSetSafe& other) const;
    void IntersectWithHashSetWithSameEC(const HashSetSafe& other);
    template <typename Other>
    void IntersectWithEnumerable(const Other& other);
    void SymmetricExceptWithUniqueHashSet(const HashSetSafe& other);
    template <typename Other>
    void SymmetricExceptWithEnumerable(const Other& other);
    template <typename Other>
    ElementCount CheckUniqueAndUnfoundElements(const Other& other, bool returnIfUnfound) const;

    std::vector<int32_t> m_buckets;  // empty: no arrays
    std::vector<Slot> m_slots;
    int32_t m_count = 0;
    int32_t m_lastIndex = 0;
    int32_t m_freeList = -1;
    Comparer m_comparer{};
    int32_t m_version = 0;
    // Held by Add and Remove only; re-entrant, as the platform monitor is: a comparer or a caller holding
    // it may call them again on the same thread.
    std::recursive_mutex syncRoot;
    std::shared_ptr<const SerializationInfo> m_siInfo;
};

}  // namespace Net::System

#include "framework/base/collections/HashSetSafeAlgebra.h"
