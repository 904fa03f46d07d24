#pragma once

#include <string>
#include <vector>

#include "platform/runtime/TypeInfo.h"
#include "tools/bindergen/TypeDescription.h"

namespace bindergen {

// The description of types registered with the type registry, so that a development program can write
// binders for its own registered types with Fast2BuildMethod instead of a description file. Each type
// gets the members the run-time binders take (DynamicBinders::SerializedMembers: public fields, then
// public read-write properties, NonSerialized ones left out); a struct or class member type that is not
// in `types` becomes an extern type, an enumeration an enum line. C++ names come from the registered
// C++ types. A property is read through <Name>() and written through Set<Name>(value), <Name> being its
// name with a capital first letter. The table rows are `types` in order.
//
// Raises DescriptionError for a type or member type the generator cannot write (not a struct or class,
// a dictionary key that is not simple, a kind without a type code).
Description DescribeRegistered(const std::string& module, const std::vector<const platform::TypeInfo*>& types,
                               const std::vector<std::string>& includes);

}  // namespace bindergen
