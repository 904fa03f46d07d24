#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/component/SingleCase.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Handle.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

// One engine object that network messages refer to by index. `obj` may be unset or destroyed.
struct ObjectRecord {
    int32_t ID = 0;
    platform::Handle<platform::EngineObject> obj;
    std::string path;
};

// The registry of engine objects that network messages refer to by resource index, as far as the base
// library's typed lookup needs it; the networked scene objects fill and extend it. Main thread only.
class NetworkResources : public SingleCase<NetworkResources> {
public:
    // Indexed by the resource index; an entry may be null (no record).
    std::vector<std::shared_ptr<ObjectRecord>> objectRecords;

    // The object of record `index` as T: null when the record holds none (or it was destroyed). An index
    // outside the records raises the index-out-of-range error, a missing record the null-reference error,
    // an object of another type the invalid-cast error. `path` is not read.
    template <class T>
    T* GetObject(int32_t index, std::string_view path) const {
        (void)path;
        if (index < 0 || static_cast<size_t>(index) >= objectRecords.size())
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        const auto& record = objectRecords[static_cast<size_t>(index)];
        if (record == nullptr)
            throw platform::NullReferenceException("Object reference not set to an instance of an object.");
        platform::EngineObject* object = record->obj.Get();
        if (object == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr) throw platform::InvalidCastException("Specified cast is not valid.");
        return typed;
    }
};

}  // namespace Net::Component
