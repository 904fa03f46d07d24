#pragma once

#include "framework/base/collections/MyDictionary.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Serialize {

// The marker attribute that keeps a public field or property out of the object encoding's member
// lists (until NetConvertBinary::MakeNonSerializedAttribute names another one). Attach it when
// registering a member: .Field(...).Attribute(Net::Serialize::NonSerialized{}).
struct NonSerialized {};

// Module that holds the framework's own registered types.
inline constexpr const char* kFrameworkModule = "Tessera";
// Module that holds the engine types the serializers know.
inline constexpr const char* kEngineModule = "Engine";

// Registers, once per process, the types the serializers' default table names below the shared
// message model: the exclusion attribute "Net.Serialize.NonSerialized", the framework's math values
// "Net.Vector2", "Net.Vector3", "Net.Vector4", "Net.Quaternion", "Net.Rect", "Net.Color",
// "Net.Color32", the engine's values "Engine.Vector2" ... "Engine.Color32", the engine's base object
// class "Engine.Object", the engine's integer values "Engine.RectInt", "Engine.RectOffset" (a class),
// "Engine.Vector2Int", "Engine.Vector3Int" and the framework's map definition
// "Net.System.MyDictionary`2". Any thread; later calls return at once.
void RegisterFrameworkTypes();

// The engine's base class of engine-owned objects (scene objects, components).
const platform::TypeInfo* EngineObjectType();

}  // namespace Net::Serialize

namespace platform {

// The framework's hash map walks, and is filled, in its own entry order; a duplicate key raises its
// own error text ("已经有{0}键存在!, 添加失败!").
template <class K, class V, class C>
struct DictionaryAdapter<Net::System::MyDictionary<K, V, C>> {
    using Map = Net::System::MyDictionary<K, V, C>;
    using Key = K;
    using Value = V;
    static size_t Count(const Map& map) { return static_cast<size_t>(map.Count()); }
    static bool Add(Map& map, Key key, Value value) {
        map.Add(key, std::move(value));
        return true;
    }
    template <class F>
    static void ForEach(const Map& map, F&& visit) {
        for (const auto& pair : map) visit(pair.Key, pair.Value);
    }
};

}  // namespace platform

namespace Net::Serialize {

// Registers MyDictionary<K, V> ("Net.System.MyDictionary`2[K,V]"); K and V must be registered.
template <class K, class V>
const platform::TypeInfo* RegisterMyDictionary(platform::ModuleInfo* module = nullptr) {
    RegisterFrameworkTypes();
    const platform::TypeInfo* definition =
        platform::TypeRegistry::Instance().FindByName("Net.System.MyDictionary`2");
    return platform::RegisterDictionary<Net::System::MyDictionary<K, V>>(definition, module);
}

}  // namespace Net::Serialize
