/*
 * Lays out a path of offsets once in Begin, then moves the target in straight lines from point to
 * point, relative to the position stored at that moment. With linear easing each segment takes the
 * same time. ApplyEnd writes the stored position itself, so no rounding is left over.
 */
#include "platform/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace platform::tween {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// A float in [0, 1) from the generator's top 24 bits, the same on every standard library.
float Unit(std::mt19937& random) {
    return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

ShakeTween::ShakeTween(SceneObject& target, float duration, Settings settings)
    : Tween(duration), target_(target), settings_(settings) {
    LinkTo(target);
    SetEase(Ease::Linear);
}

void ShakeTween::Begin() {
    origin_ = target_->GetTransform().LocalPosition();
    // At least one step is kept, so the path has two points even at zero vibrato. Ten per second
    // over 0.5 seconds gives 5 steps and 6 points.
    const int32_t steps =
        std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(settings_.vibrato) * Duration())));
    std::mt19937 random(settings_.seed);
    const float spread =
        settings_.mode == ShakeRandomness::Harmonic ? settings_.randomness / 2 : settings_.randomness;
    points_.assign(1, Vector2{});
    float angle = Unit(random) * 360;
    for (int32_t i = 1; i < steps; ++i) {
        const float fade = settings_.fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(steps) : 1;
        const float length = settings_.strength * fade;
        points_.push_back(
            {std::cos(angle * kDegreesToRadians) * length, std::sin(angle * kDegreesToRadians) * length});
        // Half a turn, give or take the spread: with a spread of 90 the next direction lies 90 to
        // 270 degrees on from this one.
        angle += 180 + (Unit(random) * 2 - 1) * spread;
    }
    points_.push_back(Vector2{});
}

void ShakeTween::Apply(float eased) {
    const float segments = static_cast<float>(points_.size() - 1);
    const float at = std::clamp(eased, 0.0f, 1.0f) * segments;
    // At full progress with 6 points, `at` is 5; the cap makes the index 4 and the fraction 1, so
    // index + 1 stays in range.
    const size_t index = std::min(static_cast<size_t>(at), points_.size() - 2);
    const float fraction = at - static_cast<float>(index);
    const Vector2 from = points_[index];
    const Vector2 to = points_[index + 1];
    const Vector2 offset = from + (to - from) * fraction;
    target_->GetTransform().SetLocalPosition({origin_.x + offset.x, origin_.y + offset.y, origin_.z});
}

void ShakeTween::ApplyEnd() {
    target_->GetTransform().SetLocalPosition(origin_);
}

}  // namespace platform::tween
