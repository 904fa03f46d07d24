#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/TypeInfo.h"

namespace platform {

// A unit of registered code (the platform's loaded module): a name and the types it lists, in the order
// they were registered, which is their declaration order. Arrays and constructed generic types belong
// to the module of their element or definition but are not listed, as the platform lists only
// declared types. Created by TypeRegistry::AddModule, never destroyed.
class ModuleInfo {
public:
    ModuleInfo(const ModuleInfo&) = delete;
    ModuleInfo& operator=(const ModuleInfo&) = delete;

    const std::string& Name() const { return name_; }
    // A snapshot of the listed types, taken under the registry's lock; any thread.
    std::vector<const TypeInfo*> Types() const;
    TypeRegistry& Registry() const { return *registry_; }

private:
    friend class TypeRegistry;
    ModuleInfo(TypeRegistry* registry, std::string name) : registry_(registry), name_(std::move(name)) {}

    TypeRegistry* registry_;
    std::string name_;
    std::vector<const TypeInfo*> types_;
};

// The process-wide type registry, the runtime's reflection: every type that travels on the wire or is
// found by name is registered here explicitly, in a fixed order, by start-up code (TypeBuilder.h);
// nothing registers itself through static initialisation. Only registered types resolve, so the
// registry is also the allow-list of type names received from a peer. The built-in types (module
// "mscorlib", see BuiltinTypes.h) are registered when the registry is first used.
// Thread-safety: lookups may run on any thread at any time (shared lock). A type is found by name, by
// generic arguments and in its module only once its registration is finished (TypeBuilder::Done), so
// readers never see it half built; TypeOf<T> sees it from the start, for registration code only.
class TypeRegistry {
public:
    // Name of the module that holds the built-in types.
    static constexpr std::string_view kCoreModule = "mscorlib";

    static TypeRegistry& Instance();

    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // ---- Lookups -----------------------------------------------------------------------------------
    // The type with exactly this printed full name, or null.
    const TypeInfo* FindByName(std::string_view fullName) const;
    // The registered array of `element`, or null.
    const TypeInfo* FindArray(const TypeInfo* element) const;
    // The registered instance of a generic definition with these arguments, or null.
    const TypeInfo* FindGenericInstance(const TypeInfo* definition,
                                        std::span<const TypeInfo* const> arguments) const;
    // The same, for making a generic type from its pieces: raises ArgumentException when `definition` is
    // not a generic definition, the argument count differs, or no such instance is registered.
    const TypeInfo* MakeGenericType(const TypeInfo* definition,
                                    std::span<const TypeInfo* const> arguments) const;
    // The type registered for a C++ type (used for the dynamic type of polymorphic objects), or null.
    const TypeInfo* FindByCppType(std::type_index type) const;
    // Modules in registration order.
    std::vector<const ModuleInfo*> Modules() const;
    const ModuleInfo* FindModule(std::string_view name) const;
    // Every finished type, in registration order.
    std::vector<const TypeInfo*> Types() const;
    size_t Count() const;

    // ---- Registration (start-up) ---------------------------------------------------------------------
    // A new module; a name already in use raises InvalidOperationException.
    ModuleInfo& AddModule(std::string name);
    // The module of that name, created when missing.
    ModuleInfo& GetOrAddModule(std::string_view name);

    // How a type is named and what it is. Exactly one naming form applies: an array (arrayElement),
    // a constructed generic (genericDefinition + genericArguments), a nested type (declaringType + name),
    // or a plain type (namespaceName + name). A generic definition gives its parameter count and a name
    // ending in "`N".
    struct Declaration {
        ModuleInfo* module = nullptr;
        std::string namespaceName;
        std::string name;
        const TypeInfo* declaringType = nullptr;
        const TypeInfo* arrayElement = nullptr;
        const TypeInfo* genericDefinition = nullptr;
        std::vector<const TypeInfo*> genericArguments;
        int32_t genericParameterCount = 0;
        TypeKind kind = TypeKind::Other;
        TypeCode code = TypeCode::Object;
        bool isValueType = false;
        bool isAbstract = false;
        Access access = Access::Public;
        // The C++ type and its slot; void and null for generic definitions, which have no C++ type.
        std::type_index cppType = typeid(void);
        std::atomic<const TypeInfo*>* slot = nullptr;
    };
    // Creates the type, computes its printed names and publishes it (by name, by C++ type and in its
    // module). A duplicate name or C++ type, or a malformed declaration, raises InvalidOperationException.
    // The caller fills in the rest through TypeInfoEditor and then calls Finish.
    const TypeInfo* Declare(Declaration declaration);
    // Completes a type: the full interface list, the member and method lists with inherited ones.
    // Its base type must be finished first.
    void Finish(const TypeInfo* type);

private:
    friend class ModuleInfo;
    TypeRegistry();

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    const TypeInfo* FindByNameLocked(std::string_view fullName) const;

    mutable std::shared_mutex mutex_;
    std::deque<std::unique_ptr<TypeInfo>> types_;
    std::deque<std::unique_ptr<ModuleInfo>> modules_;
    std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byCppType_;
};

}  // namespace platform
