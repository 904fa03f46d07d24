#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

// The engine's own small value types: vectors, rotations, colours and rectangles, in single precision,
// and the integer vectors and rectangles.
// They are distinct from the framework's math types; each product and sum is rounded on its own (the
// project builds with -ffp-contract=off). Plain values: any thread may use them.

namespace platform {

struct Vector2 {
    float x = 0, y = 0;

    friend bool operator==(const Vector2&, const Vector2&) = default;
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    std::string ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    friend bool operator==(const Vector3&, const Vector3&) = default;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Component-wise product, as scales combine.
    Vector3 Scaled(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 Cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float Magnitude() const { return std::sqrt(Dot(*this)); }
    // The same direction at length 1; a vector too short to have one gives the zero vector.
    Vector3 Normalized() const {
        const float length = Magnitude();
        if (!(length > 1e-5f)) return Zero();
        return {x / length, y / length, z / length};
    }
    std::string ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z); }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    friend bool operator==(const Vector4&, const Vector4&) = default;
    std::string ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w); }
};

// A rotation (x, y, z, w), normally of unit length. A transform also holds the zero quaternion as it is
// given (a pose received before any rotation was): nothing here normalises it into NaN, it rotates
// nothing and its inverse reads as the identity.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        const float length = axis.Magnitude();
        if (length == 0) return Identity();
        const float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
        const float s = std::sin(half) / length;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }

    // Rotation by z, then x, then y degrees, as engine euler angles compose.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
        return AngleAxis(yDegrees, {0, 1, 0}) * AngleAxis(xDegrees, {1, 0, 0}) *
               AngleAxis(zDegrees, {0, 0, 1});
    }

    friend bool operator==(const Quaternion&, const Quaternion&) = default;

    Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }

    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        const Vector3 q{x, y, z};
        const Vector3 t = q.Cross(v) * 2.0f;
        return v + t * w + q.Cross(t);
    }

    Quaternion Inverse() const {
        const float n = x * x + y * y + z * z + w * w;
        if (n == 0) return Identity();
        return {-x / n, -y / n, -z / n, w / n};
    }

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }

    // Normalised linear interpolation from `a` to `b` the shorter way, `t` clamped to [0, 1]. A blend
    // of zero length (both ends the zero quaternion, which a transform may hold) stays the zero
    // quaternion instead of turning into NaN.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const float u = 1 - t;
        const float s = Dot(a, b) >= 0 ? t : -t;
        const Quaternion blend{u * a.x + s * b.x, u * a.y + s * b.y, u * a.z + s * b.z, u * a.w + s * b.w};
        const float length = std::sqrt(Dot(blend, blend));
        if (!(length > 0)) return blend;
        return {blend.x / length, blend.y / length, blend.z / length, blend.w / length};
    }

    std::string ToString() const { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w); }
};

// The axes a transform operation is measured along: the world's, or the object's own.
enum class Space : int32_t { World = 0, Self = 1 };

// RGBA colour with components from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }

    friend bool operator==(const Color&, const Color&) = default;
    std::string ToString() const { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a); }
};

// RGBA colour with byte components.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
    std::string ToString() const {
        return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
    }
};

// Integer vectors and rectangles, for grid and pixel coordinates.
struct Vector2Int {
    int32_t x = 0, y = 0;

    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
    std::string ToString() const { return fmt::format("({}, {})", x, y); }
};

struct Vector3Int {
    int32_t x = 0, y = 0, z = 0;

    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
    std::string ToString() const { return fmt::format("({}, {}, {})", x, y, z); }
};

struct RectInt {
    int32_t x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const RectInt&, const RectInt&) = default;
    std::string ToString() const {
        return fmt::format("(x:{}, y:{}, width:{}, height:{})", x, y, width, height);
    }
};

// Distances inward from a rectangle's four sides (padding, borders). The engine hands it out by
// reference (std::shared_ptr<RectOffset>), so holders share one object.
struct RectOffset {
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    friend bool operator==(const RectOffset&, const RectOffset&) = default;
    int32_t horizontal() const { return left + right; }
    int32_t vertical() const { return top + bottom; }
    std::string ToString() const {
        return fmt::format("RectOffset (l:{} r:{} t:{} b:{})", left, right, top, bottom);
    }
};

}  // namespace platform
