#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Net::System {

// Callbacks the containers take. An empty std::function is the "null" delegate the containers reject.
template <typename T>
using Predicate = std::function<bool(const T&)>;
template <typename T>
using Action = std::function<void(const T&)>;
// Negative, zero or positive, as x orders before, with or after y.
template <typename T>
using Comparison = std::function<int32_t(const T&, const T&)>;
template <typename TInput, typename TOutput>
using Converter = std::function<TOutput(const TInput&)>;

// An ordering object for the sorting and searching members; the forms without one use DefaultCompare.
template <typename T>
class IComparer {
public:
    virtual ~IComparer() = default;
    virtual int32_t Compare(const T& x, const T& y) const = 0;
};

// Adapts a comparison function to IComparer; the list sorts build one per Sort(comparison) call.
template <typename T>
class FunctorComparer final : public IComparer<T> {
public:
    explicit FunctorComparer(const Comparison<T>& comparison) : comparison_(comparison) {}
    int32_t Compare(const T& x, const T& y) const override { return comparison_(x, y); }

private:
    const Comparison<T>& comparison_;
};

// The lock object of a container's SyncRoot: a re-entrant mutex made on first request and installed by a
// compare-and-set against null, so that racing first requests all get the same mutex. A copy of the
// container gets a lock of its own.
class SyncRootHolder {
public:
    SyncRootHolder() = default;
    SyncRootHolder(const SyncRootHolder&) noexcept {}
    SyncRootHolder& operator=(const SyncRootHolder&) noexcept { return *this; }
    ~SyncRootHolder() { delete mutex_.load(std::memory_order_acquire); }

    std::recursive_mutex& Get() const {
        auto* current = mutex_.load(std::memory_order_acquire);
        if (current == nullptr) {
            auto* fresh = new std::recursive_mutex;
            if (mutex_.compare_exchange_strong(current, fresh, std::memory_order_acq_rel)) {
                current = fresh;
            } else {
                delete fresh;
            }
        }
        return *current;
    }

private:
    mutable std::atomic<std::recursive_mutex*> mutex_{nullptr};
};

// True for a null pointer-like value (the C# null reference); value types are never null.
template <typename T>
bool IsNullValue(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return value == nullptr;
    } else if constexpr (requires { value == nullptr; }) {
        return value == nullptr;
    } else {
        return false;
    }
}

// True when values of T can be null (pointers and smart pointers).
template <typename T>
inline constexpr bool IsNullableValue =
    std::is_pointer_v<T> || std::is_null_pointer_v<T> || requires(const T& v) { v == nullptr; };

// The default order of T.
template <typename T>
int32_t DefaultCompare(const T& x, const T& y) {
    if (x < y) return -1;
    if (y < x) return 1;
    return 0;
}

// The default equality comparer of a key or element type: operator== and a 32-bit hash. Integers up to
// 32 bits hash to their own value (unsigned ones as the signed number of the same bits); 64-bit ones fold
// their halves; texts and other types use std::hash folded to 32 bits; pointers hash by identity.
template <typename T>
struct EqualityComparer {
    bool Equals(const T& x, const T& y) const { return x == y; }

    int32_t GetHashCode(const T& value) const {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            if constexpr (sizeof(T) <= 4) {
                if constexpr (std::is_enum_v<T>) {
                    return static_cast<int32_t>(static_cast<std::underlying_type_t<T>>(value));
                } else {
                    return static_cast<int32_t>(value);
                }
            } else {
                auto bits = static_cast<uint64_t>(value);
                return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
            }
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return Fold(std::hash<std::string_view>{}(std::string_view(value)));
        } else {
            return Fold(std::hash<T>{}(value));
        }
    }

private:
    static int32_t Fold(size_t hash) {
        auto bits = static_cast<uint64_t>(hash);
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
};

// Adapts a C#-style enumerator (MoveNext / Current) to a C++ input iterator, so that range-for walks a
// container with the container's own enumerator rules (live counts, change checks).
template <typename Enumerator>
class EnumeratorIterator {
public:
    using value_type = std::remove_cvref_t<decltype(std::declval<const Enumerator&>().Current())>;
    using difference_type = std::ptrdiff_t;

    EnumeratorIterator() = default;
    explicit EnumeratorIterator(Enumerator enumerator) : enumerator_(std::move(enumerator)) {
        valid_ = enumerator_.MoveNext();
    }

    decltype(auto) operator*() const { return enumerator_.Current(); }
    EnumeratorIterator& operator++() {
        valid_ = enumerator_.MoveNext();
        return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !valid_; }

private:
    Enumerator enumerator_{};
    bool valid_ = false;
};

}  // namespace Net::System
