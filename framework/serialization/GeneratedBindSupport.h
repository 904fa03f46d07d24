#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/collections/MyDictionary.h"
#include "framework/serialization/IBindingType.h"
#include "framework/serialization/RecordDepth.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

// The small helpers that binders written by the binder source generator (binder_gen) call, and that
// the run-time binders of DynamicBinders share with them, so that both produce the same bytes.
// Stateless; any thread.
namespace Binding::generated {

// Bit `index` (1 to 8: bit index - 1 of the byte) of a presence byte.
inline void SetBit(uint8_t& bits, int index) {
    bits = static_cast<uint8_t>(bits | (1u << (index - 1)));
}
inline bool GetBit(uint8_t bits, int index) {
    return (bits & (1u << (index - 1))) != 0;
}

// The record a binder reads members from: the value itself, or the object a class handle points to.
// A null class handle fails before anything is written.
template <class T>
const T& Record(const T& value) {
    return value;
}
template <class T>
T& Record(T& value) {
    return value;
}
template <class T>
const T& Record(const std::shared_ptr<T>& value) {
    if (!value)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    return *value;
}
template <class T>
T& Record(std::shared_ptr<T>& value) {
    return *value;
}

// Counts one open record of a binder for its lifetime; raises past the depth every encoding keeps.
using DepthScope = Net::Serialize::RecordDepth::Scope;

// A new record to read into: the zero value of a value type, a new object of a class.
template <class T>
T NewRecord() {
    if constexpr (requires { typename T::element_type; }) {
        return std::make_shared<typename T::element_type>();
    } else {
        return T{};
    }
}

// A value type is written when it differs from its zero value by its own equality; one without an
// equality is always written.
template <class T>
bool DiffersFromDefault(const T& value) {
    if constexpr (std::equality_comparable<T>) {
        return !(value == T{});
    } else {
        return true;
    }
}

// Arrays, lists and dictionaries are written when they hold something: an empty one is the C++ form
// of both the platform's null and its empty collection.
template <class C>
bool IsEmpty(const C& collection) {
    if constexpr (requires { collection.Count(); }) {
        return collection.Count() == 0;
    } else {
        return collection.empty();
    }
}

// Refuses a count of records of at least `minBytes` bytes each that the bytes left cannot hold, before
// anything is allocated for it; a negative count cannot make an array.
inline void CheckCount(const Net::System::Segment& stream, int32_t count, int32_t minBytes) {
    stream.CheckCount(count, minBytes);
}

// Every entry of a dictionary in its own enumeration order.
template <class K, class V, class F>
void ForEachEntry(const Net::System::MyDictionary<K, V>& map, F&& visit) {
    for (const auto& pair : map) visit(pair.Key, pair.Value);
}
template <class Map, class F>
void ForEachEntry(const Map& map, F&& visit) {
    for (const auto& [key, value] : map) visit(key, value);
}

// Adds an entry read from the wire; a repeated key raises the dictionary's own error.
template <class K, class V>
void AddEntry(Net::System::MyDictionary<K, V>& map, const K& key, V value) {
    map.Add(key, std::move(value));
}
template <class Map, class K, class V>
void AddEntry(Map& map, const K& key, V value) {
    if (!map.try_emplace(key, std::move(value)).second) {
        throw platform::ArgumentException("An item with the same key has already been added.");
    }
}

// The entry count of a dictionary.
template <class Map>
int32_t CountOf(const Map& map) {
    if constexpr (requires { map.Count(); }) {
        return static_cast<int32_t>(map.Count());
    } else {
        return static_cast<int32_t>(map.size());
    }
}

// Registers the array and the list of T with the type registry when nobody has yet.
template <class T>
void EnsureArrayAndList() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (platform::TypeOf<std::vector<T>>() == nullptr) platform::RegisterArray<std::vector<T>>();
    if (platform::TypeOf<platform::List<T>>() == nullptr) platform::RegisterList<platform::List<T>>();
}

// The three rows of a record type: the type, an array of it, a list of it.
template <class T, class Element, class Array, class List>
void AddRows(std::vector<Net::Serialize::BindRow>& rows) {
    EnsureArrayAndList<T>();
    rows.push_back({platform::RequireTypeOf<T>(), [] { return std::make_shared<Element>(); }});
    rows.push_back({platform::RequireTypeOf<std::vector<T>>(), [] { return std::make_shared<Array>(); }});
    rows.push_back({platform::RequireTypeOf<platform::List<T>>(), [] { return std::make_shared<List>(); }});
}

// The one row of a dictionary type (registered by the program).
template <class Map, class Bind>
void AddRow(std::vector<Net::Serialize::BindRow>& rows) {
    rows.push_back({platform::RequireTypeOf<Map>(), [] { return std::make_shared<Bind>(); }});
}

}  // namespace Binding::generated
