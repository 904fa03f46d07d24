#pragma once

#include "platform/engine/EngineMath.h"

namespace Net::Component::Testing {

// Below this squared distance a transform counts as standing still (the synchronisers' own tolerance).
constexpr float kStandingTolerance = 9.99999944e-11f;

inline float SquaredDistance(const platform::Vector3& a, const platform::Vector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace Net::Component::Testing
