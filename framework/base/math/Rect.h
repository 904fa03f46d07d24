/*
 * Stores a corner and a size and derives the far edges from them on demand, which the point test
 * then uses.
 */
#pragma once

namespace Net {

// An axis-aligned rectangle by its minimum corner and size. Plain value.
struct Rect {
    float m_XMin = 0;
    float m_YMin = 0;
    float m_Width = 0;
    float m_Height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : m_XMin(x), m_YMin(y), m_Width(width), m_Height(height) {}

    constexpr float x() const { return m_XMin; }
    constexpr float y() const { return m_YMin; }
    constexpr float width() const { return m_Width; }
    constexpr float height() const { return m_Height; }
    constexpr float xMin() const { return m_XMin; }
    constexpr float yMin() const { return m_YMin; }
    constexpr float xMax() const { return m_XMin + m_Width; }
    constexpr float yMax() const { return m_YMin + m_Height; }
    // Minimum edges count as inside and maximum edges do not, so a point on an edge shared by two
    // neighbours belongs to one of them; zero width or height contains nothing.
    constexpr bool Contains(float px, float py) const {
        return px >= xMin() && px < xMax() && py >= yMin() && py < yMax();
    }
};

}  // namespace Net
