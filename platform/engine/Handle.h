#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/EngineObject.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

// A non-owning reference to a scene object or component that knows when its object has been destroyed:
// it then reads as empty, and dereferencing it raises the null-reference error instead of touching freed
// memory. Cheap to copy. Main thread only, as the objects it refers to.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : ptr_(object) {
        if (object != nullptr) life_ = static_cast<const EngineObject*>(object)->weak_from_this();
    }
    Handle(T& object) : Handle(&object) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : Handle(other.Get()) {}

    // The object, or null once it has been destroyed (or when none was set).
    T* Get() const {
        if (ptr_ == nullptr || life_.expired()) return nullptr;
        if (static_cast<const EngineObject*>(ptr_)->IsDestroyed()) return nullptr;
        return ptr_;
    }
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }

    T* operator->() const { return &Require(); }
    T& operator*() const { return Require(); }

    // Identity comparison; a destroyed object still equals another handle to it.
    bool operator==(const Handle& other) const { return ptr_ == other.ptr_; }
    bool operator==(std::nullptr_t) const { return !Alive(); }

    // Whether the handle was ever set to an object (alive or not).
    bool WasSet() const { return ptr_ != nullptr; }

private:
    T& Require() const {
        T* object = Get();
        if (object == nullptr) {
            throw NullReferenceException(ptr_ == nullptr ? "The handle refers to no object."
                                                         : "The object of this handle has been destroyed.");
        }
        return *object;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<const EngineObject> life_;
};

}  // namespace platform
