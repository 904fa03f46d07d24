#pragma once

#include <vector>

#include "platform/runtime/TypeInfo.h"

// Extension operations on registered types, used by the serializers, the deep copy and the source-name
// writer of AssemblyHelper. Read-only on the registry; any thread. A null type raises
// NullReferenceException, as calling a member on it would.
class TypeExtend {
public:
    TypeExtend() = delete;

    // The item type of an array or list (the key of a dictionary), else the first type argument of the
    // first generic interface, in interface order; null when there is none.
    static const platform::TypeInfo* GetArrayItemType(const platform::TypeInfo* type);
    // The whole argument list that GetArrayItemType takes its first element from (key and value of a
    // dictionary); raises platform::Exception "获取接口失败!" when there is none.
    static std::vector<const platform::TypeInfo*> GetInterfaceGenericTypeArguments(
        const platform::TypeInfo* type);
    // True when the type's interface list (inherited interfaces included) holds exactly `interfaceType`;
    // an interface does not implement itself.
    static bool IsInterfaceType(const platform::TypeInfo* type, const platform::TypeInfo* interfaceType);
};
