#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Handle.h"
#include "platform/runtime/Exceptions.h"

// Uniform access to the containers and engine-object elements that the collection extensions take:
// the count of any list (size() or Count()), an index checked before the element is touched, and the
// liveness of an element that is a raw pointer or a Handle. Pure helpers; any thread.
namespace collection_access {

template <class C>
concept Indexable = requires(C& c, size_t i) {
    c[i];
};

template <class C>
int32_t Count(const C& c) {
    if constexpr (requires { c.size(); }) {
        return static_cast<int32_t>(c.size());
    } else {
        return static_cast<int32_t>(c.Count());
    }
}

// The element at `index`; outside 0..Count-1 the index-out-of-range error, before memory is touched.
template <class C>
decltype(auto) At(C& c, int32_t index) {
    if (index < 0 || index >= Count(c))
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return c[static_cast<size_t>(index)];
}

template <class T>
struct ElementTraits {
    static constexpr bool isPointer = false;
};
template <class T>
struct ElementTraits<T*> {
    static constexpr bool isPointer = true;
    using Object = T;
    static T* Get(T* element) { return element; }
};
template <class T>
struct ElementTraits<platform::Handle<T>> {
    static constexpr bool isPointer = true;
    using Object = T;
    static T* Get(const platform::Handle<T>& element) { return element.Get(); }
};

// The object of an element, or null for a null element and for an engine object already destroyed.
template <class E>
auto* Live(const E& element) {
    using Traits = ElementTraits<std::remove_cvref_t<E>>;
    static_assert(Traits::isPointer, "elements are pointers or handles to objects");
    auto* object = Traits::Get(element);
    if constexpr (std::is_base_of_v<platform::EngineObject, typename Traits::Object>) {
        if (object != nullptr && object->IsDestroyed()) return static_cast<decltype(object)>(nullptr);
    }
    return object;
}

// The object of an element that must be there: null (or destroyed) raises the null-reference error.
template <class E>
auto* Require(const E& element) {
    auto* object = Live(element);
    if (object == nullptr)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    return object;
}

}  // namespace collection_access
