#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/engine/EngineMath.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// The value between `from` and `to` at eased progress `t`, each component as from + (to - from) * t in
// single precision; integers round to the nearest (halves away from zero).
inline float Interpolate(float from, float to, float t) {
    return from + (to - from) * t;
}
inline int32_t Interpolate(int32_t from, int32_t to, float t) {
    const double value = static_cast<double>(from) + (static_cast<double>(to) - from) * t;
    return static_cast<int32_t>(
        std::clamp(std::round(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}
inline Color Interpolate(const Color& from, const Color& to, float t) {
    return {Interpolate(from.r, to.r, t), Interpolate(from.g, to.g, t), Interpolate(from.b, to.b, t),
            Interpolate(from.a, to.a, t)};
}
inline Vector3 Interpolate(const Vector3& from, const Vector3& to, float t) {
    return {Interpolate(from.x, to.x, t), Interpolate(from.y, to.y, t), Interpolate(from.z, to.z, t)};
}

// A tween of any value reached through a getter and a setter.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Begin() override { start_ = getter_(); }
    void Apply(float eased) override { setter_(Interpolate(start_, end_, eased)); }
    void ApplyEnd() override { setter_(end_); }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T end_;
    T start_{};
};

}  // namespace platform::tween
