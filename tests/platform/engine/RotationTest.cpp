/*
 * Checks rotation arithmetic where it could break down: the all-zero quaternion, which has no
 * length to divide by, and blends outside the usual range. The first test puts a zero rotation in
 * the middle of a three-level hierarchy; the second runs a table of blends and compares each
 * component with a small tolerance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/EngineMath.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

// One NaN or infinite component is enough to spoil each transform computed from the rotation, so
// all four are checked.
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(RotationTest, ATransformHoldsTheZeroQuaternionAsGivenAndStaysFiniteAroundIt) {
    TestEngine engine;
    SceneObject& parent = engine->CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({1, 2, 3});
    // A real turn above the zero rotation, so the test can tell whether it still reaches the
    // child.
    parent.GetTransform().SetLocalRotation(Quaternion::AngleAxis(90, {0, 1, 0}));
    SceneObject& object = engine->CreateObject("Object", &parent);
    SceneObject& child = engine->CreateObject("Child", &object);
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Sets the world rotation. Converting it to a local one under the turned parent must still
    // leave exact zeros.
    object.GetTransform().SetRotation({0, 0, 0, 0});
    EXPECT_EQ(object.GetTransform().LocalRotation(), (Quaternion{0, 0, 0, 0}));
    EXPECT_EQ(object.GetTransform().Rotation(), (Quaternion{0, 0, 0, 0}));
    // It turns nothing below it, and nothing turns into NaN.
    const Vector3 world = child.GetTransform().Position();
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z));
    // (1, 2, 3) plus the child's unturned offset (0, 0, 1). Had the parent's quarter turn about y
    // come through, the offset would lie along x.
    EXPECT_EQ(world, (Vector3{1, 2, 4}));
    // Going from world to local needs the inverse rotation, and dividing by a squared length of
    // zero would give NaN.
    child.GetTransform().SetPosition({5, 5, 5});
    EXPECT_TRUE(std::isfinite(child.GetTransform().LocalPosition().x));
    EXPECT_TRUE(Finite(child.GetTransform().Rotation()));
}

TEST(RotationTest, LerpIsNormalisedClampedTheShorterWayAndKeepsAZeroBlendZero) {
    const Quaternion quarter = Quaternion::AngleAxis(90, {0, 1, 0});
    struct Case {
        Quaternion from, to;
        float t;
        Quaternion expected;
    };
    // Factors 5 and -1 are clamped to 1 and 0. Two zero quaternions blend to length zero, which
    // cannot be normalised, so the result stays zero. With only the start at zero, 0.3 times the
    // quarter turn is scaled back to the full quarter turn.
    const Case cases[] = {
        {Quaternion::Identity(), quarter, 1, quarter},
        {Quaternion::Identity(), quarter, 5, quarter},
        {Quaternion::Identity(), quarter, -1, Quaternion::Identity()},
        {Quaternion::Identity(), quarter, 0.5f, Quaternion::AngleAxis(45, {0, 1, 0})},
        // (0, 0, 0, -1) is the identity turned the long way round: the blend goes the short way.
        {quarter, {0, 0, 0, -1}, 1, Quaternion::Identity()},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0.3f, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, quarter, 0.3f, quarter},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Lerp(c.from, c.to, c.t);
        SCOPED_TRACE(q.ToString());
        EXPECT_TRUE(Finite(q));
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f);
    }
}

}  // namespace
}  // namespace platform
