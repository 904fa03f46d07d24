#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// How the direction of each shake step is drawn: `Full` turns roughly back each step by up to
// `randomness` degrees off the opposite direction; `Harmonic` keeps the swing closer to back and forth
// (half that deviation), which reads as a steadier rattle.
enum class ShakeRandomness { Full, Harmonic };

// Shakes an object's local position in its x-y plane around where it stood when the shake began:
// `vibrato` steps per second, each `strength` units out in a direction drawn from a random generator
// seeded with `seed` (the same seed gives the same path), shrinking to nothing by the end when `fadeOut`
// is on. The object is back at its start position when the shake completes. The easing is not used.
class ShakeTween final : public Tween {
public:
    struct Settings {
        float strength = 1;
        int32_t vibrato = 10;
        float randomness = 90;
        bool fadeOut = true;
        ShakeRandomness mode = ShakeRandomness::Full;
        uint32_t seed = 1;
    };

    ShakeTween(SceneObject& target, float duration, Settings settings);

protected:
    void Begin() override;
    void Apply(float eased) override;
    void ApplyEnd() override;

private:
    Handle<SceneObject> target_;
    Settings settings_;
    Vector3 origin_{};
    // Offsets at the step points; the first and the last are zero.
    std::vector<Vector2> points_;
};

}  // namespace platform::tween
