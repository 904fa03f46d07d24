/*
 * Combines or compares a hash set with another range in place, choosing the cheapest route that
 * gives a correct answer. When the other operand is the same set type and both comparers agree,
 * element counts and direct lookups settle the matter. Otherwise the range may hold duplicates
 * under this set's comparer, so matches are marked by slot position in a BitHelper and counted or
 * removed afterwards. The serialization pair saves capacity, comparer, version and elements, then
 * rebuilds the table by adding the elements again.
 */
#pragma once

// Set algebra, comparison and serialization of HashSetSafe; included by HashSetSafe.h only.

#include "framework/base/collections/HashSetSafe.h"

namespace Net::System {

template <typename T, typename C>
template <std::ranges::input_range Other>
void HashSetSafe<T, C>::UnionWith(const Other& other) {
    // Duplicates in the range need no handling here, since an element already present is not added
    // again.
    for (const auto& item : other) AddIfNotPresent(item);
}

template <typename T, typename C>
template <std::ranges::input_range Other>
void HashSetSafe<T, C>::IntersectWith(const Other& other) {
    if (m_count == 0) return;
    // Only a range that knows its size can be tested for emptiness without consuming it; an
    // unsized one goes straight to the marking route.
    if constexpr (std::ranges::sized_range<const Other>) {
        if (std::ranges::size(other) == 0) {
            Clear();
            return;
        }
        if constexpr (IsSameSet<Other>) {
            // Equal comparers are required because the fast route asks the other set, with its own
            // comparer, whether it holds our elements.
            if (AreEqualityComparersEqual(*this, other)) {
                IntersectWithHashSetWithSameEC(other);
                return;
            }
        }
    }
    IntersectWithEnumerable(other);
}

template <typename T, typename C>
template <std::ranges::input_range Other>
void HashSetSafe<T, C>::ExceptWith(const Other& other) {
    if (m_count == 0) return;
    if constexpr (IsSameSet<Other>) {
        // Subtracting a set from itself leaves nothing; clearing also avoids removing elements
        // from the very set the loop below would be walking.
        if (&other == this) {
            Clear();
            return;
        }
    }
    for (const auto& item : other) Remove(item);
}

template <typename T, typename C>
template <std::ranges::input_range Other>
void HashSetSafe<T, C>::SymmetricExceptWith(const Other& other) {
    // With nothing to cancel out, the symmetric difference is just the distinct elements of the
    // range.
    if (m_count == 0) {
        UnionWith(other);
        return;
    }
    if constexpr (IsSameSet<Other>) {
        if (&other == this) {
            Clear();
            return;
        }
        // A set under the same comparer has no repeats, so each element can be toggled directly.
        // Any other range needs the marking route, which copes with duplicates.
        if (AreEqualityComparersEqual(*this, other)) {
            SymmetricExceptWithUniqueHashSet(other);
            return;
        }
    }
    SymmetricExceptWithEnumerable(other);
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::IsSubsetOf(const Other& other) const {
    if (m_count == 0) return true;
    if constexpr (IsSameSet<Other>) {
        if (AreEqualityComparersEqual(*this, other)) {
            // Both sets count distinct elements by the same rule, so a larger set cannot fit into
            // a smaller one.
            if (m_count > other.m_count) return false;
            return IsSubsetOfHashSetWithSameEC(other);
        }
    }
    // The whole range is scanned, as unfound elements do not spoil a subset. For {1, 2} against 2,
    // 2, 1, 3 the unique count is 2, equal to m_count, so the answer is true.
    const ElementCount result = CheckUniqueAndUnfoundElements(other, false);
    return result.uniqueCount == m_count && result.unfoundCount >= 0;
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::IsProperSubsetOf(const Other& other) const {
    if constexpr (std::ranges::sized_range<const Other>) {
        // The empty set is a proper subset of anything non-empty. An unsized range gets the same
        // answer below, where an empty set reports one unfound element if the range yields any.
        if (m_count == 0) return std::ranges::size(other) > 0;
        if constexpr (IsSameSet<Other>) {
            if (AreEqualityComparersEqual(*this, other)) {
                if (m_count >= other.m_count) return false;
                return IsSubsetOfHashSetWithSameEC(other);
            }
        }
    }
    const ElementCount result = CheckUniqueAndUnfoundElements(other, false);
    // At least one element outside this set makes the subset proper: {1, 2} against 1, 2, 2 gives
    // unfoundCount 0 and false, while adding a 3 gives true.
    return result.uniqueCount == m_count && result.unfoundCount > 0;
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::IsSupersetOf(const Other& other) const {
    if constexpr (std::ranges::sized_range<const Other>) {
        if (std::ranges::size(other) == 0) return true;
        if constexpr (IsSameSet<Other>) {
            // The count shortcut holds only for equal comparers. Under a different one, several
            // elements of the larger set may count as a single element here, so containment must
            // be checked one by one.
            if (AreEqualityComparersEqual(*this, other) && other.m_count > m_count) return false;
        }
    }
    return ContainsAllElements(other);
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::IsProperSupersetOf(const Other& other) const {
    if (m_count == 0) return false;
    if constexpr (std::ranges::sized_range<const Other>) {
        if (std::ranges::size(other) == 0) return true;
        if constexpr (IsSameSet<Other>) {
            if (AreEqualityComparersEqual(*this, other)) {
                if (other.m_count >= m_count) return false;
                return ContainsAllElements(other);
            }
        }
    }
    // Stopping at the first unfound element is enough, since that alone makes the answer false.
    // {1, 2, 3} against 1, 1, 2 gives 2 unique and 0 unfound, and 2 < 3 makes it proper.
    const ElementCount result = CheckUniqueAndUnfoundElements(other, true);
    return result.uniqueCount < m_count && result.unfoundCount == 0;
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::Overlaps(const Other& other) const {
    if (m_count == 0) return false;
    for (const auto& item : other) {
        if (Contains(item)) return true;
    }
    return false;
}

template <typename T, typename C>
template <std::ranges::input_range Other>
bool HashSetSafe<T, C>::SetEquals(const Other& other) const {
    if constexpr (IsSameSet<Other>) {
        if (AreEqualityComparersEqual(*this, other)) {
            // With equal counts and no duplicates, containment in one direction already proves
            // equality.
            if (m_count != other.m_count) return false;
            return ContainsAllElements(other);
        }
    }
    if constexpr (std::ranges::sized_range<const Other>) {
        if (m_count == 0 && std::ranges::size(other) > 0) return false;
    }
    // Repeats in the range do not matter: {1, 2} against 2, 1, 1 still gives 2 unique and 0
    // unfound, hence true.
    const ElementCount result = CheckUniqueAndUnfoundElements(other, true);
    return result.uniqueCount == m_count && result.unfoundCount == 0;
}

template <typename T, typename C>
bool HashSetSafe<T, C>::HashSetEquals(const HashSetSafe* set1, const HashSetSafe* set2, const C& comparer) {
    // Two null pointers are equal; a null and a set, even an empty one, are not.
    if (set1 == nullptr) return set2 == nullptr;
    if (set2 == nullptr) return false;
    if (AreEqualityComparersEqual(*set1, *set2)) {
        if (set1->m_count != set2->m_count) return false;
        for (const auto& item : *set2) {
            if (!set1->Contains(item)) return false;
        }
        return true;
    }
    for (const auto& set2Item : *set2) {
        bool found = false;
        for (const auto& set1Item : *set1) {
            if (comparer.Equals(set2Item, set1Item)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

template <typename T, typename C>
void HashSetSafe<T, C>::GetObjectData(SerializationInfo* info) const {
    if (info == nullptr) throw platform::ArgumentNullException("info");
    info->Version = m_version;
    info->ComparerValue = m_comparer;
    // This is the bucket count rather than the number of elements, so the rebuilt table gets the
    // same size.
    info->Capacity = static_cast<int32_t>(m_buckets.size());
    // No buckets means capacity 0, for which the reader expects no elements. A set with buckets
    // but no elements still writes an empty array, because the reader rejects a non-zero capacity
    // without one.
    if (m_buckets.empty()) {
        info->Elements.reset();
    } else {
        info->Elements = ToArray();
    }
}

template <typename T, typename C>
void HashSetSafe<T, C>::OnDeserialization() {
    // Nothing is pending, either because the set was not made from serialized data or because an
    // earlier call finished the work.
    if (m_siInfo == nullptr) return;
    const SerializationInfo& info = *m_siInfo;
    if (!info.Capacity || !info.Version || !info.ComparerValue) throw platform::SerializationException();
    const int32_t capacity = *info.Capacity;
    // A form that says "negative size" is damaged; refuse it rather than size an array by it.
    if (capacity < 0) throw platform::SerializationException();
    // The comparer must be in place before elements are added, since their placement and duplicate
    // checks depend on it.
    m_comparer = *info.ComparerValue;
    m_freeList = -1;
    if (capacity != 0) {
        if (!info.Elements) throw platform::SerializationException();
        m_buckets.assign(static_cast<size_t>(capacity), 0);
        m_slots.assign(static_cast<size_t>(capacity), Slot{});
        for (const T& item : *info.Elements) AddIfNotPresent(item);
    } else {
        m_buckets = {};
        m_slots = {};
    }
    // Set after the adds, so the saved version stands whatever they did to the counter.
    m_version = *info.Version;
    // Released last because info refers to the object it holds; this also turns a repeated call
    // into a no-op.
    m_siInfo.reset();
}

template <typename T, typename C>
template <typename Other>
bool HashSetSafe<T, C>::ContainsAllElements(const Other& other) const {
    for (const auto& item : other) {
        if (!Contains(item)) return false;
    }
    return true;
}

template <typename T, typename C>
bool HashSetSafe<T, C>::IsSubsetOfHashSetWithSameEC(const HashSetSafe& other) const {
    // Lookups go through the other set's comparer, so the result is meaningful only when both
    // comparers agree.
    for (const auto& item : *this) {
        if (!other.Contains(item)) return false;
    }
    return true;
}

template <typename T, typename C>
void HashSetSafe<T, C>::IntersectWithHashSetWithSameEC(const HashSetSafe& other) {
    for (int32_t i = 0; i < m_lastIndex; ++i) {
        // A negative hash code marks a free slot, whose value is no element of the set.
        if (SlotAt(i).hashCode < 0) continue;
        // Copied so that the argument does not refer into the slot that Remove is about to free.
        const T item = SlotAt(i).value;
        if (!other.Contains(item)) Remove(item);
    }
}

template <typename T, typename C>
template <typename Other>
void HashSetSafe<T, C>::IntersectWithEnumerable(const Other& other) {
    const int32_t originalLastIndex = m_lastIndex;
    // One bit per slot in use, 32 to a word: 32 slots need 1 word, 33 need 2. Small sets use the
    // stack block and avoid an allocation.
    const int32_t intArrayLength = BitHelper::ToIntArrayLength(originalLastIndex);
    int32_t scratch[StackAllocThreshold] = {};
    std::optional<BitHelper> marks;
    if (intArrayLength <= StackAllocThreshold) {
        marks.emplace(scratch, intArrayLength);
    } else {
        marks.emplace(std::vector<int32_t>(), intArrayLength);
    }
    for (const auto& item : other) {
        const int32_t index = InternalIndexOf(item);
        if (index >= 0) marks->MarkBit(index);
    }
    // Removal waits until the range is fully read, as only then is it known which slots stayed
    // unmatched.
    for (int32_t i = 0; i < originalLastIndex; ++i) {
        if (SlotAt(i).hashCode >= 0 && !marks->IsMarked(i)) Remove(T(SlotAt(i).value));
    }
}

template <typename T, typename C>
void HashSetSafe<T, C>::SymmetricExceptWithUniqueHashSet(const HashSetSafe& other) {
    for (const auto& item : other) {
        // Toggles membership, so a repeated element would undo itself: 4, 4 would add 4 and then
        // remove it. Hence the need for a duplicate-free operand.
        if (!Remove(item)) AddIfNotPresent(item);
    }
}

template <typename T, typename C>
template <typename Other>
void HashSetSafe<T, C>::SymmetricExceptWithEnumerable(const Other& other) {
    const int32_t originalLastIndex = m_lastIndex;
    const int32_t intArrayLength = BitHelper::ToIntArrayLength(originalLastIndex);
    int32_t scratch[StackAllocThreshold] = {};
    // Two mark arrays share the scratch block, so each may use only half of it.
    constexpr int32_t half = StackAllocThreshold / 2;
    std::optional<BitHelper> itemsToRemove;
    std::optional<BitHelper> itemsAddedFromOther;
    if (intArrayLength <= half) {
        itemsToRemove.emplace(scratch, intArrayLength);
        itemsAddedFromOther.emplace(scratch + half, intArrayLength);
    } else {
        itemsToRemove.emplace(std::vector<int32_t>(), intArrayLength);
        itemsAddedFromOther.emplace(std::vector<int32_t>(), intArrayLength);
    }
    for (const auto& item : other) {
        int32_t location = 0;
        if (AddOrGetLocation(item, location)) {
            itemsAddedFromOther->MarkBit(location);
        } else if (location < originalLastIndex && !itemsAddedFromOther->IsMarked(location)) {
            itemsToRemove->MarkBit(location);
        }
    }
    for (int32_t i = 0; i < originalLastIndex; ++i) {
        if (itemsToRemove->IsMarked(i)) Remove(T(SlotAt(i).value));
    }
}

template <typename T, typename C>
template <typename Other>
ElementCount HashSetSafe<T, C>::CheckUniqueAndUnfoundElements(const Other& other,
                                                              bool returnIfUnfound) const {
    ElementCount result;
    // No element can match, so one look at the range tells whether it is empty, which is all the
    // callers need.
    if (m_count == 0) {
        for ([[maybe_unused]] const auto& item : other) {
            result.unfoundCount = 1;
            break;
        }
        return result;
    }
    const int32_t intArrayLength = BitHelper::ToIntArrayLength(m_lastIndex);
    int32_t scratch[StackAllocThreshold] = {};
    std::optional<BitHelper> marks;
    if (intArrayLength <= StackAllocThreshold) {
        marks.emplace(scratch, intArrayLength);
    } else {
        marks.emplace(std::vector<int32_t>(), intArrayLength);
    }
    for (const auto& item : other) {
        const int32_t index = InternalIndexOf(item);
        if (index >= 0) {
            // The mark makes repeated matches count once, so uniqueCount never exceeds m_count.
            if (!marks->IsMarked(index)) {
                marks->MarkBit(index);
                ++result.uniqueCount;
            }
        } else {
            // Repeats are counted again here, so this is no distinct count; callers only compare
            // it with zero. After an early exit uniqueCount is partial too, which suits callers
            // that require no unfound element.
            ++result.unfoundCount;
            if (returnIfUnfound) break;
        }
    }
    return result;
}

}  // namespace Net::System
