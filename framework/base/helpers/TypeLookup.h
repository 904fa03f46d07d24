#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "framework/base/helpers/TypeNameIndex.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Helper {

// The cached lookup of printed type names behind AssemblyHelper::GetType: a positive cache of
// resolved names, a negative cache of plain names the registry does not know, and the recursive
// reading of generic names ("Outer`1[Arg]", "Outer`2[A,B]"). Only registered types resolve, so a name
// from a peer can never create a type. Every failed lookup writes one "找不到类型:..." error line
// through NDebug, with the name's control characters escaped.
//
// AssemblyHelper uses the process-wide Shared() instance; tests may build their own. Any thread may
// call every member: the receive thread and the main thread look names up at the same time. A name
// already in the positive cache is found without a lock and without allocating (TypeNameIndex).
//
// Both caches are bounded: the positive one holds only printed names of registered types, the negative
// one at most `maxNotTypes` names (later unknown names are still answered, just not remembered).
class TypeLookup {
public:
    static constexpr size_t DefaultMaxNotTypes = 4096;
    // Generic names nested deeper than this fail: a peer's name must not drive the recursion deep.
    static constexpr int32_t MaxGenericDepth = 32;

    explicit TypeLookup(platform::TypeRegistry& registry = platform::TypeRegistry::Instance(),
                        size_t maxNotTypes = DefaultMaxNotTypes);
    TypeLookup(const TypeLookup&) = delete;
    TypeLookup& operator=(const TypeLookup&) = delete;

    static TypeLookup& Shared();

    // Stores `type` under its printed full name, replacing an entry of that name. A null type raises
    // NullReferenceException.
    void AddFindType(const platform::TypeInfo* type);
    // The registered type of that printed name, or null (after logging the failure). Raises the
    // registry's ArgumentException / InvalidOperationException when a generic name's pieces resolve but
    // name no registered instance (wrong argument count, an instance never registered); that leaves no
    // cache entry.
    const platform::TypeInfo* GetType(std::string_view typeName);

    size_t TypeDictCount() const;
    size_t NotTypesCount() const;
    bool IsNotType(std::string_view typeName) const;

    // The error line written for a failed lookup of `typeName`.
    static std::string NotFoundMessage(std::string_view typeName);

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    const platform::TypeInfo* Resolve(std::string_view typeName, int32_t depth);
    const platform::TypeInfo* ResolveGeneric(std::string_view typeName, size_t bracket, int32_t depth);
    void AddNotType(std::string_view typeName);

    platform::TypeRegistry& registry_;
    const size_t maxNotTypes_;
    mutable std::shared_mutex mutex_;
    // Guarded by mutex_ for writing; read lock-free.
    TypeNameIndex typeDict_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> notTypes_;
};

// The name as it may be written into a log line: ill-formed UTF-8 replaced, C0/C1 control characters
// and DEL written as \xNN or \u00NN.
std::string EscapeForLog(std::string_view text);

}  // namespace Net::Helper
