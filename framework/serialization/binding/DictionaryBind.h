#pragma once

#include <cstdint>
#include <unordered_map>

#include "framework/base/collections/MyDictionary.h"
#include "framework/serialization/ISerialize.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"

// Binders of dictionaries with primitive-kind keys, as generated binders nest them for dictionary
// members: the entry count (unsigned 32-bit), then per entry its key's value encoding and whatever the
// value binder writes. Stateless; any thread, each on its own segment.
namespace Binding {

namespace detail {

// Every entry takes one byte at least (its key), so a count the rest of the record cannot hold is
// damaged data: refused before anything is allocated for it.
inline void CheckEntryCount(const Net::System::Segment& stream, int64_t count) {
    stream.CheckCount(count, 1);
}

template <class Map, class TKey, class TValue>
void WriteEntries(const Map& value, Net::System::Segment& stream, Net::Serialize::ISerialize<TValue>& bind,
                  uint32_t count) {
    stream.Write(count);
    if (count == 0) return;
    for (const auto& pair : value) {
        if constexpr (requires { pair.Key; }) {
            stream.WriteValue<TKey>(pair.Key);
            bind.Write(pair.Value, stream);
        } else {
            stream.WriteValue<TKey>(pair.first);
            bind.Write(pair.second, stream);
        }
    }
}

}  // namespace detail

// A standard dictionary (std::unordered_map by default, or any map with try_emplace); it enumerates in
// its own order.
template <class TKey, class TValue, class Map = std::unordered_map<TKey, TValue>>
struct DictionaryBind {
    void Write(const Map& value, Net::System::Segment& stream,
               Net::Serialize::ISerialize<TValue>& bind) const {
        detail::WriteEntries<Map, TKey, TValue>(value, stream, bind, static_cast<uint32_t>(value.size()));
    }
    // A count of 2^31 or more reads as no entries. A repeated key raises ArgumentException.
    Map Read(Net::System::Segment& stream, Net::Serialize::ISerialize<TValue>& bind) const {
        auto count = static_cast<int32_t>(stream.ReadUInt32());
        Map map;
        if (count <= 0) return map;
        detail::CheckEntryCount(stream, count);
        for (int32_t i = 0; i < count; ++i) {
            TKey key = stream.ReadValue<TKey>();
            TValue item = bind.Read(stream);
            if (!map.try_emplace(key, std::move(item)).second) {
                throw platform::ArgumentException("An item with the same key has already been added.");
            }
        }
        return map;
    }
};

// The framework's MyDictionary, in its entry order; a repeated key raises its own "已经有{0}键存在!,
// 添加失败!".
template <class TKey, class TValue>
struct MyDictionaryBind {
    using Map = Net::System::MyDictionary<TKey, TValue>;
    void Write(const Map& value, Net::System::Segment& stream,
               Net::Serialize::ISerialize<TValue>& bind) const {
        detail::WriteEntries<Map, TKey, TValue>(value, stream, bind, static_cast<uint32_t>(value.Count()));
    }
    Map Read(Net::System::Segment& stream, Net::Serialize::ISerialize<TValue>& bind) const {
        auto count = static_cast<int32_t>(stream.ReadUInt32());
        Map map;
        if (count <= 0) return map;
        detail::CheckEntryCount(stream, count);
        for (int32_t i = 0; i < count; ++i) {
            TKey key = stream.ReadValue<TKey>();
            TValue item = bind.Read(stream);
            map.Add(key, std::move(item));
        }
        return map;
    }
};

}  // namespace Binding
