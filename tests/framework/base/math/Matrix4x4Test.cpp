/*
 * Checks the 4x4 matrix type and the Matrix4Utils helpers against values worked out by hand. Many
 * cases start from a matrix whose elements all differ, so a swapped row and column or a wrong
 * index shows up at once. A tolerance absorbs rounding where sines, cosines or an inverse are
 * involved.
 */
#include "framework/base/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/base/math/Matrix4Utils.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

using Component::Matrix4Utils;

// The element at row r, column c holds 4r + c, so an expected value can be read off its position:
// row 2, column 3 holds 11.
Matrix4x4 Counting() {
    return Matrix4x4(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);  // row by row
}

void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-5f) {
    // i runs through storage, so a reported index names column i / 4 and row i % 4: index 6 is
    // m21.
    for (int i = 0; i < 16; i++) EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

TEST(Matrix4x4Test, StorageOrderAndIndexers) {
    const Matrix4x4 m = Counting();
    EXPECT_EQ(m.m01, 1.0f);
    EXPECT_EQ(m.m10, 4.0f);
    EXPECT_EQ(m[1], 4.0f);  // storage is column by column: index 1 is m10
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m(2, 3), 11.0f);
    EXPECT_EQ(m(3, 3), 15.0f);
    // Only the combined index is checked, so (4, 0) reads index 4.
    EXPECT_EQ(m(4, 0), m[4]);
    for (int index : {-1, 16}) {
        try {
            (void)m[index];
            FAIL();
        } catch (const platform::IndexOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), "Invalid matrix index!");
        }
    }
    EXPECT_THROW((void)m(0, 4), platform::IndexOutOfRangeException);
    EXPECT_TRUE(m.GetColumn(1) == Vector4(1, 5, 9, 13));
    EXPECT_TRUE(m.GetRow(1) == Vector4(4, 5, 6, 7));
    Matrix4x4 set;
    set.SetRow(2, {1, 2, 3, 4});
    // Row 2 and column 0 meet in m20, so the later call wins there: 1 becomes 9, while m21 keeps
    // its 2.
    set.SetColumn(0, {9, 9, 9, 9});
    EXPECT_EQ(set.m21, 2.0f);
    EXPECT_EQ(set.m20, 9.0f);
    EXPECT_THROW(set.SetColumn(4, {}), platform::IndexOutOfRangeException);
}

TEST(Matrix4x4Test, ProductOrderAndInverse) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Translate * Rotate rotates first; Rotate * Translate moves the translation too.
    EXPECT_TRUE((t * r).MultiplyPoint3x4(Vector3::forward()) == Vector3(2, 2, 3));
    // Zero moves to (1, 2, 3) first, and the quarter turn about y then takes (x, z) to (z, -x),
    // giving (3, 2, -1).
    EXPECT_TRUE((r * t).MultiplyPoint3x4(Vector3::zero()) == Vector3(3, 2, -1));
    const Matrix4x4 trs = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    ExpectNear(trs * trs.inverse(), Matrix4x4::identity());
    // Rotation and translation leave the determinant alone, so it is the product of the scales, 2
    // * 3 * 4.
    EXPECT_NEAR(trs.Determinant(), 24.0f, 1e-4f);
    // The rows are evenly spaced, row 0 + row 2 = 2 * row 1, so they are linearly dependent.
    EXPECT_NEAR(Counting().Determinant(), 0.0f, 1e-6f);
    Matrix4x4 singular;
    // Failure is told by the return value, and the output then holds the zero matrix.
    EXPECT_FALSE(Matrix4x4::Invert(Matrix4x4::zero(), singular));
    EXPECT_TRUE(singular == Matrix4x4::zero());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_TRUE(Matrix4x4::Transpose(Counting()) ==
                Matrix4x4(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    EXPECT_TRUE(Counting() + Counting() == Matrix4x4::Multiply(Counting(), 2.0f));
    EXPECT_TRUE(Counting() - Counting() == Matrix4x4::zero());
    EXPECT_TRUE(-Counting() + Counting() == Matrix4x4::zero());
    const Vector4 v = Counting() * Vector4(1, 0, 0, 1);
    EXPECT_TRUE(v == Vector4(3, 11, 19, 27));

    Vector3 scale, translation;
    Quaternion rotation;
    ASSERT_TRUE(trs.Decompose(scale, rotation, translation));
    EXPECT_NEAR(scale.x, 2, 1e-5f);
    EXPECT_NEAR(scale.z, 4, 1e-5f);
    EXPECT_TRUE(translation.Equals({1, -2, 3}));
    // q and -q are the same rotation, but the negated one would give -1 here, so this also pins
    // the sign.
    EXPECT_NEAR(Quaternion::Dot(rotation, Quaternion::Euler(10, 20, 30)), 1.0f, 1e-5f);
}

TEST(Matrix4x4Test, BasisProperties) {
    Matrix4x4 m = Counting();
    EXPECT_TRUE(m.right().Equals({0, 4, 8}));
    EXPECT_TRUE(m.up().Equals({1, 5, 9}));
    EXPECT_TRUE(m.forward().Equals({2, 6, 10}));
    EXPECT_TRUE(m.back().Equals({-2, -6, -10}));
    m.left(Vector3(1, 2, 3));
    EXPECT_TRUE(m.right().Equals({-1, -2, -3}));
    m.down(Vector3(1, 2, 3));
    EXPECT_TRUE(m.up().Equals({-1, -2, -3}));
    EXPECT_EQ(m.m30, 12.0f);  // the fourth row is untouched
}

TEST(Matrix4x4Test, Matrix4UtilsHelpers) {
    const Vector3 p(1.5f, -2, 3);
    Matrix4x4 m = Matrix4Utils::GetPosition(p);
    EXPECT_TRUE(m == Matrix4x4::Translate(p));
    EXPECT_TRUE(Matrix4Utils::GetPosition(Counting(), p) == m);

    Matrix4x4 keep = Counting();
    Matrix4Utils::SetPosition(keep, {7, 8, 9});
    EXPECT_EQ(keep.m03, 7.0f);
    EXPECT_EQ(keep.m33, 15.0f);
    EXPECT_EQ(keep.m30, 12.0f);

    Matrix4x4 withNaN = m;
    // A NaN component of the position is read as 0, and the other two are kept.
    withNaN.m13 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Matrix4Utils::GetPosition(withNaN).Equals({1.5f, 0, 3}));

    // Row lengths, not column lengths: under a rotation they differ from the scale.
    const Matrix4x4 scaled = Matrix4x4::TRS({}, Quaternion::Euler(0, 0, 90), {2, 1, 1});
    // The upper rows are (0, -1, 0) and (2, 0, 0), so the scale of 2 on x appears in y.
    const Vector3 rowLengths = Matrix4Utils::GetScale(scaled);
    EXPECT_NEAR(rowLengths.x, 1.0f, 1e-6f);
    EXPECT_NEAR(rowLengths.y, 2.0f, 1e-6f);

    Matrix4x4 rotated = Matrix4x4::Translate({4, 5, 6});
    // A value other than 0 in the fourth row shows that Rotate leaves that element as it was.
    rotated.m30 = 0.25f;
    Matrix4Utils::Rotate(rotated, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Matrix4Utils::GetPosition(rotated).Equals({4, 5, 6}));
    EXPECT_EQ(rotated.m30, 0.25f);
    EXPECT_EQ(rotated.m02, Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)).m02);
    EXPECT_EQ(rotated.m33, 1.0f);
}

TEST(Matrix4x4Test, CreateForms) {
    ExpectNear(Matrix4x4::CreateRotationY(3.14159265f / 2), Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)));
    ExpectNear(Matrix4x4::CreateRotationX(3.14159265f / 2), Matrix4x4::Rotate(Quaternion::Euler(90, 0, 0)));
    ExpectNear(Matrix4x4::CreateRotationZ(3.14159265f / 2), Matrix4x4::Rotate(Quaternion::Euler(0, 0, 90)));
    EXPECT_TRUE(Matrix4x4::CreateScale(2.0f).MultiplyPoint({1, 2, 3}).Equals({2, 4, 6}));
    const Matrix4x4 ortho = Matrix4x4::CreateOrthographic(4, 2, 1, 11);
    // The point lies at half the width, half the height and the near distance along -z, which map
    // to 1, 1 and 0.
    EXPECT_TRUE(ortho.MultiplyPoint({2, 1, -1}).Equals({1, 1, 0}));
    // The look-at matrix's fourth row carries the negated dots with the position.
    const Matrix4x4 look = Matrix4x4::CreateLookAt({0, 0, 5}, {0, 0, 10}, Vector3::up());
    EXPECT_EQ(look.m32, -5.0f);
    EXPECT_EQ(look.m33, 1.0f);
    EXPECT_TRUE(look.forward().Equals(Vector3::forward()));
}

}  // namespace
}  // namespace Net
