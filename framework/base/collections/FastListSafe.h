#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "framework/base/collections/FastList.h"

namespace Net::System {

// FastList<T> whose changing operations and bulk reads run under the list's re-entrant lock SyncRoot().
// The locking is bound to the static type: only calls made through a FastListSafe<T> take the lock. The
// same object used through a FastList<T> reference runs the unlocked base operations. Unlocked members
// (indexer, Count, Items, searches, the enumerator) give no guarantee beyond Count itself, which any
// thread may read. The scheduler's event list is one: any thread adds, the event thread steps and removes.
template <typename T>
class FastListSafe : public FastList<T> {
    using Base = FastList<T>;
    using Lock = std::lock_guard<std::recursive_mutex>;

public:
    FastListSafe() = default;

    void Add(T item) {
        Lock lock(this->SyncRoot());
        Base::Add(std::move(item));
    }
    void Add(T item, int32_t& index) {
        Lock lock(this->SyncRoot());
        Base::Add(std::move(item), index);
    }
    template <typename C>
        requires detail::SequenceOf<C, T>
    void AddRange(const C& collection) {
        Lock lock(this->SyncRoot());
        Base::AddRange(collection);
    }
    void Insert(int32_t index, T item) {
        Lock lock(this->SyncRoot());
        Base::Insert(index, std::move(item));
    }
    template <typename C>
        requires detail::SequenceOf<C, T>
    void InsertRange(int32_t index, const C& collection) {
        Lock lock(this->SyncRoot());
        Base::InsertRange(index, collection);
    }

    bool Remove(const T& item) {
        Lock lock(this->SyncRoot());
        return Base::Remove(item);
    }
    void RemoveAt(int32_t index) {
        Lock lock(this->SyncRoot());
        Base::RemoveAt(index);
    }
    int32_t RemoveAll(const Predicate<T>& match) {
        Lock lock(this->SyncRoot());
        return Base::RemoveAll(match);
    }
    void RemoveRange(int32_t index, int32_t count) {
        Lock lock(this->SyncRoot());
        Base::RemoveRange(index, count);
    }
    std::vector<T> GetRemoveRange(int32_t index, int32_t count) {
        Lock lock(this->SyncRoot());
        return Base::GetRemoveRange(index, count);
    }
    void Clear() {
        Lock lock(this->SyncRoot());
        Base::Clear();
    }

    std::vector<T> GetRange(int32_t index, int32_t count) const {
        Lock lock(this->SyncRoot());
        return Base::GetRange(index, count);
    }
    std::vector<T> ToArray() const {
        Lock lock(this->SyncRoot());
        return Base::ToArray();
    }
    void CopyTo(std::span<T> array) const { CopyTo(array, 0); }
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
        Lock lock(this->SyncRoot());
        Base::CopyTo(array, arrayIndex);
    }
    void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
        Lock lock(this->SyncRoot());
        Base::CopyTo(index, array, arrayIndex, count);
    }

    // The whole walk, every call of the action included, runs under the lock; the action may call the
    // list's locked members again on the same thread.
    void ForEach(const Action<T>& action) {
        Lock lock(this->SyncRoot());
        Base::ForEach(action);
    }

    using Base::BinarySearch;
    int32_t BinarySearch(int32_t index, int32_t count, const T& item, const IComparer<T>* comparer) const {
        Lock lock(this->SyncRoot());
        return Base::BinarySearch(index, count, item, comparer);
    }

    void Reverse() {
        Lock lock(this->SyncRoot());
        Base::Reverse();
    }
    void Reverse(int32_t index, int32_t count) {
        Lock lock(this->SyncRoot());
        Base::Reverse(index, count);
    }
    void Sort() {
        Lock lock(this->SyncRoot());
        Base::Sort();
    }
    void Sort(const IComparer<T>& comparer) {
        Lock lock(this->SyncRoot());
        Base::Sort(comparer);
    }
    void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
        Lock lock(this->SyncRoot());
        Base::Sort(index, count, comparer);
    }
    void Sort(const Comparison<T>& comparison) {
        Lock lock(this->SyncRoot());
        Base::Sort(comparison);
    }
};

}  // namespace Net::System
