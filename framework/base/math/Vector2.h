#pragma once

#include "platform/engine/EngineMath.h"

namespace Net {

// Two-component single-precision vector; a companion of Vector3 for 2D helpers. Plain value.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // To and from the engine's 2D vector, components unchanged.
    constexpr Vector2(const platform::Vector2& v) : x(v.x), y(v.y) {}  // NOLINT: implicit
    constexpr operator platform::Vector2() const { return {x, y}; }    // NOLINT: implicit

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    // Exact component comparison.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    // Against the engine's vector, either order: exact too (given so that neither side converts).
    friend constexpr bool operator==(Vector2 a, const platform::Vector2& b) {
        return a.x == b.x && a.y == b.y;
    }
};

}  // namespace Net
