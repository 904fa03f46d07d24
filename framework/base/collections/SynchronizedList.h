#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <utility>

#include "framework/base/collections/FastList.h"
#include "framework/base/collections/ListSafe.h"

namespace Net::System {

// A list face over a ListSafe<T> that takes the list's own lock (its SyncRoot) around every member but
// IsReadOnly, so a list used only through the wrapper is fully serialised, and wrapper calls and the list's
// own locked calls exclude each other. Made by FastList<T>::Synchronized or ListSafe<T>::Synchronized. An
// enumerator is only made under the lock: its walk runs unlocked with the list's enumerator rules. The
// wrapped list must outlive the wrapper.
template <typename T>
class SynchronizedList {
    using Lock = std::lock_guard<std::recursive_mutex>;

public:
    explicit SynchronizedList(ListSafe<T>& list) : _list(list), _root(list.SyncRoot()) {}

    int32_t Count() const {
        Lock lock(_root);
        return _list.Count();
    }
    bool IsReadOnly() const { return false; }
    // Indexer get and set.
    T operator[](int32_t index) const {
        Lock lock(_root);
        return _list[index];
    }
    void Set(int32_t index, T value) {
        Lock lock(_root);
        _list.Set(index, std::move(value));
    }
    int32_t IndexOf(const T& item) const {
        Lock lock(_root);
        return _list.IndexOf(item);
    }
    bool Contains(const T& item) const {
        Lock lock(_root);
        return _list.Contains(item);
    }
    void Add(T item) {
        Lock lock(_root);
        _list.Add(std::move(item));
    }
    void Insert(int32_t index, T item) {
        Lock lock(_root);
        _list.Insert(index, std::move(item));
    }
    bool Remove(const T& item) {
        Lock lock(_root);
        return _list.Remove(item);
    }
    void RemoveAt(int32_t index) {
        Lock lock(_root);
        _list.RemoveAt(index);
    }
    void Clear() {
        Lock lock(_root);
        _list.Clear();
    }
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
        Lock lock(_root);
        _list.CopyTo(array, arrayIndex);
    }
    typename ListSafe<T>::Enumerator GetEnumerator() const {
        Lock lock(_root);
        return _list.GetEnumerator();
    }

private:
    ListSafe<T>& _list;
    std::recursive_mutex& _root;
};

}  // namespace Net::System
