#pragma once

#include <cstdint>

#include "platform/runtime/Exceptions.h"

namespace Net {

// Four-component single-precision vector: matrix rows and columns, colours as vectors. Plain value.
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    float operator[](int32_t index) const { return const_cast<Vector4&>(*this)[index]; }
    float& operator[](int32_t index) {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                throw platform::IndexOutOfRangeException("Invalid Vector4 index!");
        }
    }

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return a * d; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    // Exact component comparison.
    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

}  // namespace Net
