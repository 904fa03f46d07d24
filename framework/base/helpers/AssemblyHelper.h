#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Helper {

// Type lookup by printed full name for the serializers, the network client and the binder source
// generator: the cached lookup (TypeLookup), a plain uncached one, the source-style form of a type's
// name, a rewrite of printed generic names into source style, module lookup, and the enumeration and
// instantiation of the implementations of an interface. Built on the runtime's type registry, so only
// registered types resolve. Any thread may call every member.
class AssemblyHelper {
public:
    AssemblyHelper() = default;

    // Stores `type` in the lookup cache under its printed full name (replacing an entry of that name).
    static void AddFindType(const platform::TypeInfo* type);
    // The registered type of that printed full name, or null after the error line "找不到类型:...";
    // generic names are read recursively. See TypeLookup::GetType for the errors it lets through.
    static const platform::TypeInfo* GetType(std::string_view typeName);
    // The type of that name in the loaded modules, or null; no cache, no log.
    static const platform::TypeInfo* GetTypeNotOptimized(std::string_view typeName);

    // The type's name as source text, with markers around each kind of piece: "+" of nested types
    // becomes ".", a generic instance reads "Name<Arg1,Arg2>" and an array "Element[]". Base types
    // (any type code but Object) are written by their printed full name on the array and argument
    // paths. A null type raises NullReferenceException.
    static std::string GetTypeName(const platform::TypeInfo* type, std::string_view baseBegin = {},
                                   std::string_view baseEnd = {}, std::string_view normalBegin = {},
                                   std::string_view normalEnd = {}, std::string_view baseArrayBegin = {},
                                   std::string_view baseArrayEnd = {}, std::string_view arrayBegin = {},
                                   std::string_view arrayEnd = {}, std::string_view baseGenericBegin = {},
                                   std::string_view baseGenericEnd = {}, std::string_view genericBegin = {},
                                   std::string_view genericEnd = {});
    // `fullName` with printed generic names rewritten in source style ("List`1[System.Int32]" becomes
    // "List<System.Int32>"); array brackets stay, a text without a grave accent is returned unchanged.
    static std::string GetCodeTypeName(std::string_view fullName);
    // The module whose name equals `assemblyName` exactly, or null.
    static const platform::ModuleInfo* GetRunAssembly(std::string_view assemblyName);

    // Every registered type whose interface list contains `interfaceType`, in module order and within a
    // module in registration order (abstract classes and derived interfaces included).
    static std::vector<const platform::TypeInfo*> GetInterfaceTypes(const platform::TypeInfo* interfaceType);
    // One new instance of each of GetInterfaceTypes, in order; a type without a public parameterless
    // constructor raises InvalidOperationException and the list is lost.
    static std::vector<platform::Boxed> GetInterfaceInstances(const platform::TypeInfo* interfaceType);
    // The same for the registered interface T, each instance as T (InvalidCastException otherwise).
    template <class T>
    static std::vector<std::shared_ptr<T>> GetInterfaceInstances() {
        std::vector<std::shared_ptr<T>> instances;
        for (const platform::Boxed& instance : GetInterfaceInstances(platform::RequireTypeOf<T>())) {
            instances.push_back(instance.Get<std::shared_ptr<T>>());
        }
        return instances;
    }
};

}  // namespace Net::Helper
