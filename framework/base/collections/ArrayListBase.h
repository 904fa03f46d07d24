#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/collections/CollectionSupport.h"
#include "framework/base/collections/ThrowHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace detail {

// A sequence of T that can be walked with range-for.
template <typename C, typename T>
concept SequenceOf =
    std::ranges::input_range<const C> && std::convertible_to<std::ranges::range_reference_t<const C>, T>;

// A sequence that reports its count before it is walked (the framework's containers and sized ranges).
template <typename C>
concept CountedCollection = requires(const C& c) { c.Count(); } || std::ranges::sized_range<const C>;

template <typename C>
int64_t CountOf(const C& collection) {
    if constexpr (requires { collection.Count(); }) {
        return static_cast<int64_t>(collection.Count());
    } else {
        return static_cast<int64_t>(std::ranges::size(collection));
    }
}

// Where the C# runtime would fail an array access or an allocation, the lists fail explicitly first.
[[noreturn]] inline void ThrowIndexOutOfRange() {
    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
}
[[noreturn]] inline void ThrowNegativeLength() {
    throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
}

// Sorts [first, last) by a three-way comparer. Heap sort stays inside the range even when a caller's
// comparer is inconsistent, where an introsort could run past it.
template <typename T, typename Compare>
void SortRange(T* first, T* last, const Compare& compare) {
    auto less = [&](const T& x, const T& y) { return compare(x, y) < 0; };
    std::make_heap(first, last, less);
    std::sort_heap(first, last, less);
}

}  // namespace detail

// Storage and the members shared by the array lists FastList<T> and ListSafe<T>: backing array, Count,
// change counter, lazily made lock, capacity rules, searching, ordering and copying. Nothing here locks.
// Count may be read by any thread at any time (it is atomic); every other member is for a caller that has
// the list to itself or holds SyncRoot().
template <typename T>
class ArrayListBase {
    static_assert(!std::is_same_v<T, bool>, "use uint8_t: std::vector<bool> has no element storage");

public:
    using value_type = T;

    int32_t Count() const noexcept { return _size.load(std::memory_order_acquire); }
    int32_t Capacity() const noexcept { return static_cast<int32_t>(_items.size()); }
    // Below Count: ArgumentOutOfRangeException "value". 0 drops the array; otherwise a new array receives
    // the elements. The change counter is not touched.
    void SetCapacity(int32_t value) {
        int32_t n = size();
        if (value < n) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::value);
        if (value == Capacity()) return;
        if (value == 0) {
            std::vector<T>().swap(_items);
            return;
        }
        std::vector<T> fresh(static_cast<size_t>(value));
        std::move(_items.begin(), _items.begin() + n, fresh.begin());
        _items.swap(fresh);
    }

    // The live backing array (capacity slots; slots from Count on hold T{}). Valid until the next growth.
    std::span<T> Items() noexcept { return _items; }
    std::span<const T> Items() const noexcept { return _items; }
    // Replaces the backing array; Count and the change counter stay. An array shorter than Count would
    // leave Count pointing past its end, so it raises ArgumentOutOfRangeException "value".
    void SetItems(std::vector<T> items) {
        if (static_cast<int64_t>(items.size()) < size()) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::value);
        }
        _items = std::move(items);
    }

    // The list's re-entrant lock; made on first request.
    std::recursive_mutex& SyncRoot() const { return _syncRoot.Get(); }
    // The change counter (wrapping).
    int32_t Version() const noexcept { return _version; }

    // Shrinks the array to Count when less than 90 % of it is used.
    void TrimExcess() {
        auto threshold = static_cast<int32_t>(static_cast<double>(Capacity()) * 0.9);
        if (size() < threshold) SetCapacity(size());
    }

    // Indexer set: index >= Count raises ArgumentOutOfRangeException "index", a negative one
    // IndexOutOfRangeException.
    void Set(int32_t index, T value) {
        if (index >= size()) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (index < 0) detail::ThrowIndexOutOfRange();
        _items[index] = std::move(value);
        ++_version;
    }

    // Removes every matching element, keeping the order of the rest; the predicate runs once per element.
    int32_t RemoveAll(const Predicate<T>& match) {
        if (!match) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
        int32_t freeIndex = 0;
        while (freeIndex < size() && !Call(match, freeIndex)) ++freeIndex;
        if (freeIndex >= size()) return 0;
        int32_t current = freeIndex + 1;
        while (current < size()) {
            while (current < size() && Call(match, current)) ++current;
            if (current < size()) _items[freeIndex++] = std::move(_items[current++]);
        }
        int32_t n = size();
        std::fill(_items.begin() + freeIndex, _items.begin() + n, T{});
        SetSize(freeIndex);
        ++_version;
        return n - freeIndex;
    }

    // Empties the list (capacity stays); the change counter moves also for an empty list.
    void Clear() {
        int32_t n = size();
        if (n > 0) {
            std::fill(_items.begin(), _items.begin() + n, T{});
            SetSize(0);
        }
        ++_version;
    }

    // Calls action on each element; stops with InvalidOperationException
    // "InvalidOperation_EnumFailedVersion" after an action that changed the list. The action receives a
    // copy, so it may change the list without invalidating its argument.
    void ForEach(const Action<T>& action) {
        if (!action) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
        if (size() <= 0) return;
        int32_t version = _version;
        for (int32_t i = 0; i < size(); ++i) {
            T element = _items[i];
            action(element);
            if (version != _version) break;
        }
        if (version != _version) {
            ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EnumFailedVersion);
        }
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int32_t IndexOf(const T& item) const { return Scan(item, 0, size()); }
    int32_t IndexOf(const T& item, int32_t index) const {
        if (index > size() || index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        return Scan(item, index, size() - index);
    }
    int32_t IndexOf(const T& item, int32_t index, int32_t count) const {
        if (index > size()) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (count < 0 || index > size() - count) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        }
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        return Scan(item, index, count);
    }

    int32_t LastIndexOf(const T& item) const { return size() == 0 ? -1 : LastIndexOf(item, size() - 1, size()); }
    int32_t LastIndexOf(const T& item, int32_t index) const {
        if (index >= size()) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        return LastIndexOf(item, index, index + 1);
    }
    int32_t LastIndexOf(const T& item, int32_t index, int32_t count) const {
        int32_t n = size();
        if (n != 0 && index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (n != 0 && count < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        if (n == 0) return -1;
        if (index >= n) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (count > index + 1) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        EqualityComparer<T> equal;
        for (int32_t i = index; i > index - count; --i) {
            if (equal.Equals(_items[i], item)) return i;
        }
        return -1;
    }

    // Binary search of a sorted range; absent items give the bitwise complement of the insertion point.
    int32_t BinarySearch(int32_t index, int32_t count, const T& item, const IComparer<T>* comparer) const {
        CheckRange(index, count);
        int32_t lo = index;
        int32_t hi = index + count - 1;
        while (lo <= hi) {
            int32_t mid = lo + ((hi - lo) >> 1);
            int32_t order = comparer ? comparer->Compare(_items[mid], item) : DefaultCompare(_items[mid], item);
            if (order == 0) return mid;
            if (order < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return ~lo;
    }
    int32_t BinarySearch(const T& item) const { return BinarySearch(0, size(), item, nullptr); }
    int32_t BinarySearch(const T& item, const IComparer<T>& comparer) const {
        return BinarySearch(0, size(), item, &comparer);
    }

    T Find(const Predicate<T>& match) const {
        RequireMatch(match);
        for (int32_t i = 0; i < size(); ++i) {
            if (Call(match, i)) return _items[i];
        }
        return T{};
    }
    T FindLast(const Predicate<T>& match) const {
        RequireMatch(match);
        for (int32_t i = size() - 1; i >= 0; --i) {
            if (Call(match, i)) return _items[i];
        }
        return T{};
    }
    std::vector<T> FindAll(const Predicate<T>& match) const {
        RequireMatch(match);
        std::vector<T> found;
        for (int32_t i = 0; i < size(); ++i) {
            if (Call(match, i)) found.push_back(_items[i]);
        }
        return found;
    }

    int32_t FindIndex(const Predicate<T>& match) const { return FindIndex(0, size(), match); }
    int32_t FindIndex(int32_t startIndex, const Predicate<T>& match) const {
        return FindIndex(startIndex, size() - startIndex, match);
    }
    int32_t FindIndex(int32_t startIndex, int32_t count, const Predicate<T>& match) const {
        if (startIndex > size()) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex);
        if (count < 0 || startIndex > size() - count) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        }
        RequireMatch(match);
        if (startIndex < 0 && count > 0) detail::ThrowIndexOutOfRange();
        for (int32_t i = startIndex; i < startIndex + count; ++i) {
            if (Call(match, i)) return i;
        }
        return -1;
    }

    int32_t FindLastIndex(const Predicate<T>& match) const { return FindLastIndex(size() - 1, size(), match); }
    int32_t FindLastIndex(int32_t startIndex, const Predicate<T>& match) const {
        return FindLastIndex(startIndex, startIndex + 1, match);
    }
    int32_t FindLastIndex(int32_t startIndex, int32_t count, const Predicate<T>& match) const {
        RequireMatch(match);
        if (size() == 0) {
            if (startIndex != -1) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex);
        } else if (startIndex >= size()) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex);
        }
        if (count < 0 || startIndex - count + 1 < 0) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        }
        for (int32_t i = startIndex; i > startIndex - count; --i) {
            if (Call(match, i)) return i;
        }
        return -1;
    }

    bool Exists(const Predicate<T>& match) const { return FindIndex(match) != -1; }
    bool TrueForAll(const Predicate<T>& match) const {
        RequireMatch(match);
        for (int32_t i = 0; i < size(); ++i) {
            if (!Call(match, i)) return false;
        }
        return true;
    }

    void Reverse() { Reverse(0, size()); }
    void Reverse(int32_t index, int32_t count) {
        CheckRange(index, count);
        std::reverse(_items.begin() + index, _items.begin() + index + count);
        ++_version;
    }

    void Sort() { Sort(0, size(), nullptr); }
    void Sort(const IComparer<T>& comparer) { Sort(0, size(), &comparer); }
    // A null comparer sorts by DefaultCompare. The sort is not stable.
    void Sort(int32_t index, int32_t count, const IComparer<T>* comparer) {
        CheckRange(index, count);
        T* first = _items.data() + index;
        if (comparer) {
            detail::SortRange(first, first + count, [&](const T& x, const T& y) { return comparer->Compare(x, y); });
        } else {
            detail::SortRange(first, first + count, [](const T& x, const T& y) { return DefaultCompare(x, y); });
        }
        ++_version;
    }
    // Sorts the whole list; unlike the other sorts it leaves the change counter alone.
    void Sort(const Comparison<T>& comparison) {
        if (!comparison) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
        if (size() > 0) {
            FunctorComparer<T> comparer(comparison);
            T* first = _items.data();
            detail::SortRange(first, first + size(), [&](const T& x, const T& y) { return comparer.Compare(x, y); });
        }
    }

    std::vector<T> ToArray() const { return std::vector<T>(_items.begin(), _items.begin() + size()); }

    void CopyTo(std::span<T> array) const { CopyTo(array, 0); }
    void CopyTo(std::span<T> array, int32_t arrayIndex) const { CopyTo(0, array, arrayIndex, size()); }
    void CopyTo(int32_t index, std::span<T> array, int32_t arrayIndex, int32_t count) const {
        if (size() - index < count) ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (count < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        if (arrayIndex < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::arrayIndex);
        if (static_cast<int64_t>(array.size()) - arrayIndex < count) {
            ThrowHelper::ThrowArgumentException(ExceptionResource::Arg_ArrayPlusOffTooSmall);
        }
        std::copy(_items.begin() + index, _items.begin() + index + count, array.begin() + arrayIndex);
    }

protected:
    ArrayListBase() = default;
    explicit ArrayListBase(int32_t capacity) {
        if (capacity < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::capacity);
        _items.resize(static_cast<size_t>(capacity));
    }
    ArrayListBase(const ArrayListBase& other)
        : _items(other._items), _size(other.size()), _version(other._version) {}
    ArrayListBase(ArrayListBase&& other) noexcept
        : _items(std::move(other._items)), _size(other.size()), _version(other._version) {
        other.SetSize(0);
    }
    ArrayListBase& operator=(const ArrayListBase& other) {
        if (this != &other) {
            _items = other._items;
            SetSize(other.size());
            ++_version;
        }
        return *this;
    }
    ArrayListBase& operator=(ArrayListBase&& other) noexcept {
        if (this != &other) {
            _items = std::move(other._items);
            SetSize(other.size());
            other.SetSize(0);
            ++_version;
        }
        return *this;
    }
    ~ArrayListBase() = default;

    // The owner's own view of Count (the writer is the caller or holds the lock).
    int32_t size() const noexcept { return _size.load(std::memory_order_relaxed); }
    // Publishes a new Count after the slots it covers have been written.
    void SetSize(int32_t n) noexcept { _size.store(n, std::memory_order_release); }

    // Growth: 4 from empty, else doubling cut to 0x7FEFFFFF, never below min.
    void EnsureCapacity(int64_t min) {
        if (Capacity() >= min) return;
        int64_t grown = Capacity() == 0 ? 4 : static_cast<int64_t>(Capacity()) * 2;
        if (grown > 0x7FEFFFFF) grown = 0x7FEFFFFF;
        if (grown < min) grown = min;
        if (grown > INT32_MAX) throw platform::OverflowException("Array dimensions exceeded supported range.");
        SetCapacity(static_cast<int32_t>(grown));
    }

    void AddUnlocked(T item) {
        int32_t n = size();
        if (n == Capacity()) EnsureCapacity(static_cast<int64_t>(n) + 1);
        _items[n] = std::move(item);
        SetSize(n + 1);
        ++_version;
    }

    // Insert at index (0 .. Count); past Count nothing happens. A negative index raises
    // ArgumentOutOfRangeException "index" before anything changes.
    void InsertUnlocked(int32_t index, T item) {
        int32_t n = size();
        if (index > n) return;
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (n == Capacity()) EnsureCapacity(static_cast<int64_t>(n) + 1);
        std::move_backward(_items.begin() + index, _items.begin() + n, _items.begin() + n + 1);
        _items[index] = std::move(item);
        SetSize(n + 1);
        ++_version;
    }

    // Shared steps of InsertRange; insertOne(index, element) inserts one element of an uncounted sequence.
    template <typename C, typename InsertOne>
    void InsertRangeUnlocked(int32_t index, const C& collection, InsertOne&& insertOne) {
        if (index > size()) return;
        if constexpr (std::is_base_of_v<ArrayListBase<T>, C>) {
            if (static_cast<const ArrayListBase<T>*>(&collection) == this) {
                InsertSelf(index);
                ++_version;
                return;
            }
        }
        if constexpr (detail::CountedCollection<C>) {
            if (detail::CountOf(collection) > 0) {
                if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
                std::vector<T> copy;
                copy.reserve(static_cast<size_t>(detail::CountOf(collection)));
                for (auto&& element : collection) copy.push_back(element);
                auto added = static_cast<int64_t>(copy.size());
                int32_t n = size();
                EnsureCapacity(n + added);
                std::move_backward(_items.begin() + index, _items.begin() + n, _items.begin() + n + added);
                std::move(copy.begin(), copy.end(), _items.begin() + index);
                SetSize(static_cast<int32_t>(n + added));
            }
        } else {
            int32_t at = index;
            for (auto&& element : collection) insertOne(at++, T(element));
        }
        ++_version;
    }

    // Order-keeping removal of [index, index + count) (already checked).
    void RemoveBlock(int32_t index, int32_t count) {
        int32_t n = size();
        std::move(_items.begin() + index + count, _items.begin() + n, _items.begin() + index);
        std::fill(_items.begin() + (n - count), _items.begin() + n, T{});
        SetSize(n - count);
        ++_version;
    }

    // A copy of [index, index + min(count, Count - index)); index > Count raises OverflowException as the
    // runtime's negative-length array would.
    std::vector<T> CopyBlock(int32_t index, int32_t count) const {
        if (index > size()) detail::ThrowNegativeLength();
        int32_t n = std::min(count, size() - index);
        return std::vector<T>(_items.begin() + index, _items.begin() + index + n);
    }

    void CheckRange(int32_t index, int32_t count) const {
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (count < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count);
        if (size() - index < count) ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
    }

    // Callbacks get a copy of the element, so that one that changes the list cannot leave its argument
    // dangling.
    bool Call(const Predicate<T>& match, int32_t i) const {
        T element = _items[i];
        return match(element);
    }
    static void RequireMatch(const Predicate<T>& match) {
        if (!match) ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match);
    }

    std::vector<T> _items;
    std::atomic<int32_t> _size{0};
    int32_t _version = 0;
    SyncRootHolder _syncRoot;

private:
    int32_t Scan(const T& item, int32_t index, int32_t count) const {
        EqualityComparer<T> equal;
        for (int32_t i = index; i < index + count; ++i) {
            if (equal.Equals(_items[i], item)) return i;
        }
        return -1;
    }

    // The list inserted into itself at index: old content with a second copy of it placed at index.
    void InsertSelf(int32_t index) {
        int32_t n = size();
        if (n == 0) return;
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        EnsureCapacity(static_cast<int64_t>(n) * 2);
        std::move_backward(_items.begin() + index, _items.begin() + n, _items.begin() + n * 2);
        std::copy(_items.begin(), _items.begin() + index, _items.begin() + index);
        std::copy(_items.begin() + index + n, _items.begin() + n * 2, _items.begin() + index * 2);
        SetSize(n * 2);
    }
};

}  // namespace Net::System
