/*
 * Checks the pose held as one matrix: the upper 3x3 block carries rotation and scale together, and
 * a column beside it carries the translation. The tests write through one accessor or turning
 * operation and read back through others, so a change to how the matrix is laid out or decomposed
 * shows up as a disagreement between them. Expected directions follow from a yaw of 90 degrees
 * taking forward from z to x. The table-driven tests build a new transform for each case, so no
 * case depends on the order of the rows.
 */
#include "framework/scene/EntityTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Net::Component {
namespace {

// Compares axis by axis with an absolute tolerance of 1e-5, because sines, cosines and square
// roots leave rounding in the last digits. A failure then names the axis that is off.
void ExpectNear(const Net::Vector3& actual, const Net::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Builds a pose whose block holds a rotation and a uniform scale at once. The scale is multiplied
// on the right, so it acts on the own axes and leaves the translation column alone: Scaled(2)
// still stands at (1, 2, 3) but reads a local scale of (2, 2, 2).
EntityTransform Scaled(float scale) {
    EntityTransform t(Net::Vector3(1, 2, 3), Net::Quaternion::Euler(0, 30, 0));
    t.matrix = t.matrix * Net::Matrix4x4::Scale(Net::Vector3(scale));
    return t;
}

TEST(EntityTransformTest, ANewTransformIsTheIdentityPose) {
    // The default constructor, the explicit identity pose and the conversion from a default
    // NTransform must all agree. An all-zero matrix would fail here on its scale, its axes and
    // m33.
    for (const EntityTransform& t :
         {EntityTransform(), EntityTransform(Net::Vector3::zero(), Net::Quaternion::identity()),
          static_cast<EntityTransform>(NTransform())}) {
        ExpectNear(t.position(), Net::Vector3::zero());
        EXPECT_TRUE(t.rotation().Equals(Net::Quaternion::identity()));
        ExpectNear(t.localScale(), Net::Vector3::one());
        ExpectNear(t.right(), Net::Vector3(1, 0, 0));
        ExpectNear(t.up(), Net::Vector3(0, 1, 0));
        ExpectNear(t.forward(), Net::Vector3(0, 0, 1));
        EXPECT_EQ(t.matrix.m33, 1);
    }
    const EntityTransform placed(Net::Vector3(4, 5, 6), Net::Quaternion::Euler(10, 20, 30));
    ExpectNear(placed.position(), Net::Vector3(4, 5, 6));
    ExpectNear(placed.eulerAngles(), Net::Vector3(10, 20, 30));
    // The bottom row stays 0, 0, 0, 1 even for a placed transform. If the translation were stored
    // in this row, these three would read 4, 5 and 6.
    EXPECT_EQ(placed.matrix.m30, 0);
    EXPECT_EQ(placed.matrix.m31, 0);
    EXPECT_EQ(placed.matrix.m32, 0);
    EXPECT_EQ(placed.matrix.m33, 1);
}

TEST(EntityTransformTest, TranslateMovesAlongTheOwnAxesOrTheWorlds) {
    EntityTransform t;
    // The yaw makes own and world axes differ; without it both kinds of Translate would give the
    // same result.
    t.eulerAngles(Net::Vector3(0, 90, 0));
    ExpectNear(t.forward(), Net::Vector3(1, 0, 0));
    t.Translate(0, 0, 1);
    ExpectNear(t.position(), Net::Vector3(1, 0, 0));
    // Without a space argument the step follows the own axes, so z again means world x and the
    // position goes from x = 1 to x = 2. The World step below adds to z instead.
    t.Translate(Net::Vector3(0, 0, 1));
    ExpectNear(t.position(), Net::Vector3(2, 0, 0));
    t.Translate(Net::Vector3(0, 0, 1), platform::Space::World);
    ExpectNear(t.position(), Net::Vector3(2, 0, 1));
}

// Left, down and back have no storage of their own: each setter negates its argument into the
// right, up or forward column. The length is kept, not normalised, so left (0, 0, 2) reads back as
// right (0, 0, -2).
TEST(EntityTransformTest, DirectionSettersWriteTheColumnAndItsNegation) {
    EntityTransform t;
    t.left(Net::Vector3(0, 0, 2));
    ExpectNear(t.right(), Net::Vector3(0, 0, -2));
    t.down(Net::Vector3(1, 0, 0));
    ExpectNear(t.up(), Net::Vector3(-1, 0, 0));
    t.back(Net::Vector3(0, 3, 0));
    ExpectNear(t.forward(), Net::Vector3(0, -3, 0));
}

// Rotation and scale share the block, so writing a rotation replaces both and the scale falls from
// 2 to 1. Rotating about the own axes keeps the 2, while rotating about the world's axes ends at 1
// like a written rotation.
TEST(EntityTransformTest, WhichOperationsKeepTheBlocksScale) {
    using Operation = std::function<void(EntityTransform&)>;
    struct Case {
        const char* name;
        Operation operation;
        // Expected local scale on each axis after the operation, which starts from a scale of 2.
        float scale;
    };
    const Case cases[] = {
        {"rotation written", [](EntityTransform& t) { t.rotation(Net::Quaternion::Euler(0, 45, 0)); }, 1},
        {"localRotation written",
         [](EntityTransform& t) { t.localRotation(platform::Quaternion::Euler(0, 45, 0)); }, 1},
        {"Rotate about the own axes", [](EntityTransform& t) { t.Rotate(10, 20, 30); }, 2},
        {"Rotate about the world's", [](EntityTransform& t) { t.Rotate(10, 20, 30, platform::Space::World); },
         1},
        {"LookAt", [](EntityTransform& t) { t.LookAt(Net::Vector3(5, 0, 9)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityTransform t = Scaled(2);
        c.operation(t);
        ExpectNear(t.localScale(), Net::Vector3(c.scale));
        // A rotation written into the block leaves the translation column alone.
        ExpectNear(t.position(), Net::Vector3(1, 2, 3));
    }
}

TEST(EntityTransformTest, RotateTurnsAboutTheOwnAxesOrTheWorlds) {
    EntityTransform own;
    own.eulerAngles(Net::Vector3(0, 90, 0));
    // Copied after the yaw, so both start with forward along world x and differ only in the space
    // of the next turn.
    EntityTransform world = own;
    // Pitching about the world's x leaves a forward along x alone; about its own x it turns forward.
    world.Rotate(Net::Vector3(90, 0, 0), platform::Space::World);
    own.Rotate(Net::Vector3(90, 0, 0));
    ExpectNear(world.forward(), Net::Vector3(1, 0, 0));
    ExpectNear(own.forward(), Net::Vector3(0, -1, 0));
    ExpectNear(own.position(), Net::Vector3::zero());
}

// Covers the poses where reading a quaternion from a matrix or building a look rotation can break
// down. A half turn has w = cos 90° = 0, so a formula that divides by w has nothing finite to
// return; a target at the own position gives no direction at all.
TEST(EntityTransformTest, HalfTurnsScaledRotationsAndTargetsBehindReadAndTurnSoundly) {
    const Net::Quaternion halfTurn = Net::Quaternion::Euler(0, 180, 0);
    struct Case {
        const char* name;
        std::function<void(EntityTransform&)> operation;
        // The forward column as stored, scale included: the block scaled by (1, 2, 3) expects a
        // length of 3 here, not a unit vector.
        Net::Vector3 forward;
        Net::Vector3 scale;
    };
    const Case cases[] = {
        {"a half turn reads as itself", [&](EntityTransform& t) { t.rotation(halfTurn); },
         Net::Vector3(0, 0, -1), Net::Vector3(1)},
        {"a half turn turned about the world's x",
         [&](EntityTransform& t) {
             t.rotation(halfTurn);
             // The half turn has put forward at (0, 0, -1). A world pitch of 90 takes z to -y,
             // hence -z to +y, which gives the expected (0, 1, 0).
             t.Rotate(90, 0, 0, platform::Space::World);
         },
         Net::Vector3(0, 1, 0), Net::Vector3(1)},
        {"a rotated block keeps its per-axis scale",
         [](EntityTransform& t) {
             // A roll of 90 puts the own x axis along world y, yet the scale must still read (1,
             // 2, 3): it belongs to the own axes, not the world's.
             t.matrix = Net::Matrix4x4::TRS(Net::Vector3::zero(), Net::Quaternion::Euler(0, 0, 90),
                                            Net::Vector3(1, 2, 3));
         },
         Net::Vector3(0, 0, 3), Net::Vector3(1, 2, 3)},
        {"looking at a point behind", [](EntityTransform& t) { t.LookAt(Net::Vector3(0, 0, -5)); },
         Net::Vector3(0, 0, -1), Net::Vector3(1)},
        {"looking at a point to the right", [](EntityTransform& t) { t.LookAt(Net::Vector3(3, 0, 0)); },
         Net::Vector3(1, 0, 0), Net::Vector3(1)},
        {"looking straight up", [](EntityTransform& t) { t.LookAt(Net::Vector3(0, 7, 0)); },
         Net::Vector3(0, 1, 0), Net::Vector3(1)},
        {"looking at its own position", [](EntityTransform& t) { t.LookAt(Net::Vector3::zero()); },
         Net::Vector3(0, 0, 1), Net::Vector3(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityTransform t;
        c.operation(t);
        const Net::Quaternion r = t.rotation();
        // Stops at the first component that is not finite, before the later comparisons can bury
        // the cause under follow-on failures.
        ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
        // Unit length must hold for the scaled block too, so the scale has to be taken out before
        // the rotation is read.
        EXPECT_NEAR(Net::Quaternion::Dot(r, r), 1, 1e-5f);
        ExpectNear(t.forward(), c.forward);
        ExpectNear(t.localScale(), c.scale);
        // The rotation read back rebuilds the block's axes.
        ExpectNear(Net::Quaternion::Rotate(r, Net::Vector3(0, 0, 1)) * c.scale.z, t.forward());
    }
}

}  // namespace
}  // namespace Net::Component
