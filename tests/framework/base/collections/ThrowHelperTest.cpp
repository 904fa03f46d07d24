/*
 * Checks that the throwing helpers raise errors with the right kind, message and parameter name,
 * and that enumerators map to their texts. One table-driven test calls the helpers through stored
 * lambdas and compares the three properties of what is caught. The others query the name lookups
 * directly and check that an error records the place of the call.
 */
#include "framework/base/collections/ThrowHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

using platform::Exception;
using platform::ExceptionKind;

struct ThrowCase {
    const char* name;
    // Wraps the call so that it runs inside the loop's try block, and not while the table is being
    // built.
    std::function<void()> thrower;
    ExceptionKind kind;
    // The resource's name itself is expected, not a readable sentence. It is compared for
    // equality, as is the parameter name, so a case also fails when the helper supplies text it
    // should not.
    std::string message;
    std::string paramName;
};

TEST(ThrowHelperTest, KindsAndTexts) {
    const ThrowCase cases[] = {
        {"argument null", [] { ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match); },
         ExceptionKind::ArgumentNull, "", "match"},
        {"out of range without name", [] { ThrowHelper::ThrowArgumentOutOfRangeException(); },
         ExceptionKind::ArgumentOutOfRange, "", "index"},
        {"out of range", [] { ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::startIndex); },
         ExceptionKind::ArgumentOutOfRange, "", "startIndex"},
        {"out of range drops the resource",
         [] {
             ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::capacity,
                                                           ExceptionResource::ArgumentOutOfRange_NeedNonNegNum);
         },
         ExceptionKind::ArgumentOutOfRange, "", "capacity"},
        {"argument", [] { ThrowHelper::ThrowArgumentException(ExceptionResource::Arg_ArrayPlusOffTooSmall); },
         ExceptionKind::Argument, "Arg_ArrayPlusOffTooSmall", ""},
        {"wrong key type", [] { ThrowHelper::ThrowWrongKeyTypeArgumentException(); }, ExceptionKind::Argument,
         "Arg_WrongType", ""},
        {"wrong value type", [] { ThrowHelper::ThrowWrongValueTypeArgumentException(); }, ExceptionKind::Argument,
         "Arg_WrongType", ""},
        {"key not found", [] { ThrowHelper::ThrowKeyNotFoundException(); }, ExceptionKind::KeyNotFound, "", ""},
        {"invalid operation",
         [] { ThrowHelper::ThrowInvalidOperationException(ExceptionResource::InvalidOperation_EnumFailedVersion); },
         ExceptionKind::InvalidOperation, "InvalidOperation_EnumFailedVersion", ""},
        {"serialization",
         [] { ThrowHelper::ThrowSerializationException(ExceptionResource::Serialization_MissingKeys); },
         ExceptionKind::Serialization, "Serialization_MissingKeys", ""},
        {"not supported",
         [] { ThrowHelper::ThrowNotSupportedException(ExceptionResource::NotSupported_KeyCollectionSet); },
         ExceptionKind::NotSupported, "NotSupported_KeyCollectionSet", ""},
        {"number outside the enumeration",
         [] { ThrowHelper::ThrowArgumentNullException(static_cast<ExceptionArgument>(24)); },
         ExceptionKind::ArgumentNull, "", ""},
        {"resource outside the enumeration",
         [] { ThrowHelper::ThrowInvalidOperationException(static_cast<ExceptionResource>(-1)); },
         ExceptionKind::InvalidOperation, "", ""},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure, since the checks in the loop are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        try {
            c.thrower();
            // Reached only if the helper returns normally. The failure is non-fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Kind(), c.kind);
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.ParamName(), c.paramName);
        }
    }
}

TEST(ThrowHelperTest, NameTablesFollowTheEnumerations) {
    // The expected texts are the enumerators' own spellings, so renaming an enumerator means
    // changing its text with it.
    EXPECT_STREQ(ThrowHelper::GetArgumentName(ExceptionArgument::obj), "obj");
    EXPECT_STREQ(ThrowHelper::GetArgumentName(ExceptionArgument::arrayIndex), "arrayIndex");
    EXPECT_STREQ(ThrowHelper::GetArgumentName(ExceptionArgument::sourceBytesToCopy), "sourceBytesToCopy");
    EXPECT_STREQ(ThrowHelper::GetResourceName(ExceptionResource::Argument_ImplementIComparable),
                 "Argument_ImplementIComparable");
    EXPECT_STREQ(ThrowHelper::GetResourceName(ExceptionResource::Argument_InvalidOffLen), "Argument_InvalidOffLen");
    EXPECT_STREQ(ThrowHelper::GetResourceName(ExceptionResource::Argument_InvalidRegistryViewCheck),
                 "Argument_InvalidRegistryViewCheck");
    // The cast makes a number that no enumerator has. The lookup must still return a string, as
    // EXPECT_STREQ would fail on a null pointer.
    EXPECT_STREQ(ThrowHelper::GetResourceName(static_cast<ExceptionResource>(46)), "");
}

TEST(ThrowHelperTest, ErrorRecordsTheCallersPlace) {
    try {
        ThrowHelper::ThrowKeyNotFoundException();
    } catch (const Exception& e) {
        // The recorded file must be this one, where the helper is called, and not the one that
        // implements it. Only the file name is searched for, because how much of the path a
        // compiler records varies.
        EXPECT_NE(std::string(e.Where().file_name()).find("ThrowHelperTest.cpp"), std::string::npos);
    }
}

}  // namespace
}  // namespace Net::System
