/*
 * Covers four groups of number helpers: short money texts with unit suffixes, snapping floats to a
 * decimal grid, moving and turning scene nodes on that grid, and converting values through their
 * text form. Expected results record rounding and fallback behaviour at the edges, such as values
 * just below a unit, numbers outside a type's range and null input. The node test builds its own
 * engine; the others need no setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "framework/base/helpers/FPExtend.h"
#include "framework/base/helpers/ObjectConverter.h"
#include "framework/base/helpers/SystemBaseExt.h"
#include "platform/engine/TestEngine.h"

namespace {

TEST(SystemBaseExtTest, FormatCoin) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // Units step by 1000, with at most two decimals and trailing zeros dropped: 1234567 / 1000000
    // is 1.234567, shown as 1.23M. Negative values fall below the first threshold and keep the
    // plain B, and the minimum shows that the number is printed as a double with 15 significant
    // digits.
    const Case cases[] = {
        {0, "0B"},
        {999, "999B"},
        {1000, "1K"},
        {1500, "1.5K"},
        {1234567, "1.23M"},
        {999999, "1000K"},  // the unit is chosen before rounding
        {-5000, "-5000B"},
        {1005000, "1M"},  // 1.005 is not exactly a tie in binary: 1.00499999... rounds down
        {2500000000LL, "2.5G"},
        {1000000000000000LL, "1P"},
        {999999999999999999LL, "1000P"},
        {std::numeric_limits<int64_t>::max(), "9223.37P"},  // stays at the last unit
        {std::numeric_limits<int64_t>::min(), "-9.22337203685478E+18B"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemBaseExt::FormatCoin(c.value), c.text) << c.value;
    EXPECT_EQ(SystemBaseExt::FormatCoin(int32_t{1500}), "1.5K");
}

TEST(SystemBaseExtTest, FormatRMB) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The steps are uneven: 10^3, 10^4, 10^8, 10^12 and 10^16. 12345 is divided by 10^4 and shown
    // as 1.23, while 9999 is still below that step, so 9.999 rounds to 10 of the smaller unit.
    // Negative values are not scaled.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-123456, "-123456"},
        {1000, "1千"},
        {9999, "10千"},
        {12345, "1.23万"},
        {99999, "10万"},
        {99999999, "10000万"},
        {100000000, "1亿"},
        {123456789012LL, "1234.57亿"},
        {1000000000000LL, "1兆"},
        {999999999999999LL, "1000兆"},
        {9999999999999999LL, "1京"},  // as a double it is 1e16: the 京 row compares the double
        {10000000000000000LL, "1京"},
        {std::numeric_limits<int64_t>::max(), "922.34京"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemBaseExt::FormatRMB(c.value), c.text) << c.value;
    EXPECT_EQ(SystemBaseExt::FormatRMB(int32_t{12345}), "1.23万");
}

TEST(FPExtendTest, ToFloatTruncatesTowardZeroOntoTheGrid) {
    // 1.2345 * 100 is cut to 123 and divided by 100 again. The negative case gives -1.23, where
    // rounding down would give -1.24.
    EXPECT_EQ(FPExtend::ToFloat(1.2345f, 100), 123.0f / 100.0f);
    EXPECT_EQ(FPExtend::ToFloat(-1.2345f, 100), -123.0f / 100.0f);
    EXPECT_EQ(FPExtend::ToFloat(0.999f, 1), 0.0f);
    EXPECT_FALSE(std::signbit(FPExtend::ToFloat(-0.5f, 1)));  // through the integer: +0
    // Beyond the 32-bit range the product is already whole: kept, not turned into int.MinValue.
    EXPECT_EQ(FPExtend::ToFloat(3e9f, 1), 3e9f);
    // The expectation repeats the multiply and divide in float, so it carries the same rounding as
    // the helper.
    EXPECT_EQ(FPExtend::ToFloat(-1e20f, 10), -1e20f * 10 / 10);
    EXPECT_TRUE(std::isnan(FPExtend::ToFloat(std::numeric_limits<float>::quiet_NaN(), 100)));
    EXPECT_TRUE(std::isinf(FPExtend::ToFloat(std::numeric_limits<float>::infinity(), 100)));

    // With a grid of 10, -2.5 becomes -25 and returns unchanged, while 0.01 becomes 0.1 and is cut
    // to 0.
    EXPECT_EQ(FPExtend::ToVector3({1.2345f, -2.5f, 0.01f}, 10), (platform::Vector3{1.2f, -2.5f, 0}));
    EXPECT_EQ(FPExtend::ToVector3Int({1.9f, -1.9f, 5e9f}), (platform::Vector3{1, -1, 5e9f}));
    EXPECT_EQ(OtherExtend::Multiply({1, 2, 3}, {4, 5, 6}), (platform::Vector3{4, 10, 18}));
}

TEST(FPExtendTest, NodeMovesAndRotationsStayOnTheGrid) {
    platform::TestEngine engine;
    // The node is a reference into an object created by the engine, so the engine is declared
    // first and lives to the end of the test.
    platform::Transform& node = engine->CreateObject("Mover").GetTransform();
    node.SetPosition({0.123f, 0, 0});
    // Snapping happens twice: the step 1.0567 is cut to 1.05, then the sum 1.173 to 1.17. The
    // starting 0.123 is stored as given.
    FPExtend::FPTranslate(node, 1.0567f, 0, -2.0049f, 100);
    EXPECT_EQ(node.Position(), (platform::Vector3{FPExtend::ToFloat(0.123f + 1.05f, 100), 0, -2.0f}));

    // The direction is local: turned a quarter about y, local x points along world -z.
    node.SetPosition({0, 0, 0});
    node.SetRotation(platform::Quaternion::Euler(0, 90, 0));
    const platform::Vector3 world = node.Rotation() * platform::Vector3{1, 0, 0};
    FPExtend::FPTranslate(node, {1, 0, 0}, 10);
    EXPECT_LT(world.z, -0.99f);
    // The rotated vector is only nearly (0, 0, -1), and truncation can turn a z just short of -1
    // into -0.9. The expected position therefore goes through the same two snaps instead of being
    // written as a constant.
    EXPECT_EQ(node.Position(), FPExtend::ToVector3(FPExtend::ToVector3(world, 10), 10));

    node.SetRotation(platform::Quaternion::Identity());
    // A quarter turn about y has y and w equal to the sine and cosine of 45 degrees.
    FPExtend::FPRotate(node, 0, 90, 0, 1000);
    const platform::Quaternion r = node.Rotation();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.707f);  // 0.70710677 snapped to three decimals, not renormalised
    EXPECT_EQ(r.w, 0.707f);
}

// Supplies its text through ToString, so converting it to a number parses "12".
struct Named {
    std::string ToString() const { return "12"; }
};

TEST(ObjectConverterTest, ConversionsThroughTheTextForm) {
    EXPECT_TRUE(ObjectConverter::AsBool("1"));
    EXPECT_FALSE(ObjectConverter::AsBool("0"));
    // Text that is neither "0" nor "false" in some letter case counts as true here.
    EXPECT_TRUE(ObjectConverter::AsBool("abc"));
    EXPECT_FALSE(ObjectConverter::AsBool("false"));
    EXPECT_FALSE(ObjectConverter::AsBool(std::string("FALSE")));
    EXPECT_TRUE(ObjectConverter::AsBool(true));  // "True"
    EXPECT_FALSE(ObjectConverter::AsBool(0));    // "0"

    // The whole text has to parse: "12a" gives 0, not 12, though surrounding spaces are accepted.
    // Out-of-range values also give 0 instead of wrapping or clamping.
    EXPECT_EQ(ObjectConverter::AsInt("12a"), 0);
    EXPECT_EQ(ObjectConverter::AsInt(" -42 "), -42);
    EXPECT_EQ(ObjectConverter::AsByte("256"), 0);  // out of range
    EXPECT_EQ(ObjectConverter::AsSbyte("-128"), -128);
    EXPECT_EQ(ObjectConverter::AsUshort("65535"), 65535);
    EXPECT_EQ(ObjectConverter::AsShort(Named{}), 12);
    EXPECT_EQ(ObjectConverter::AsUint("-1"), 0u);
    EXPECT_EQ(ObjectConverter::AsLong(int64_t{-9000000000}), -9000000000);
    EXPECT_EQ(ObjectConverter::AsUlong("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(ObjectConverter::AsFloat("1.5"), 1.5f);
    EXPECT_EQ(ObjectConverter::AsFloat("1e39"), 0.0f);  // beyond float
    EXPECT_EQ(ObjectConverter::AsDouble(2.25f), 2.25);
    EXPECT_EQ(ObjectConverter::AsDouble("x"), 0.0);

    // The result is one UTF-16 unit, so a character of three UTF-8 bytes still fits. Text of
    // another length gives the zero character.
    EXPECT_EQ(ObjectConverter::AsChar("中"), u'中');
    EXPECT_EQ(ObjectConverter::AsChar("ab"), u'\0');
    EXPECT_EQ(ObjectConverter::AsChar(""), u'\0');
    EXPECT_EQ(ObjectConverter::AsString(1.5), "1.5");
    // A shared_ptr is looked through: the text is that of the value it points to.
    EXPECT_EQ(ObjectConverter::AsString(std::make_shared<int>(7)), "7");

    const char* none = nullptr;
    // Null is not treated like unreadable text: it throws instead of falling back to 0 or false,
    // for raw and shared pointers alike.
    EXPECT_THROW(ObjectConverter::AsInt(none), platform::NullReferenceException);
    EXPECT_THROW(ObjectConverter::AsBool(std::shared_ptr<Named>()), platform::NullReferenceException);
}

}  // namespace
