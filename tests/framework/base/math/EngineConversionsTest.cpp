/*
 * Checks how the framework's math types convert to and from the engine's and what happens when
 * both kinds meet in one expression. Copy initialisation without a cast compiles only if the
 * conversion is implicit, and the static assertions fix the result type, so part of the checking
 * is done by the compiler. Mixed equality follows a different rule for each kind: squared distance
 * for vectors, dot product for rotations, raw channels for colours.
 */
#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

#include "framework/base/math/Color.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "framework/base/math/Vector4.h"
#include "platform/engine/EngineMath.h"

namespace Net {
namespace {

TEST(EngineConversionsTest, VectorsAndRotationsCopyTheirComponentsUnchanged) {
    const platform::Vector3 engine{1.5f, -2.25f, 1e-30f};
    const Vector3 framework = engine;
    // Equals is used because the framework's own == allows small differences and would also accept
    // 0 in place of 1e-30.
    EXPECT_TRUE(framework.Equals({1.5f, -2.25f, 1e-30f}));
    const platform::Vector3 back = framework;
    EXPECT_EQ(back, engine);

    // Not normalised on the way in either direction.
    const platform::Quaternion q{0, 0, 0, 2};
    const Quaternion fq = q;
    EXPECT_TRUE(fq.Equals({0, 0, 0, 2}));
    const platform::Quaternion bq = Quaternion(1, 2, 3, 4);
    EXPECT_EQ(bq, (platform::Quaternion{1, 2, 3, 4}));

    const Vector2 v2 = platform::Vector2{3, 4};
    EXPECT_EQ(v2, Vector2(3, 4));
    EXPECT_TRUE(static_cast<platform::Vector2>(v2) == (platform::Vector2{3, 4}));
    const Vector4 v4 = platform::Vector4{1, 2, 3, 4};
    EXPECT_EQ(v4, Vector4(1, 2, 3, 4));
    EXPECT_TRUE(v4 == (platform::Vector4{1, 2, 3, 4}));
    EXPECT_TRUE((platform::Vector4{1, 2, 3, 5}) != v4);
}

TEST(EngineConversionsTest, MixedVectorArithmeticKeepsTheLeftOperandsType) {
    const Vector3 a(1, 2, 3);
    const platform::Vector3 b{4, 5, 6};
    // These pin the result type at compile time, since a silent switch would also change which
    // equality rule applies to the result.
    static_assert(std::is_same_v<decltype(a + b), Vector3>);
    static_assert(std::is_same_v<decltype(b + a), platform::Vector3>);
    static_assert(std::is_same_v<decltype(a * b), Vector3>);
    static_assert(std::is_same_v<decltype(b / a), platform::Vector3>);
    EXPECT_TRUE((a + b).Equals({5, 7, 9}));
    EXPECT_TRUE((a - b).Equals({-3, -3, -3}));
    EXPECT_TRUE((a * b).Equals({4, 10, 18}));
    EXPECT_TRUE((a / b).Equals({0.25f, 0.4f, 0.5f}));
    EXPECT_EQ(b + a, (platform::Vector3{5, 7, 9}));
    EXPECT_EQ(b - a, (platform::Vector3{3, 3, 3}));
    EXPECT_EQ(b * a, (platform::Vector3{4, 10, 18}));
    EXPECT_EQ(b / a, (platform::Vector3{4, 2.5f, 2}));
}

TEST(EngineConversionsTest, MixedVectorEqualityIsFarStricterThanTheFrameworksOwn) {
    struct Case {
        platform::Vector3 engine;
        Vector3 framework;
        bool equal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1.0001f, 2, 3}, false},  // 1e-4 apart: unequal here, equal as two Vector3
        {{0, 0, 0}, {0, 0, 9e-6f}, true},     // 8.1e-11 is below 9.99999944e-11
        {{0, 0, 0}, {0, 0, 1e-5f}, false},    // 1e-5 squared is not below itself
        {{nan, 0, 0}, {nan, 0, 0}, false},
    };
    for (const auto& c : cases) {
        // Both operand orders and both operators are checked, since an overload missing or
        // different on one side could pick another rule.
        EXPECT_EQ(c.engine == c.framework, c.equal) << c.framework.z;
        EXPECT_EQ(c.engine != c.framework, !c.equal);
        EXPECT_EQ(c.framework == c.engine, c.equal);
        EXPECT_EQ(c.framework != c.engine, !c.equal);
    }
    // The same pair as the second case: 1e-4 squared is about 1e-8, far above the mixed limit of
    // about 1e-10, yet the framework's == accepts it.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.0001f, 2, 3));
}

TEST(EngineConversionsTest, MixedRotationEqualityUsesTheDotProduct) {
    const Quaternion exact(0, 0, 0, 1);
    const Quaternion close(0, 0, 0, 1.0000001f);
    // 1.0000001f is stored as the next float after 1. The framework's own comparison sees that
    // step, while the dot product, about 1.0000001, passes the 0.999999 limit.
    EXPECT_TRUE(exact != close);
    const platform::Quaternion engine = exact;
    EXPECT_TRUE(engine == close);
    EXPECT_TRUE(close == engine);
    EXPECT_FALSE(engine != close);
    // A quarter turn apart: dot 0.707 is far below 0.999999.
    const platform::Quaternion turned{0, 0.707106769f, 0, 0.707106769f};
    EXPECT_TRUE(turned != exact);
    EXPECT_TRUE(exact != turned);
    // The dot test cannot tell q from the same rotation with a slightly different length, but it does
    // tell it from its negation (the same rotation in the other hemisphere).
    EXPECT_TRUE((platform::Quaternion{0, 0, 0, -1}) != exact);
}

TEST(EngineConversionsTest, ColourToTheEngineShowsTheHexTextWhenItParses) {
    Color c(0.2f, 0.4f, 0.6f, 0.8f);
    platform::Color shown = c;
    EXPECT_EQ(shown, (platform::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    c.hex = "FF0000";
    // The engine colour is a separate copy, so a change to the hex text shows only once the colour
    // is converted again.
    shown = c;
    EXPECT_EQ(shown, platform::Color::Red());
    c.hex = "not a colour";
    shown = c;
    EXPECT_EQ(shown, (platform::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    for (const Color& named : {Color::red(), Color::yellow(), Color::clear()}) {
        // The names carry no hex, so the converted value must match the raw channels that mixed
        // equality reads.
        const platform::Color e = named;
        EXPECT_TRUE(e == named);
    }
    const Color fromEngine = platform::Color{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(fromEngine == Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(fromEngine.hex.empty());
}

TEST(EngineConversionsTest, MixedColourOperatorsUseTheRawChannels) {
    Color a(0.5f, 0.25f, 1, 1);
    a.hex = "00FF00";  // not consulted by arithmetic or equality
    const platform::Color b{0.5f, 0.5f, 0.5f, 0.5f};
    static_assert(std::is_same_v<decltype(a + b), Color>);
    static_assert(std::is_same_v<decltype(b + a), platform::Color>);
    // Red is 0.5 + 0.5 = 1 and blue 1 + 0.5 = 1.5, unclamped; had the hex text been used, red
    // would be 0 + 0.5.
    EXPECT_TRUE((a + b) == Color(1, 0.75f, 1.5f, 1.5f));
    EXPECT_TRUE((a + b).hex.empty());
    EXPECT_TRUE((a - b) == Color(0, -0.25f, 0.5f, 0.5f));
    EXPECT_TRUE((a * b) == Color(0.25f, 0.125f, 0.5f, 0.5f));
    EXPECT_TRUE((a / b) == Color(1, 0.5f, 2, 2));
    EXPECT_EQ(b + a, (platform::Color{1, 0.75f, 1.5f, 1.5f}));
    EXPECT_EQ(b - a, (platform::Color{0, 0.25f, -0.5f, -0.5f}));
    EXPECT_EQ(b * a, (platform::Color{0.25f, 0.125f, 0.5f, 0.5f}));
    EXPECT_EQ(b / a, (platform::Color{1, 2, 0.5f, 0.5f}));

    const platform::Color same{0.5f, 0.25f, 1, 1};
    EXPECT_TRUE(same == a);
    EXPECT_TRUE(a == same);
    // A difference of 0.001 in alpha alone is enough to be unequal.
    EXPECT_TRUE((platform::Color{0.5f, 0.25f, 1, 0.999f}) != a);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE((platform::Color{nan, 0, 0, 1}) != Color(nan, 0, 0, 1));
}

}  // namespace
}  // namespace Net
