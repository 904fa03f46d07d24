/*
 * Maps a point to its relative position in a rectangle, per axis, and from there to a centred axis
 * value.
 */
#include "framework/base/helpers/RectExt.h"

#include "framework/base/math/Mathf.h"

platform::Vector2 RectExt::PointToNormalized(const platform::Rect& rect, const platform::Vector2& point) {
    return {Net::Mathf::InverseLerp(rect.x, rect.x + rect.width, point.x),
            Net::Mathf::InverseLerp(rect.y, rect.y + rect.height, point.y)};
}

platform::Vector2 RectExt::PointToAxis(const platform::Rect& rect, const platform::Vector2& point) {
    const platform::Vector2 n = PointToNormalized(rect, point);
    // With x = 10 and width = 20, a point at 15 normalises to 0.25 and gives -0.5.
    return {n.x + n.x - 1.0f, n.y + n.y - 1.0f};
}
