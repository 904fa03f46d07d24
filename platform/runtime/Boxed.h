#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

namespace platform {

class TypeInfo;
class Boxed;

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

// The C++ type a registered type is keyed by: the class itself for std::shared_ptr<Class>.
template <class T>
struct RegisteredTypeOf {
    using Type = std::remove_cvref_t<T>;
};
template <class T>
struct RegisteredTypeOf<std::shared_ptr<T>> {
    using Type = std::remove_cv_t<T>;
};

// One slot per C++ type, filled by the registry when the type is registered (never by static
// initialisation); read lock-free afterwards.
template <class T>
struct TypeSlot {
    static inline std::atomic<const TypeInfo*> info{nullptr};
};

// Makes sure the process-wide registry exists (it registers the built-in types when it is created).
void EnsureRegistry();
// The registered type of a polymorphic object's dynamic type, or null.
const TypeInfo* FindByTypeIndex(std::type_index type);
// Converts a pointer to an object of type `from` into a pointer to its base or interface `to`;
// null when `to` is not `from` or one of its bases or interfaces.
void* CastPointer(const TypeInfo* from, const TypeInfo* to, void* object);
[[noreturn]] void ThrowNotRegistered(const std::type_info& type);
[[noreturn]] void ThrowInvalidCast(const TypeInfo* from, const TypeInfo* to, const std::type_info& toType);
[[noreturn]] void ThrowNullUnbox(const TypeInfo* to, const std::type_info& toType);

}  // namespace detail

// The registered type of T (a std::shared_ptr<C> maps to C), or null when T is not registered.
// Lock-free; any thread.
template <class T>
const TypeInfo* TypeOf() {
    using Key = typename detail::RegisteredTypeOf<T>::Type;
    const TypeInfo* info = detail::TypeSlot<Key>::info.load(std::memory_order_acquire);
    if (info == nullptr) {
        detail::EnsureRegistry();
        info = detail::TypeSlot<Key>::info.load(std::memory_order_acquire);
    }
    return info;
}

// The registered type of T; raises InvalidOperationException when T is not registered.
template <class T>
const TypeInfo* RequireTypeOf() {
    const TypeInfo* info = TypeOf<T>();
    if (info == nullptr) detail::ThrowNotRegistered(typeid(typename detail::RegisteredTypeOf<T>::Type));
    return info;
}

// A boxed value, the runtime's `object`: null, or a registered type and a value of it. Value types
// (numbers, strings, structs, enums, collections) are stored by value, classes as the object that a
// std::shared_ptr<C> points to. Copies share the storage, as copies of an object reference do, so a
// setter applied through one copy is seen through all. Reading as T succeeds only for exactly T for
// value types (unboxing) and for T or a registered base or interface of the object's type for classes
// (a reference cast); anything else raises InvalidCastException. Equals/GetHashCode follow the
// platform's object.Equals: value equality for value types and strings, identity for classes.
// Thread-safety: as a shared_ptr; the boxed value itself is not synchronised.
class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullptr_t) {}  // NOLINT: null converts implicitly, as in the platform
    // Boxes any registered value implicitly, as the platform boxes on assignment to object.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Boxed> &&
             !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>) Boxed(T&& value) {  // NOLINT
        *this = From(std::forward<T>(value));
    }

    template <class T>
    static Boxed From(T&& value);
    // Wraps storage that already holds a value of `type` (factories, collection ops).
    static Boxed FromStorage(const TypeInfo* type, std::shared_ptr<void> storage) {
        Boxed box;
        if (storage) {
            box.type_ = type;
            box.data_ = std::move(storage);
        }
        return box;
    }

    bool IsNull() const { return type_ == nullptr; }
    explicit operator bool() const { return type_ != nullptr; }
    // The run-time type; null for null.
    const TypeInfo* Type() const { return type_; }

    // True when Get<T> would succeed on a non-null box (the platform's `is`).
    template <class T>
    bool Is() const;
    // The value as T: exactly T for value types; for std::shared_ptr<C>, C or a base or interface of
    // the object's type, and null for a null box. Raises InvalidCastException for another type and
    // NullReferenceException when a value type is read from null.
    template <class T>
    T Get() const;
    // In-place access to a boxed value type, shared by all copies of this box.
    template <class T>
    T& Ref() const;
    template <class T>
    bool TryGet(T& out) const;

    // Address of the boxed value (for classes: of the object), for the registry's member accessors.
    void* Data() const { return data_.get(); }
    const std::shared_ptr<void>& Storage() const { return data_; }
    // Address of the object seen as `type` (itself, a base or an interface), or null when it is none.
    void* DataAs(const TypeInfo* type) const;

    // The value's text form: "" for null, the registered text form, else the type's full name (the
    // platform's default object text).
    std::string ToString() const;

    bool Equals(const Boxed& other) const;
    size_t GetHashCode() const;
    // Same storage: the platform's ReferenceEquals.
    bool ReferenceEquals(const Boxed& other) const { return data_ == other.data_; }
    friend bool operator==(const Boxed& a, const Boxed& b) { return a.Equals(b); }

private:
    Boxed(const TypeInfo* type, std::shared_ptr<void> data) : type_(type), data_(std::move(data)) {}

    const TypeInfo* type_ = nullptr;
    std::shared_ptr<void> data_;
};

template <class T>
Boxed Boxed::From(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Boxed>) {
        return value;
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return Boxed();
    } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                         std::is_same_v<std::decay_t<T>, char*> || std::is_same_v<U, std::string_view>) {
        return From(std::string(value));  // text literals box as System.String
    } else if constexpr (detail::IsSharedPtr<U>::value) {
        using C = std::remove_cv_t<typename detail::IsSharedPtr<U>::Element>;
        if (!value) return Boxed();
        const TypeInfo* type = RequireTypeOf<C>();
        if constexpr (std::is_polymorphic_v<C>) {
            // A derived object boxes as its own registered type, as an object knows its run-time type.
            if (std::type_index(typeid(*value)) != std::type_index(typeid(C))) {
                if (const TypeInfo* dynamic = detail::FindByTypeIndex(typeid(*value))) {
                    void* mostDerived = dynamic_cast<void*>(const_cast<C*>(value.get()));
                    return Boxed(dynamic, std::shared_ptr<void>(value, mostDerived));
                }
            }
        }
        return Boxed(type, std::shared_ptr<void>(value, const_cast<C*>(value.get())));
    } else {
        const TypeInfo* type = RequireTypeOf<U>();
        return Boxed(type, std::make_shared<U>(std::forward<T>(value)));
    }
}

template <class T>
bool Boxed::Is() const {
    using U = std::remove_cvref_t<T>;
    if (type_ == nullptr) return false;
    const TypeInfo* wanted = TypeOf<U>();
    if constexpr (std::is_same_v<U, Boxed>) {
        return true;
    } else if constexpr (detail::IsSharedPtr<U>::value) {
        return wanted != nullptr && DataAs(wanted) != nullptr;
    } else {
        return wanted != nullptr && wanted == type_;
    }
}

template <class T>
T Boxed::Get() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Boxed>) {
        return *this;
    } else if constexpr (detail::IsSharedPtr<U>::value) {
        using C = typename detail::IsSharedPtr<U>::Element;
        if (type_ == nullptr) return nullptr;
        const TypeInfo* wanted = TypeOf<C>();
        void* object = wanted != nullptr ? DataAs(wanted) : nullptr;
        if (object == nullptr) detail::ThrowInvalidCast(type_, wanted, typeid(C));
        return U(data_, static_cast<C*>(object));
    } else {
        return Ref<U>();
    }
}

template <class T>
T& Boxed::Ref() const {
    static_assert(!detail::IsSharedPtr<T>::value, "Ref reads value types; use Get for classes");
    const TypeInfo* wanted = TypeOf<T>();
    if (type_ == nullptr) detail::ThrowNullUnbox(wanted, typeid(T));
    if (wanted != type_) detail::ThrowInvalidCast(type_, wanted, typeid(T));
    return *static_cast<T*>(data_.get());
}

template <class T>
bool Boxed::TryGet(T& out) const {
    if (!Is<T>()) return false;
    out = Get<T>();
    return true;
}

}  // namespace platform

template <>
struct std::hash<platform::Boxed> {
    size_t operator()(const platform::Boxed& value) const { return value.GetHashCode(); }
};

// A boxed value prints as its text form (as "{0}" of an object does).
template <>
struct fmt::formatter<platform::Boxed> : fmt::formatter<std::string> {
    template <class Context>
    auto format(const platform::Boxed& value, Context& context) const {
        return fmt::formatter<std::string>::format(value.ToString(), context);
    }
};
