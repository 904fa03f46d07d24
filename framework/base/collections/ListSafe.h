#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/base/collections/ArrayListBase.h"

namespace Net::System {

template <typename T>
class SynchronizedList;

// The framework's order-keeping array list for handing elements from one thread to another. Add, Insert,
// InsertRange, AddRange, Remove, RemoveAt, RemoveRange, GetRange and GetRemoveRange run under the list's
// re-entrant lock SyncRoot(); every other member takes no lock and is for a caller that has the list to
// itself or holds SyncRoot(). Count may be read by any thread at any time. The network client appends
// scene operations from game code and takes them in blocks with GetRemoveRange(0, n) on its send step.
template <typename T>
class ListSafe : public ArrayListBase<T> {
    using Base = ArrayListBase<T>;
    using Lock = std::lock_guard<std::recursive_mutex>;

public:
    // Walks positions in order and fails with InvalidOperationException
    // "InvalidOperation_EnumFailedVersion" once the list has changed since the enumerator was made.
    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(const ListSafe* list) : list_(list), version_(list->_version) {}

        bool MoveNext() {
            if (version_ == list_->_version && index_ < list_->Count()) {
                current_ = list_->_items[index_];
                ++index_;
                return true;
            }
            if (version_ != list_->_version) {
                ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EnumFailedVersion);
            }
            current_ = T{};
            index_ = list_->Count() + 1;
            return false;
        }
        // The element last delivered, without any check (T{} before the walk and after its end).
        const T& Current() const { return current_; }
        void Reset() {
            if (version_ != list_->_version) {
                ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EnumFailedVersion);
            }
            index_ = 0;
            current_ = T{};
        }
        void Dispose() {}

    private:
        const ListSafe* list_ = nullptr;
        int32_t index_ = 0;
        int32_t version_ = 0;
        T current_{};
    };

    ListSafe() = default;
    explicit ListSafe(int32_t capacity) : Base(capacity) {}
    template <typename C>
        requires detail::SequenceOf<C, T>
    explicit ListSafe(const C& collection) {
        AppendAll(collection);
    }
    ListSafe(std::initializer_list<T> items) { AppendAll(items); }

    // index >= Count raises ArgumentOutOfRangeException "index", a negative one IndexOutOfRangeException.
    const T& operator[](int32_t index) const {
        if (index >= this->size()) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (index < 0) detail::ThrowIndexOutOfRange();
        return this->_items[index];
    }

    void Add(T item) {
        Lock lock(this->SyncRoot());
        this->AddUnlocked(std::move(item));
    }
    // InsertRange at the end, the end read once the lock is held.
    template <typename C>
        requires detail::SequenceOf<C, T>
    void AddRange(const C& collection) {
        Lock lock(this->SyncRoot());
        InsertRange(this->size(), collection);
    }
    // Past Count nothing happens; a negative index raises ArgumentOutOfRangeException "index".
    void Insert(int32_t index, T item) {
        Lock lock(this->SyncRoot());
        this->InsertUnlocked(index, std::move(item));
    }
    // As FastList<T>::InsertRange, all under the lock.
    template <typename C>
        requires detail::SequenceOf<C, T>
    void InsertRange(int32_t index, const C& collection) {
        Lock lock(this->SyncRoot());
        this->InsertRangeUnlocked(index, collection, [this](int32_t at, T element) { Insert(at, std::move(element)); });
    }

    // Order-keeping removal of the first equal element.
    bool Remove(const T& item) {
        Lock lock(this->SyncRoot());
        int32_t index = this->IndexOf(item);
        if (index < 0) return false;
        this->RemoveBlock(index, 1);
        return true;
    }
    // Order-keeping; out of range nothing happens.
    void RemoveAt(int32_t index) {
        Lock lock(this->SyncRoot());
        if (index < 0 || index >= this->size()) return;
        this->RemoveBlock(index, 1);
    }
    // index < 0, count < 1 or a range past the end: nothing happens, nothing is raised.
    void RemoveRange(int32_t index, int32_t count) {
        Lock lock(this->SyncRoot());
        if (index < 0 || count < 1 || this->size() - index < count) return;
        this->RemoveBlock(index, count);
    }
    // A copy of min(count, Count - index) elements; empty for a negative argument; an index past Count
    // raises OverflowException.
    std::vector<T> GetRange(int32_t index, int32_t count) const {
        Lock lock(this->SyncRoot());
        if (index < 0 || count < 0) return {};
        return this->CopyBlock(index, count);
    }
    // Takes min(count, Count - index) elements out from index, keeping the order of the rest; a count
    // larger than what is left takes the rest. Empty and unchanged for a negative argument; an index past
    // Count raises OverflowException. Otherwise the change counter moves, also when nothing was taken.
    std::vector<T> GetRemoveRange(int32_t index, int32_t count) {
        Lock lock(this->SyncRoot());
        if (index < 0 || count < 0) return {};
        if (index > this->size()) detail::ThrowNegativeLength();
        int32_t n = std::min(count, this->size() - index);
        auto first = this->_items.begin() + index;
        std::vector<T> block(std::make_move_iterator(first), std::make_move_iterator(first + n));
        if (n > 0) {
            this->RemoveBlock(index, n);
        } else {
            ++this->_version;
        }
        return block;
    }

    template <typename TOutput>
    ListSafe<TOutput> ConvertAll(const Converter<T, TOutput>& converter) const {
        if (!converter) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::converter);
        int32_t n = this->size();
        ListSafe<TOutput> result(n);
        for (int32_t i = 0; i < n; ++i) result._items[i] = converter(this->_items[i]);
        result.SetSize(n);
        return result;
    }

    const ListSafe& AsReadOnly() const { return *this; }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // A wrapper that locks this list around each member (framework-internal; include SynchronizedList.h).
    template <typename U = T>
    static SynchronizedList<U> Synchronized(ListSafe<U>& list) {
        return SynchronizedList<U>(list);
    }

private:
    template <typename U>
    friend class ListSafe;

    template <typename C>
    void AppendAll(const C& collection) {
        if constexpr (detail::CountedCollection<C>) {
            auto n = detail::CountOf(collection);
            if (n > 0) {
                this->_items.reserve(static_cast<size_t>(n));
                for (auto&& element : collection) this->_items.push_back(element);
                this->SetSize(static_cast<int32_t>(this->_items.size()));
            }
        } else {
            for (auto&& element : collection) Add(T(element));
        }
    }
};

}  // namespace Net::System
