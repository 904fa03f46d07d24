#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/base/component/SingleCase.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

// One engine object that network messages refer to by index: a scene object or component (`obj`,
// may be unset or destroyed) or a loaded asset (`asset`, of kind `assetType`). `path` is not filled.
struct ObjectRecord {
    ObjectRecord() = default;
    ObjectRecord(int32_t id, platform::Handle<platform::EngineObject> object, std::string objectPath)
        : ID(id), obj(std::move(object)), path(std::move(objectPath)) {}

    int32_t ID = 0;
    platform::Handle<platform::EngineObject> obj;
    std::string path;
    std::shared_ptr<const void> asset;
    std::type_index assetType = typeid(void);

    // The record's object as a key of NetworkResources::dic.
    const void* Key() const { return asset ? asset.get() : static_cast<const void*>(obj.Get()); }
};

// The registry of engine objects that network messages refer to by resource index: when created it
// numbers every asset of the resource folder by its position in the engine's load order, the same on
// every peer that ships the same resources. Main thread only.
class NetworkResources : public SingleCase<NetworkResources> {
public:
    // Indexed by the resource index; an entry may be null (no record).
    std::vector<std::shared_ptr<ObjectRecord>> objectRecords;
    // Lookup by object (a scene object, component or asset record).
    std::unordered_map<const void*, std::shared_ptr<ObjectRecord>> dic;
    // Lookup by path: kept for callers of the path form, never filled (records carry no path).
    std::unordered_map<std::string, std::shared_ptr<ObjectRecord>> dic1;

    // The record of a loaded object, if any.
    bool TryGetValue(const void* obj, std::shared_ptr<ObjectRecord>& objectRecord) const {
        auto found = obj != nullptr ? dic.find(obj) : dic.end();
        if (found == dic.end()) return false;
        objectRecord = found->second;
        return true;
    }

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
        if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            platform::EngineObject* object = record->obj.Get();
            if (object == nullptr) return nullptr;
            T* typed = dynamic_cast<T*>(object);
            if (typed == nullptr) throw platform::InvalidCastException("Specified cast is not valid.");
            return typed;
        } else {
            // Assets are shared, immutable records: T is their const type (const TextAsset, ...).
            static_assert(std::is_const_v<T>, "assets are read as const records");
            if (record->asset == nullptr) return nullptr;
            if (record->assetType != typeid(T))
                throw platform::InvalidCastException("Specified cast is not valid.");
            return static_cast<T*>(record->asset.get());
        }
    }

protected:
    // The creation step: the single-instance rule, then one record per loaded asset in load order.
    void OnCreate() override {
        SingleCase<NetworkResources>::OnCreate();
        if (instance.Get() != this) return;  // a second instance, going away
        objectRecords.clear();
        dic.clear();
        for (platform::LoadedAsset& loaded : GetEngine().Assets().LoadAll("")) {
            auto record = std::make_shared<ObjectRecord>();
            record->ID = static_cast<int32_t>(objectRecords.size());
            record->asset = std::move(loaded.object);
            record->assetType = loaded.type;
            dic.emplace(record->asset.get(), record);
            objectRecords.push_back(std::move(record));
        }
    }
};

}  // namespace Net::Component
