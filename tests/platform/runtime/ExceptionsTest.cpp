/*
 * Checks that exceptions keep their kind, parameter name and message, and that the full text joins
 * type name, message, source position and inner error.
 */
#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ExceptionsTest, KindsMessagesAndFullText) {
    try {
        throw ArgumentOutOfRangeException("capacity");
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.Kind(), ExceptionKind::ArgumentOutOfRange);
        EXPECT_EQ(e.ParamName(), "capacity");
        EXPECT_EQ(e.Message(), "");
        // rfind with start position 0 matches only at the beginning, so a result of 0 is a prefix
        // test; the source position after "at" is left open.
        EXPECT_EQ(e.FullText().rfind("System.ArgumentOutOfRangeException: (Parameter 'capacity') at ", 0), 0u)
            << e.FullText();
    }

    InvalidCastException cast("Specified cast is not valid.");
    EXPECT_EQ(cast.Kind(), ExceptionKind::InvalidCast);
    EXPECT_STREQ(cast.what(), "Specified cast is not valid.");
    EXPECT_NE(cast.FullText().find("ExceptionsTest.cpp:"), std::string::npos);
}

TEST(ExceptionsTest, InnerErrorAndForeignErrorsInFullText) {
    Exception outer("outer");
    // A standard exception has no platform kind, so as an inner error it is shown under the
    // general name System.Exception.
    outer.WithInner(std::runtime_error("disk full"));
    EXPECT_NE(outer.FullText().find("outer ---> System.Exception: disk full"), std::string::npos);

    auto ptr = std::make_exception_ptr(KeyNotFoundException());
    EXPECT_EQ(FullTextOf(ptr).rfind("System.Collections.Generic.KeyNotFoundException: ", 0), 0u);
}

}  // namespace
}  // namespace platform
