#pragma once

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/engine/EngineMath.h"

namespace platform {

// A 4x4 matrix of floats, stored row by row: element (row, column) is m[row * 4 + column]. Points are
// column vectors multiplied on the right (M * p), so a translation sits in the last column. A plain
// value: any thread may use it.
struct Matrix4x4 {
    std::array<float, 16> m{};

    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }

    // Translation, then rotation, then scale, applied right to left as T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        const Vector3 x = rotation * Vector3{1, 0, 0};
        const Vector3 y = rotation * Vector3{0, 1, 0};
        const Vector3 z = rotation * Vector3{0, 0, 1};
        Matrix4x4 r;
        r.m = {x.x * scale.x,
               y.x * scale.y,
               z.x * scale.z,
               position.x,  //
               x.y * scale.x,
               y.y * scale.y,
               z.y * scale.z,
               position.y,  //
               x.z * scale.x,
               y.z * scale.y,
               z.z * scale.z,
               position.z,  //
               0,
               0,
               0,
               1};
        return r;
    }

    float& operator[](int index) { return m[static_cast<size_t>(index)]; }
    float operator[](int index) const { return m[static_cast<size_t>(index)]; }
    float& operator()(int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }
    float operator()(int row, int column) const { return m[static_cast<size_t>(row * 4 + column)]; }

    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                r(row, column) = (((*this)(row, 0) * o(0, column) + (*this)(row, 1) * o(1, column)) +
                                  (*this)(row, 2) * o(2, column)) +
                                 (*this)(row, 3) * o(3, column);
            }
        }
        return r;
    }

    Vector4 operator*(const Vector4& v) const {
        float out[4];
        for (int row = 0; row < 4; ++row) {
            out[row] = (((*this)(row, 0) * v.x + (*this)(row, 1) * v.y) + (*this)(row, 2) * v.z) +
                       (*this)(row, 3) * v.w;
        }
        return {out[0], out[1], out[2], out[3]};
    }

    // A point (w = 1) through the whole matrix, divided by the resulting w when that is not zero.
    Vector3 MultiplyPoint(const Vector3& p) const {
        const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
        if (r.w == 0) return {r.x, r.y, r.z};
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }

    std::string ToString() const {
        std::string text;
        for (int row = 0; row < 4; ++row) {
            text += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", (*this)(row, 0), (*this)(row, 1),
                                (*this)(row, 2), (*this)(row, 3));
        }
        return text;
    }
};

}  // namespace platform
