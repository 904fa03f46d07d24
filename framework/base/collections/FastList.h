#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "framework/base/collections/ArrayListBase.h"

namespace Net::System {

template <typename T>
class ListSafe;
template <typename T>
class SynchronizedList;

// The framework's unsynchronised growable array list. Compared with an ordinary array list: reads past the
// end give T{}, RemoveAt/Remove fill the hole with the last element (order changes), Insert/InsertRange
// and RemoveAt past the end do nothing, GetRemoveRange takes a block out, and the enumerator checks no
// version, so the list may change during a walk. The server keeps its players and pending operations in
// it; the scheduler's event list is its locked form FastListSafe<T>. No member locks: one thread at a time,
// or callers hold SyncRoot().
template <typename T>
class FastList : public ArrayListBase<T> {
    using Base = ArrayListBase<T>;

public:
    // Walks positions 0 .. live Count in order; elements appended during the walk are visited, and one
    // moved into the current slot by RemoveAt is not. Copied by value.
    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(const FastList* list) : list_(list) {}

        bool MoveNext() {
            int32_t n = list_->Count();
            if (index_ < n) {
                current_ = list_->_items[index_];
                ++index_;
                return true;
            }
            current_ = T{};
            index_ = n + 1;
            return false;
        }
        // The element last delivered; T{} before the walk and after its end.
        const T& Current() const { return current_; }
        void Reset() {
            index_ = 0;
            current_ = T{};
        }
        void Dispose() {}

    private:
        const FastList* list_ = nullptr;
        int32_t index_ = 0;
        T current_{};
    };

    FastList() = default;
    // A negative capacity raises ArgumentOutOfRangeException "capacity".
    explicit FastList(int32_t capacity) : Base(capacity) {}
    // A counted collection gives an array of exactly its count; other sequences are appended one by one.
    template <typename C>
        requires detail::SequenceOf<C, T>
    explicit FastList(const C& collection) {
        AppendAll(collection);
    }
    FastList(std::initializer_list<T> items) { AppendAll(items); }

    // Lenient read: T{} at or past Count; a negative index raises IndexOutOfRangeException.
    const T& operator[](int32_t index) const {
        if (index < 0) detail::ThrowIndexOutOfRange();
        if (index >= this->size()) return DefaultValue();
        return this->_items[index];
    }

    void Add(T item) { this->AddUnlocked(std::move(item)); }
    // index receives the slot the item landed in (Count before the call).
    void Add(T item, int32_t& index) {
        index = this->size();
        this->AddUnlocked(std::move(item));
    }
    template <typename C>
        requires detail::SequenceOf<C, T>
    void AddRange(const C& collection) {
        InsertRange(this->size(), collection);
    }
    // Past Count nothing happens; a negative index raises ArgumentOutOfRangeException "index".
    void Insert(int32_t index, T item) { this->InsertUnlocked(index, std::move(item)); }
    // Past Count nothing happens. The list inserted into itself holds its old content with a second copy
    // placed at index ([a,b,c] at 1 -> [a,a,b,c,b,c]). The change counter moves once more at the end.
    template <typename C>
        requires detail::SequenceOf<C, T>
    void InsertRange(int32_t index, const C& collection) {
        this->InsertRangeUnlocked(index, collection, [this](int32_t at, T element) {
            FastList::Insert(at, std::move(element));
        });
    }

    // Swap-with-last removal: the last element moves into the hole. Out of range: nothing happens.
    void RemoveAt(int32_t index) {
        int32_t n = this->size();
        if (index < 0 || index >= n) return;
        --n;
        if (index < n) this->_items[index] = std::move(this->_items[n]);
        this->_items[n] = T{};
        this->SetSize(n);
        ++this->_version;
    }
    bool Remove(const T& item) {
        int32_t index = this->IndexOf(item);
        if (index < 0) return false;
        FastList::RemoveAt(index);
        return true;
    }
    // Order-keeping block removal. A negative index raises ArgumentOutOfRangeException "index", a range past
    // the end ArgumentException "Argument_InvalidOffLen"; count <= 0 does nothing.
    void RemoveRange(int32_t index, int32_t count) {
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (this->size() - index < count) {
            ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
        }
        if (count <= 0) return;
        this->RemoveBlock(index, count);
    }
    // Takes min(count, Count - index) elements out from index, keeping the order of the rest. Empty (the
    // list unchanged) for a negative argument or when nothing is left to take.
    std::vector<T> GetRemoveRange(int32_t index, int32_t count) {
        if (index < 0 || count < 0) return {};
        int32_t n = std::min(count, this->size() - index);
        if (n < 1) return {};
        auto first = this->_items.begin() + index;
        std::vector<T> block(std::make_move_iterator(first), std::make_move_iterator(first + n));
        this->RemoveBlock(index, n);
        return block;
    }
    // A copy of min(count, Count - index) elements; empty for a negative argument; an index past Count
    // raises OverflowException.
    std::vector<T> GetRange(int32_t index, int32_t count) const {
        if (index < 0 || count < 0) return {};
        return this->CopyBlock(index, count);
    }

    template <typename TOutput>
    FastList<TOutput> ConvertAll(const Converter<T, TOutput>& converter) const {
        if (!converter) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::converter);
        int32_t n = this->size();
        FastList<TOutput> result(n);
        for (int32_t i = 0; i < n; ++i) result._items[i] = converter(this->_items[i]);
        result.SetSize(n);
        return result;
    }

    // The read-only face of the list is its const reference.
    const FastList& AsReadOnly() const { return *this; }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // A wrapper that locks `list` around each member (framework-internal; include SynchronizedList.h).
    template <typename U = T>
    static SynchronizedList<U> Synchronized(ListSafe<U>& list) {
        return SynchronizedList<U>(list);
    }

private:
    template <typename U>
    friend class FastList;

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
            for (auto&& element : collection) FastList::Add(T(element));
        }
    }

    static const T& DefaultValue() {
        static const T value{};
        return value;
    }
};

}  // namespace Net::System
