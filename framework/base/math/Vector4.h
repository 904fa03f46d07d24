#pragma once

#include <cstdint>

#include "platform/engine/EngineMath.h"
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
    // To and from the engine's 4D vector, components unchanged.
    constexpr Vector4(const platform::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}  // NOLINT: implicit
    constexpr operator platform::Vector4() const { return {x, y, z, w}; }              // NOLINT: implicit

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
    // Against the engine's vector, either order: exact too (given so that neither side converts).
    friend constexpr bool operator==(Vector4 a, const platform::Vector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

}  // namespace Net
