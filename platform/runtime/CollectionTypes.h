#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeRegistry.h"

// Registration of arrays, lists and dictionaries (included by TypeBuilder.h). C++ type -> printed name:
//   std::vector<E>          -> "E[]"                                      (TypeKind::Array)
//   platform::List<E>       -> "System.Collections.Generic.List`1[E]"       (TypeKind::List)
//   a map type M<K, V>      -> "System.Collections.Generic.Dictionary`2[K,V]" (TypeKind::Dictionary)
// Other list or dictionary definitions (the framework's own containers) pass their definition.
// Collections compare by identity when boxed, as the platform's arrays and lists do.

namespace platform {

namespace detail {

template <class L>
size_t ListCount(const Boxed& list) {
    return list.Ref<L>().size();
}

template <class L>
void CheckIndex(const L& list, size_t index) {
    if (index >= list.size()) {
        if constexpr (std::is_same_v<L, std::vector<typename L::value_type>>) {
            throw IndexOutOfRangeException("Index was outside the bounds of the array.");
        } else {
            throw ArgumentOutOfRangeException(
                "index",
                "Index was out of range. Must be non-negative and less than the size of the collection.");
        }
    }
}

template <class L>
Boxed ListGet(const Boxed& list, size_t index) {
    const L& items = list.Ref<L>();
    CheckIndex(items, index);
    return Boxed::From(static_cast<typename L::value_type>(items[index]));
}

template <class L>
void ListSet(const Boxed& list, size_t index, const Boxed& value) {
    L& items = list.Ref<L>();
    CheckIndex(items, index);
    items[index] = Unbox<typename L::value_type>(value);
}

template <class L>
Boxed ListCreate(size_t count) {
    return Boxed::From(L(count));
}

template <class L>
void ListAdd(const Boxed& list, const Boxed& value) {
    list.Ref<L>().push_back(Unbox<typename L::value_type>(value));
}

template <class L>
ListOps MakeListOps(bool growable) {
    ListOps ops;
    ops.count = &ListCount<L>;
    ops.get = &ListGet<L>;
    ops.set = &ListSet<L>;
    ops.create = &ListCreate<L>;
    if (growable) ops.add = &ListAdd<L>;
    return ops;
}

}  // namespace detail

// How the registry adds to and walks a map type. The default serves std::map, std::unordered_map and
// any type with key_type, mapped_type, size(), try_emplace and iteration over pairs; specialise it for
// other containers.
template <class M>
struct DictionaryAdapter {
    using Key = typename M::key_type;
    using Value = typename M::mapped_type;
    static size_t Count(const M& map) { return map.size(); }
    // False when the key is already present.
    static bool Add(M& map, Key key, Value value) {
        return map.try_emplace(std::move(key), std::move(value)).second;
    }
    template <class F>
    static void ForEach(const M& map, F&& visit) {
        for (const auto& [key, value] : map) visit(key, value);
    }
};

// The array type std::vector<E> ("E[]"); E must be registered. Arrays have no parameterless factory:
// ListOps::create makes one of a given length.
template <class V>
const TypeInfo* RegisterArray(ModuleInfo* module = nullptr) {
    using E = typename V::value_type;
    static_assert(std::is_same_v<V, std::vector<E>>, "arrays are std::vector<E>");
    TypeRegistry::Declaration declaration;
    declaration.module = module;
    declaration.arrayElement = detail::Registered<E>();
    declaration.kind = TypeKind::Array;
    declaration.cppType = typeid(V);
    declaration.slot = detail::SlotFor<V>();
    TypeRegistry& registry = module != nullptr ? module->Registry() : TypeRegistry::Instance();
    const TypeInfo* type = registry.Declare(std::move(declaration));
    TypeInfoEditor::Edit(type).listOps = detail::MakeListOps<V>(false);
    registry.Finish(type);
    return type;
}

// A list type L (platform::List<E> by default definition "System.Collections.Generic.List`1").
template <class L>
const TypeInfo* RegisterList(const TypeInfo* definition = nullptr, ModuleInfo* module = nullptr) {
    using E = typename L::value_type;
    TypeRegistry& registry = module != nullptr ? module->Registry() : TypeRegistry::Instance();
    if (definition == nullptr) definition = registry.FindByName("System.Collections.Generic.List`1");
    TypeRegistry::Declaration declaration;
    declaration.module = module;
    declaration.genericDefinition = definition;
    declaration.genericArguments = {detail::Registered<E>()};
    declaration.kind = TypeKind::List;
    declaration.cppType = typeid(L);
    declaration.slot = detail::SlotFor<L>();
    const TypeInfo* type = registry.Declare(std::move(declaration));
    detail::TypeData& data = TypeInfoEditor::Edit(type);
    data.elementType = detail::Registered<E>();
    data.listOps = detail::MakeListOps<L>(true);
    data.factory = [] { return Boxed::From(L()); };
    data.baseType = registry.FindByName("System.Object");
    registry.Finish(type);
    return type;
}

// A dictionary type M (by default definition "System.Collections.Generic.Dictionary`2"). The entry
// order of DictionaryOps::forEach is the container's own iteration order.
template <class M>
const TypeInfo* RegisterDictionary(const TypeInfo* definition = nullptr, ModuleInfo* module = nullptr) {
    using Adapter = DictionaryAdapter<M>;
    using K = typename Adapter::Key;
    using V = typename Adapter::Value;
    TypeRegistry& registry = module != nullptr ? module->Registry() : TypeRegistry::Instance();
    if (definition == nullptr) definition = registry.FindByName("System.Collections.Generic.Dictionary`2");
    TypeRegistry::Declaration declaration;
    declaration.module = module;
    declaration.genericDefinition = definition;
    declaration.genericArguments = {detail::Registered<K>(), detail::Registered<V>()};
    declaration.kind = TypeKind::Dictionary;
    declaration.cppType = typeid(M);
    declaration.slot = detail::SlotFor<M>();
    const TypeInfo* type = registry.Declare(std::move(declaration));
    detail::TypeData& data = TypeInfoEditor::Edit(type);
    data.keyType = detail::Registered<K>();
    data.valueType = detail::Registered<V>();
    data.factory = [] { return Boxed::From(M()); };
    data.baseType = registry.FindByName("System.Object");
    DictionaryOps& ops = data.dictionaryOps;
    ops.count = [](const Boxed& map) { return Adapter::Count(map.Ref<M>()); };
    ops.forEach = [](const Boxed& map, const std::function<void(const Boxed&, const Boxed&)>& visit) {
        Adapter::ForEach(map.Ref<M>(),
                         [&](const K& key, const V& value) { visit(Boxed::From(key), Boxed::From(value)); });
    };
    ops.create = [] { return Boxed::From(M()); };
    ops.add = [](const Boxed& map, const Boxed& key, const Boxed& value) {
        if (key.IsNull()) throw ArgumentNullException("key");
        if (!Adapter::Add(map.Ref<M>(), key.Get<K>(), detail::Unbox<V>(value))) {
            throw ArgumentException("An item with the same key has already been added.");
        }
    };
    registry.Finish(type);
    return type;
}

}  // namespace platform
