/*
 * Checks the conversion of text into a boxed value, where a type name or a type picks the target.
 * The fixture registers the framework types before each test, so the lookups have something to
 * find. Three outcomes are kept apart: a value, a null box when the name or the number of parts
 * does not match, and an exception when the text itself cannot be read as the named type. Callers
 * therefore have to be ready for both the null box and the exception.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/NetConvert.h"
#include "platform/engine/EngineMath.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {
namespace {

using platform::Boxed;

class StringToValueTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFrameworkTypes(); }
};

TEST_F(StringToValueTest, SimpleTypes) {
    EXPECT_EQ(NetConvertBase::StringToValue("System.Int32", "42").Get<int32_t>(), 42);
    // Below the 32-bit minimum of -2147483648, so a conversion that went through int32 would fail
    // here.
    EXPECT_EQ(NetConvertBase::StringToValue("System.Int64", "-9000000000").Get<int64_t>(), -9000000000LL);
    EXPECT_EQ(NetConvertBase::StringToValue("System.Byte", "255").Get<uint8_t>(), 255);
    EXPECT_EQ(NetConvertBase::StringToValue("System.SByte", "-128").Get<int8_t>(), -128);
    EXPECT_EQ(NetConvertBase::StringToValue("System.UInt16", "65535").Get<uint16_t>(), 65535);
    EXPECT_EQ(NetConvertBase::StringToValue("System.Single", "1.5").Get<float>(), 1.5f);
    EXPECT_EQ(NetConvertBase::StringToValue("System.Double", "-0.25").Get<double>(), -0.25);
    // The text of a boolean is matched whatever its case, unlike the type name, where
    // "system.int32" finds nothing.
    EXPECT_TRUE(NetConvertBase::StringToValue("System.Boolean", "TrUe").Get<bool>());
    EXPECT_FALSE(NetConvertBase::StringToValue("System.Boolean", "false").Get<bool>());
    // One UTF-16 unit but three bytes in UTF-8, so "one character" has to be judged after
    // decoding.
    EXPECT_EQ(NetConvertBase::StringToValue("System.Char", "金").Get<char16_t>(), u'金');
    // Text for a string keeps its outer spaces, whereas the engine values below accept and drop
    // them.
    EXPECT_EQ(NetConvertBase::StringToValue("System.String", " as is ").Get<std::string>(), " as is ");
    // By type: the type's printed name.
    EXPECT_EQ(NetConvertBase::StringToValue(platform::RequireTypeOf<int16_t>(), "-7").Get<int16_t>(), -7);
    // Any other name: none, whatever the text.
    EXPECT_TRUE(NetConvertBase::StringToValue("System.Decimal", "1").IsNull());
    EXPECT_TRUE(NetConvertBase::StringToValue("Net.Vector2", "(1, 2)").IsNull());
    EXPECT_TRUE(NetConvertBase::StringToValue("system.int32", "1").IsNull());
}

TEST_F(StringToValueTest, TextsThatDoNotParseRaise) {
    EXPECT_THROW(NetConvertBase::StringToValue("System.Int32", "4x"), platform::FormatException);
    EXPECT_THROW(NetConvertBase::StringToValue("System.Int32", "1.5"), platform::FormatException);
    // A well-formed number one past the byte's maximum of 255: the range is at fault, hence
    // overflow and not a format error.
    EXPECT_THROW(NetConvertBase::StringToValue("System.Byte", "256"), platform::OverflowException);
    EXPECT_THROW(NetConvertBase::StringToValue("System.Boolean", "yes"), platform::FormatException);
    // A character needs exactly one: two and none both raise.
    EXPECT_THROW(NetConvertBase::StringToValue("System.Char", "ab"), platform::FormatException);
    EXPECT_THROW(NetConvertBase::StringToValue("System.Char", ""), platform::FormatException);
    // The number of parts is right but one is no number, so this raises; a wrong number of parts
    // gives null instead.
    EXPECT_THROW(NetConvertBase::StringToValue("Engine.Vector2", "(1, x)"), platform::FormatException);
}

TEST_F(StringToValueTest, EngineValueTexts) {
    platform::Rect rect{1, 2, 3, 4};
    // A round trip: what ToString prints for a rectangle has to parse back to an equal one, so a
    // change to either side must keep the other in step.
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Rect", rect.ToString()).Get<platform::Rect>(), rect);
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Vector2", " (1.5, -2) ").Get<platform::Vector2>(),
              (platform::Vector2{1.5f, -2}));
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Vector3", "(1.00, 2.00, 3.00)").Get<platform::Vector3>(),
              (platform::Vector3{1, 2, 3}));
    // Doubled brackets are accepted as well as single ones.
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Vector4", "((1, 2, 3, 4))").Get<platform::Vector4>(),
              (platform::Vector4{1, 2, 3, 4}));
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Quaternion", "(0, 0, 0, 1)").Get<platform::Quaternion>(),
              (platform::Quaternion{0, 0, 0, 1}));
    platform::Color red = platform::Color::Red();
    EXPECT_EQ(NetConvertBase::StringToValue("Engine.Color", red.ToString()).Get<platform::Color>(), red);
    EXPECT_EQ(
        NetConvertBase::StringToValue("Engine.Color32", "RGBA(255, 0, 16, 255)").Get<platform::Color32>(),
        (platform::Color32{255, 0, 16, 255}));

    // Another number of parts gives none.
    EXPECT_TRUE(NetConvertBase::StringToValue("Engine.Vector2", "(1, 2, 3)").IsNull());
    EXPECT_TRUE(NetConvertBase::ToVector2_3_4("Engine.Vector3", "(1, 2)").IsNull());
    EXPECT_TRUE(NetConvertBase::ToRect("Engine.Rect", "(x:1, y:2, width:3)").IsNull());
    // The named helpers are the same conversion; an unknown type gives none.
    EXPECT_EQ(NetConvertBase::ToQuaternion("Engine.Vector2", "(3, 4)").Get<platform::Vector2>(),
              (platform::Vector2{3, 4}));
    EXPECT_TRUE(NetConvertBase::ToColor("Engine.Object", "(1, 2, 3, 4)").IsNull());
}

}  // namespace
}  // namespace Net::Serialize
