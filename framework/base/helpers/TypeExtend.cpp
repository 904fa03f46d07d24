/*
 * Answers questions about a type's items, generic arguments and interfaces from its registered
 * description, after a shared null check that turns a null type into an exception before it is
 * dereferenced.
 */
#include "framework/base/helpers/TypeExtend.h"

#include "platform/runtime/Exceptions.h"

namespace {

void CheckType(const platform::TypeInfo* type) {
    if (type == nullptr) {
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    }
}

}  // namespace

const platform::TypeInfo* TypeExtend::GetArrayItemType(const platform::TypeInfo* type) {
    CheckType(type);
    return type->ItemType();
}

std::vector<const platform::TypeInfo*> TypeExtend::GetInterfaceGenericTypeArguments(
    const platform::TypeInfo* type) {
    CheckType(type);
    // Arrays, lists and dictionaries stand for their first generic interface (IList<T>, IDictionary<K,V>).
    if (type->ElementType() != nullptr) return {type->ElementType()};
    // Key and value are returned together, in that order, before the interfaces are looked at.
    if (type->KeyType() != nullptr) return {type->KeyType(), type->ValueType()};
    // Interfaces without type arguments are skipped; the first generic one in list order decides,
    // even if later ones are generic too.
    for (const platform::TypeInfo* interfaceType : type->Interfaces()) {
        if (!interfaceType->GenericArguments().empty()) return interfaceType->GenericArguments();
    }
    throw platform::Exception("获取接口失败!");
}

bool TypeExtend::IsInterfaceType(const platform::TypeInfo* type, const platform::TypeInfo* interfaceType) {
    // Only `type` is checked here; `interfaceType` is passed on as it is.
    CheckType(type);
    return type->ImplementsInterface(interfaceType);
}
