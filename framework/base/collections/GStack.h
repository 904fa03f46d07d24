#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// The framework's last-in-first-out stack over a growable array (bottom at slot 0). Takes no lock: the
// buffer pool guards its stacks with its own lock, ObjectPool<T> with the stack's SyncRoot. Its enumerator
// walks top first and checks no change; the stack must not change during a walk.
template <typename T>
class GStack {
    static_assert(!std::is_same_v<T, bool>, "use uint8_t: std::vector<bool> has no element storage");

public:
    using value_type = T;
    static constexpr int32_t _defaultCapacity = 4;

    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(const GStack* stack) : _stack(stack) {}

        bool MoveNext() {
            if (_index == -2) {
                _index = _stack->_size - 1;
                if (_index < 0) return false;
                currentElement = Read(_index);
                return true;
            }
            if (_index == -1) return false;
            if (--_index >= 0) {
                currentElement = Read(_index);
                return true;
            }
            currentElement = T{};
            return false;
        }
        const T& Current() const { return currentElement; }
        void Reset() {
            _index = -2;
            currentElement = T{};
        }
        void Dispose() { _index = -1; }

    private:
        // A stack trimmed during the walk would leave the position past its array.
        const T& Read(int32_t index) const {
            if (index >= static_cast<int32_t>(_stack->_array.size())) {
                throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
            }
            return _stack->_array[index];
        }

        const GStack* _stack = nullptr;
        int32_t _index = -2;
        T currentElement{};
    };

    GStack() = default;
    // A negative capacity raises ArgumentOutOfRangeException "capacity".
    explicit GStack(int32_t capacity) {
        if (capacity < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::capacity);
        _array.resize(static_cast<size_t>(capacity));
    }
    // The last element of the sequence ends on top.
    template <typename C>
        requires std::ranges::input_range<const C> && std::convertible_to<std::ranges::range_reference_t<const C>, T>
    explicit GStack(const C& collection) {
        if constexpr (requires { collection.Count(); } || std::ranges::sized_range<const C>) {
            for (auto&& element : collection) _array.push_back(element);
            _size = static_cast<int32_t>(_array.size());
        } else {
            _array.resize(_defaultCapacity);
            for (auto&& element : collection) Push(T(element));
        }
    }

    int32_t Count() const { return _size; }
    int32_t Capacity() const { return static_cast<int32_t>(_array.size()); }

    void Push(T item) {
        if (_size == Capacity()) {
            std::vector<T> grown(_size == 0 ? _defaultCapacity : static_cast<size_t>(_size) * 2);
            std::move(_array.begin(), _array.begin() + _size, grown.begin());
            _array.swap(grown);
        }
        _array[_size++] = std::move(item);
    }
    // An empty stack raises InvalidOperationException "InvalidOperation_EmptyStack".
    T Pop() {
        if (_size == 0) ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EmptyStack);
        T item = std::move(_array[--_size]);
        _array[_size] = T{};
        return item;
    }
    const T& Peek() const {
        if (_size == 0) ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EmptyStack);
        return _array[_size - 1];
    }
    bool TryPop(T& item) {
        if (_size <= 0) {
            item = T{};
            return false;
        }
        item = Pop();
        return true;
    }

    // Top down; a null item matches a null slot.
    bool Contains(const T& item) const {
        EqualityComparer<T> equal;
        for (int32_t i = _size - 1; i >= 0; --i) {
            if (IsNullValue(item)) {
                if (IsNullValue(_array[i])) return true;
            } else if (!IsNullValue(_array[i]) && equal.Equals(_array[i], item)) {
                return true;
            }
        }
        return false;
    }

    void Clear() {
        std::fill(_array.begin(), _array.begin() + _size, T{});
        _size = 0;
    }

    // Top first.
    std::vector<T> ToArray() const { return std::vector<T>(_array.rend() - _size, _array.rend()); }

    // Top first into array[arrayIndex ..]. arrayIndex outside 0 .. length raises
    // ArgumentOutOfRangeException "arrayIndex", too little room ArgumentException "Argument_InvalidOffLen".
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size()) {
            ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::arrayIndex);
        }
        if (static_cast<int64_t>(array.size()) - arrayIndex < _size) {
            ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen);
        }
        std::copy(_array.rend() - _size, _array.rend(), array.begin() + arrayIndex);
    }

    // Shrinks to Count when less than 90 % of the array is used.
    void TrimExcess() {
        auto threshold = static_cast<int32_t>(static_cast<double>(Capacity()) * 0.9);
        if (_size < threshold) {
            std::vector<T> trimmed(std::make_move_iterator(_array.begin()),
                                   std::make_move_iterator(_array.begin() + _size));
            _array.swap(trimmed);
        }
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    bool IsSynchronized() const { return false; }
    // The lock object offered to callers; the stack itself never takes it.
    std::recursive_mutex& SyncRoot() const { return _syncRoot.Get(); }

private:
    std::vector<T> _array;
    int32_t _size = 0;
    SyncRootHolder _syncRoot;
};

}  // namespace Net::System
