#include "framework/base/helpers/FPExtend.h"

#include <cmath>

#include "platform/runtime/FloatToInt.h"

namespace {

// Truncation toward zero of a float, as a float: through the 32-bit integer where the value fits (the
// grid's usual case, and +0 for every product between -1 and 1); a larger magnitude is already whole.
float TruncateToWhole(float value) {
    if (value > -2147483648.0f && value < 2147483648.0f)
        return static_cast<float>(platform::FloatToInt<int32_t>(value));
    return std::trunc(value);
}

}  // namespace

float FPExtend::ToFloat(float self, float num) {
    const float product = self * num;
    return TruncateToWhole(product) / num;
}

platform::Vector3 FPExtend::ToVector3(const platform::Vector3& self, float num) {
    return {ToFloat(self.x, num), ToFloat(self.y, num), ToFloat(self.z, num)};
}

platform::Vector3 FPExtend::ToVector3Int(const platform::Vector3& self) {
    return {TruncateToWhole(self.x), TruncateToWhole(self.y), TruncateToWhole(self.z)};
}

void FPExtend::FPTranslate(platform::Transform& self, const platform::Vector3& dir, float num) {
    FPTranslate(self, dir.x, dir.y, dir.z, num);
}

void FPExtend::FPTranslate(platform::Transform& self, float x, float y, float z, float num) {
    // The node's local direction in world space: its world rotation applied, scale not involved.
    const platform::Vector3 d = self.Rotation() * platform::Vector3{x, y, z};
    const platform::Vector3 p = self.Position();
    self.SetPosition({p.x + ToFloat(d.x, num), p.y + ToFloat(d.y, num), p.z + ToFloat(d.z, num)});
    self.SetPosition(ToVector3(self.Position(), num));
}

void FPExtend::FPRotate(platform::Transform& self, float x, float y, float z, float num) {
    self.SetLocalRotation(self.LocalRotation() * platform::Quaternion::Euler(x, y, z));
    const platform::Quaternion r = self.Rotation();
    self.SetRotation({ToFloat(r.x, num), ToFloat(r.y, num), ToFloat(r.z, num), ToFloat(r.w, num)});
}
