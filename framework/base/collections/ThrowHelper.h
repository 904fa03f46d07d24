#pragma once

#include <cstdint>
#include <source_location>

namespace Net::System {

// Parameter names that container errors carry; a member's own name is the text put into the error.
enum class ExceptionArgument : int32_t {
    obj,
    dictionary,
    dictionaryCreationThreshold,
    array,
    info,
    key,
    collection,
    list,
    match,
    converter,
    queue,
    stack,
    capacity,
    index,
    startIndex,
    value,
    count,
    arrayIndex,
    name,
    mode,
    item,
    options,
    view,
    sourceBytesToCopy,
};

// Messages of container errors; a member's own name is the message, unchanged (not a sentence).
enum class ExceptionResource : int32_t {
    Argument_ImplementIComparable,
    Argument_InvalidType,
    Argument_InvalidArgumentForComparison,
    Argument_InvalidRegistryKeyPermissionCheck,
    ArgumentOutOfRange_NeedNonNegNum,
    Arg_ArrayPlusOffTooSmall,
    Arg_NonZeroLowerBound,
    Arg_RankMultiDimNotSupported,
    Arg_RegKeyDelHive,
    Arg_RegKeyStrLenBug,
    Arg_RegSetStrArrNull,
    Arg_RegSetMismatchedKind,
    Arg_RegSubKeyAbsent,
    Arg_RegSubKeyValueAbsent,
    Argument_AddingDuplicate,
    Serialization_InvalidOnDeser,
    Serialization_MissingKeys,
    Serialization_NullKey,
    Argument_InvalidArrayType,
    NotSupported_KeyCollectionSet,
    NotSupported_ValueCollectionSet,
    ArgumentOutOfRange_SmallCapacity,
    ArgumentOutOfRange_Index,
    Argument_InvalidOffLen,
    Argument_ItemNotExist,
    ArgumentOutOfRange_Count,
    ArgumentOutOfRange_InvalidThreshold,
    ArgumentOutOfRange_ListInsert,
    NotSupported_ReadOnlyCollection,
    InvalidOperation_CannotRemoveFromStackOrQueue,
    InvalidOperation_EmptyQueue,
    InvalidOperation_EnumOpCantHappen,
    InvalidOperation_EnumFailedVersion,
    InvalidOperation_EmptyStack,
    ArgumentOutOfRange_BiggerThanCollection,
    InvalidOperation_EnumNotStarted,
    InvalidOperation_EnumEnded,
    NotSupported_SortedListNestedWrite,
    InvalidOperation_NoValue,
    InvalidOperation_RegRemoveSubKey,
    Security_RegistryPermission,
    UnauthorizedAccess_RegistryNoWrite,
    ObjectDisposed_RegKeyClosed,
    NotSupported_InComparableType,
    Argument_InvalidRegistryOptionsCheck,
    Argument_InvalidRegistryViewCheck,
};

// The containers' one source of argument and state errors, so that kinds and texts are the same in every
// container. Each thrower raises the error kind of platform/runtime/Exceptions.h and never returns; the
// place recorded in the error is the caller's. Stateless: any thread may call it.
class ThrowHelper {
public:
    using Where = std::source_location;

    // Argument-null error carrying the parameter name.
    [[noreturn]] static void ThrowArgumentNullException(ExceptionArgument argument, Where where = Where::current());
    // Argument-out-of-range error carrying only the parameter name ("index" for the form without one);
    // the resource is accepted and not used, so the error has no message of its own.
    [[noreturn]] static void ThrowArgumentOutOfRangeException(Where where = Where::current());
    [[noreturn]] static void ThrowArgumentOutOfRangeException(ExceptionArgument argument,
                                                              Where where = Where::current());
    [[noreturn]] static void ThrowArgumentOutOfRangeException(ExceptionArgument argument, ExceptionResource resource,
                                                              Where where = Where::current());
    // Argument error whose message is the resource name.
    [[noreturn]] static void ThrowArgumentException(ExceptionResource resource, Where where = Where::current());
    // Argument errors "Arg_WrongType"; neither the object nor the type goes into the error.
    [[noreturn]] static void ThrowWrongKeyTypeArgumentException(Where where = Where::current());
    [[noreturn]] static void ThrowWrongValueTypeArgumentException(Where where = Where::current());
    // Key-not-found error without a message; the key is not named.
    [[noreturn]] static void ThrowKeyNotFoundException(Where where = Where::current());
    [[noreturn]] static void ThrowInvalidOperationException(ExceptionResource resource,
                                                            Where where = Where::current());
    [[noreturn]] static void ThrowSerializationException(ExceptionResource resource, Where where = Where::current());
    [[noreturn]] static void ThrowNotSupportedException(ExceptionResource resource, Where where = Where::current());

    // The member's own name; the empty text for a number outside the enumeration.
    static const char* GetArgumentName(ExceptionArgument argument) noexcept;
    static const char* GetResourceName(ExceptionResource resource) noexcept;
};

}  // namespace Net::System
