#pragma once

#include <string>
#include <vector>

#include "platform/runtime/TypeInfo.h"

namespace Net::Serialize {

// The run-time counterpart of the binder source generator: instead of compiling generated source, it
// builds binders from each type's registered members (the same members, order, presence bits and
// member encodings as the generated code) and registers the types with NetConvertFast2.
//
// DynamicBuild(types):
//   1. for each type, an element binder, an array binder and a list binder; a member whose type no
//      binder can serve (not a type of this build and not registered with NetConvertFast2) is a build
//      error, and so is a type that is not a struct or class, a class without a parameterless
//      constructor, or a type whose array or list is not registered with the type registry;
//   2. on errors: NDebug.LogError "编译错误：", then one error line each; returns false, nothing changes;
//   3. else makes the binders known to NetConvertFast2, calls NetConvertFast2::Init(), then
//      AddSerializeType3 for each type in order (the type, its array, its list: the next three indices
//      each), logs "编译成功" and returns true. Registration errors (a type already registered) raise.
// Dictionary members are written inline, as the generated code does; no dictionary type is registered.
// The binders live for the rest of the process. Start-up code only: like every registration it must not
// overlap any other use of NetConvertFast2.
class DynamicBinders {
public:
    // The members a binder serializes, in order: when serField the public fields, then when serProperty
    // the public properties that can be read and written; a member marked NonSerialized or named in
    // `ignores` is left out (and takes no presence bit).
    static std::vector<const platform::MemberInfo*> SerializedMembers(
        const platform::TypeInfo* type, bool serField, bool serProperty,
        const std::vector<std::string>& ignores);

    static bool DynamicBuild(const std::vector<const platform::TypeInfo*>& types);
};

}  // namespace Net::Serialize
