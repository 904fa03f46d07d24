/*
 * Turns clamped progress into an eased fraction, using the remaining part u to mirror the
 * in-curves into out-curves.
 */
#include "platform/tween/Ease.h"

#include <algorithm>

namespace platform::tween {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // The halves meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 2 * 0.0625 =
            // 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    }
    return t;
}

}  // namespace platform::tween
