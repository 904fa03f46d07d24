// Bit patterns of the rotation and matrix helpers that both peers must compute identically. Each
// value was checked against a step-by-step single-precision evaluation of the formulas (every
// product and sum rounded separately, left to right).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/math/Matrix4Utils.h"
#include "framework/base/math/Matrix4x4.h"
#include "framework/base/math/Quaternion.h"

namespace Net {
namespace {

using Component::Matrix4Utils;

// Flattens in x, y, z, w order, the same order in which the expected bits are listed.
std::vector<float> Of(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
std::vector<float> Of(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// One row of the table. The value is computed only when the loop reaches the row, and the name is
// there to identify it in a failure message.
struct Golden {
    std::string name;
    std::function<std::vector<float>()> compute;
    // Raw single-precision patterns, for example 0x3f800000 for 1 and 0x80000000 for -0. Comparing
    // bits separates -0 from 0 and catches a change in the last place that a tolerance would hide.
    std::vector<uint32_t> bits;
};

TEST(GoldenValuesTest, RotationAndMatrixHelpers) {
    // Shared inputs, captured by reference in the rows below. Each also has its own row ahead of
    // those that build on it, so a wrong Euler result is reported first.
    const Quaternion a = Quaternion::Euler(30, 45, 60);
    const Quaternion b = Quaternion::Euler(10, 200, -35);
    const std::vector<Golden> table = {
        // (0, 0.707106769, 0, 0.707106769)
        {"Euler(0, 90, 0)",
         [] { return Of(Quaternion::Euler(0, 90, 0)); },
         {0x00000000, 0x3f3504f3, 0x00000000, 0x3f3504f3}},
        {"Euler(30, 45, 60)", [&] { return Of(a); }, {0x3ec8a79e, 0x3e4d602a, 0x3eb8896a, 0x3f528664}},
        {"Euler(10, 200, -35)", [&] { return Of(b); }, {0xbe9e6f82, 0x3f6e5cc1, 0xbcf474a2, 0xbe435ebe}},
        // (-0, 89.9999924, 0): asin(-0) is -0, which is not below 0 and stays.
        {"Euler(0, 90, 0).eulerAngles",
         [] { return Of(Quaternion::Euler(0, 90, 0).eulerAngles()); },
         {0x80000000, 0x42b3ffff, 0x00000000}},
        // 89.9802094: m12 rounds to -0.99999994, so the asin branch is taken.
        {"Euler(90, 0, 0).eulerAngles",
         [] { return Of(Quaternion::Euler(90, 0, 0).eulerAngles()); },
         {0x42b3f5de, 0x00000000, 0x00000000}},
        // 270.019775
        {"Euler(-90, 0, 0).eulerAngles",
         [] { return Of(Quaternion::Euler(-90, 0, 0).eulerAngles()); },
         {0x43870288, 0x00000000, 0x00000000}},
        {"Euler(30, 45, 60).eulerAngles",
         [&] { return Of(a.eulerAngles()); },
         {0x41effffe, 0x42340000, 0x426ffffe}},
        {"Euler(10, 200, -35).eulerAngles",
         [&] { return Of(b.eulerAngles()); },
         {0x411ffffe, 0x43480001, 0x43a28000}},
        {"Inverse(0.1, 0.2, 0.3, 0.9)",
         [] {
             // Not a unit rotation: its squared length is 0.95, and the result is divided by that,
             // so x is -0.1 / 0.95, about -0.105.
             return Of(Quaternion::Inverse({0.1f, 0.2f, 0.3f, 0.9f}));
         },
         {0xbdd79437, 0xbe579437, 0xbea1af29, 0x3f7286bd}},
        {"Inverse(1, 2, 3, 4)",
         [] {
             // The squared length is 30 here, giving -1/30 for x and 4/30 for w.
             return Of(Quaternion::Inverse({1, 2, 3, 4}));
         },
         {0xbd088889, 0xbd888889, 0xbdccccce, 0x3e088889}},
        {"a * b", [&] { return Of(a * b); }, {0xbf2bbb1a, 0x3f20aa95, 0x3eaad57e, 0xbe58b1cd}},
        {"LookRotation((1,2,3), (4,6,8), up)",
         [] {
             return Of(Quaternion::LookRotation({1, 2, 3}, {4, 6, 8}, Vector3::up()));
         },
         {0xbe921d37, 0x3e828a4f, 0x3da1e295, 0x3f6ba55b}},
        {"LookRotation(0, right, up)",
         [] {
             // Looking along +x is a quarter turn about y, hence the same bits as Euler(0, 90, 0).
             return Of(Quaternion::LookRotation({}, {1, 0, 0}, Vector3::up()));
         },
         {0x00000000, 0x3f3504f3, 0x00000000, 0x3f3504f3}},
        // Target on the position: every vector normalises to zero and the matrix is m33 = 1 only.
        {"LookRotation(p, p, up)",
         [] {
             // With only m33 left, w comes out as 0.5, so the result is not of unit length.
             return Of(Quaternion::LookRotation({1, 1, 1}, {1, 1, 1}, Vector3::up()));
         },
         {0x00000000, 0x00000000, 0x00000000, 0x3f000000}},
        {"GetRotation(Rotate(a))",
         [&] { return Of(Matrix4Utils::GetRotation(Matrix4x4::Rotate(a))); },
         {0x3ec8a79d, 0x3e4d6028, 0x3eb88969, 0x3f528665}},
        {"GetScale(TRS(p, a, (2,3,4)))",
         [&] {
             return Of(Matrix4Utils::GetScale(Matrix4x4::TRS({1.5f, -2, 3}, a, {2, 3, 4})));
         },
         {0x4044ba65, 0x40344f93, 0x405a1b08}},
        {"(Rotate(a) * Translate(1,2,3)) column 3",
         [&] {
             // The translation acts first and is then rotated, so column 3 holds the turned (1, 2,
             // 3), about (1.63, 0.12, 3.37), with the length unchanged.
             const Matrix4x4 m = Matrix4x4::Rotate(a) * Matrix4x4::Translate({1, 2, 3});
             return std::vector<float>{m.m03, m.m13, m.m23, m.m33};
         },
         {0x3fd015ce, 0x3ded9ee0, 0x40578e1a, 0x3f800000}},
    };
    for (const auto& golden : table) {
        const std::vector<float> values = golden.compute();
        // Guards the indexing below; a mismatch ends the whole test, so later rows are not run.
        ASSERT_EQ(values.size(), golden.bits.size()) << golden.name;
        for (size_t i = 0; i < values.size(); i++)
            EXPECT_EQ(std::bit_cast<uint32_t>(values[i]), golden.bits[i])
                << golden.name << " component " << i << " = " << values[i];
    }
}

}  // namespace
}  // namespace Net
