#pragma once

#include <string>

#include "platform/engine/EngineMath.h"

namespace platform {

// A half-line: an origin and a direction of unit length (a zero direction stays zero). A plain value:
// any thread may use it.
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(const Vector3& from, const Vector3& towards) : origin(from), direction(towards.Normalized()) {}

    friend bool operator==(const Ray&, const Ray&) = default;

    // The point `distance` along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    std::string ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }
};

}  // namespace platform
