/*
 * Turns an argument or resource number into its text and throws the matching platform exception
 * with it. The texts come from two constant tables indexed by the enum value, so table order and
 * enum order must change together. Each thrower passes on the source location it was given, which
 * by default is the place of the container's call, and the shorter out-of-range forms hand it down
 * to one common throw.
 */
#include "framework/base/collections/ThrowHelper.h"

#include <array>

#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

// Position is the only link to ExceptionArgument: index has the value 13 and finds the fourteenth
// entry. A member inserted in the enum without its text at the same place here would shift every
// later name.
constexpr std::array<const char*, 24> kArgumentNames = {
    "obj",       "dictionary", "dictionaryCreationThreshold", "array", "info",     "key",
    "collection", "list",      "match",      "converter",     "queue", "stack",    "capacity",
    "index",     "startIndex", "value",      "count",         "arrayIndex", "name", "mode",
    "item",      "options",    "view",       "sourceBytesToCopy",
};

// Follows the order of ExceptionResource in the same way. The size is written out, so an extra
// text fails to compile, but a forgotten one compiles and leaves a null pointer in the last entry.
constexpr std::array<const char*, 46> kResourceNames = {
    "Argument_ImplementIComparable",
    "Argument_InvalidType",
    "Argument_InvalidArgumentForComparison",
    "Argument_InvalidRegistryKeyPermissionCheck",
    "ArgumentOutOfRange_NeedNonNegNum",
    "Arg_ArrayPlusOffTooSmall",
    "Arg_NonZeroLowerBound",
    "Arg_RankMultiDimNotSupported",
    "Arg_RegKeyDelHive",
    "Arg_RegKeyStrLenBug",
    "Arg_RegSetStrArrNull",
    "Arg_RegSetMismatchedKind",
    "Arg_RegSubKeyAbsent",
    "Arg_RegSubKeyValueAbsent",
    "Argument_AddingDuplicate",
    "Serialization_InvalidOnDeser",
    "Serialization_MissingKeys",
    "Serialization_NullKey",
    "Argument_InvalidArrayType",
    "NotSupported_KeyCollectionSet",
    "NotSupported_ValueCollectionSet",
    "ArgumentOutOfRange_SmallCapacity",
    "ArgumentOutOfRange_Index",
    "Argument_InvalidOffLen",
    "Argument_ItemNotExist",
    "ArgumentOutOfRange_Count",
    "ArgumentOutOfRange_InvalidThreshold",
    "ArgumentOutOfRange_ListInsert",
    "NotSupported_ReadOnlyCollection",
    "InvalidOperation_CannotRemoveFromStackOrQueue",
    "InvalidOperation_EmptyQueue",
    "InvalidOperation_EnumOpCantHappen",
    "InvalidOperation_EnumFailedVersion",
    "InvalidOperation_EmptyStack",
    "ArgumentOutOfRange_BiggerThanCollection",
    "InvalidOperation_EnumNotStarted",
    "InvalidOperation_EnumEnded",
    "NotSupported_SortedListNestedWrite",
    "InvalidOperation_NoValue",
    "InvalidOperation_RegRemoveSubKey",
    "Security_RegistryPermission",
    "UnauthorizedAccess_RegistryNoWrite",
    "ObjectDisposed_RegKeyClosed",
    "NotSupported_InComparableType",
    "Argument_InvalidRegistryOptionsCheck",
    "Argument_InvalidRegistryViewCheck",
};

}  // namespace

const char* ThrowHelper::GetArgumentName(ExceptionArgument argument) noexcept {
    auto i = static_cast<int32_t>(argument);
    // The enum's underlying type is signed, so a cast number can be negative and both ends are
    // checked before indexing.
    return i >= 0 && i < static_cast<int32_t>(kArgumentNames.size()) ? kArgumentNames[i] : "";
}

const char* ThrowHelper::GetResourceName(ExceptionResource resource) noexcept {
    auto i = static_cast<int32_t>(resource);
    return i >= 0 && i < static_cast<int32_t>(kResourceNames.size()) ? kResourceNames[i] : "";
}

void ThrowHelper::ThrowArgumentNullException(ExceptionArgument argument, Where where) {
    // The empty braces leave the message out; only the parameter name and the place go into the
    // error.
    throw platform::ArgumentNullException(GetArgumentName(argument), {}, where);
}

void ThrowHelper::ThrowArgumentOutOfRangeException(Where where) {
    // The location has to be passed explicitly: left to its default, it would name this line
    // instead of the caller's.
    ThrowArgumentOutOfRangeException(ExceptionArgument::index, where);
}

void ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument argument, Where where) {
    throw platform::ArgumentOutOfRangeException(GetArgumentName(argument), {}, where);
}

// The resource parameter is unnamed because it is dropped; callers passing different resources for
// one argument get the same error.
void ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument argument, ExceptionResource, Where where) {
    ThrowArgumentOutOfRangeException(argument, where);
}

void ThrowHelper::ThrowArgumentException(ExceptionResource resource, Where where) {
    throw platform::ArgumentException(GetResourceName(resource), {}, where);
}

void ThrowHelper::ThrowWrongKeyTypeArgumentException(Where where) {
    // This text has no member in ExceptionResource, so it is written literally here and in the
    // value form below.
    throw platform::ArgumentException("Arg_WrongType", {}, where);
}

void ThrowHelper::ThrowWrongValueTypeArgumentException(Where where) {
    throw platform::ArgumentException("Arg_WrongType", {}, where);
}

void ThrowHelper::ThrowKeyNotFoundException(Where where) { throw platform::KeyNotFoundException({}, where); }

void ThrowHelper::ThrowInvalidOperationException(ExceptionResource resource, Where where) {
    // State errors carry no parameter name, so the resource name is the only text passed; the two
    // throwers below work alike.
    throw platform::InvalidOperationException(GetResourceName(resource), where);
}

void ThrowHelper::ThrowSerializationException(ExceptionResource resource, Where where) {
    throw platform::SerializationException(GetResourceName(resource), where);
}

void ThrowHelper::ThrowNotSupportedException(ExceptionResource resource, Where where) {
    throw platform::NotSupportedException(GetResourceName(resource), where);
}

}  // namespace Net::System
