#pragma once

#include "platform/engine/EngineMath.h"

// Rectangle helpers for input mapping. Pure; any thread.
class RectExt {
public:
    RectExt() = delete;

    // The point's position in the rectangle mapped onto -1 .. 1 on both axes: with n the normalised
    // position (0 at the minimum edge, 1 at the maximum, clamped to the rectangle), (n.x + n.x - 1,
    // n.y + n.y - 1).
    static platform::Vector2 PointToAxis(const platform::Rect& rect, const platform::Vector2& point);
    // The normalised position of the point: each axis 0 at the rectangle's minimum edge, 1 at its
    // maximum, clamped to 0 .. 1; 0 on an axis of zero size.
    static platform::Vector2 PointToNormalized(const platform::Rect& rect, const platform::Vector2& point);
};
