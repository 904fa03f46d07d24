/*
 * Both spawn calls build a FloatingNumber with a shownAt of 0 and hand it to Record, which stamps
 * the engine's game time and appends it to the bounded history. Visible measures age against that
 * same clock, so pausing game time also keeps texts on screen.
 */
#include "platform/engine/FloatingNumberDisplay.h"

#include <utility>

#include "platform/engine/Engine.h"

namespace platform {

void FloatingNumberDisplay::Spawn(const std::string& text, const Vector3& position, const Color& color) {
    Record(FloatingNumber{text, color, position, nullptr, 0});
}

void FloatingNumberDisplay::SpawnAnchored(const std::string& text, SceneObject& anchor,
                                          const Vector2& anchoredPosition, const Color& color) {
    Record(FloatingNumber{
        text, color, {anchoredPosition.x, anchoredPosition.y, 0}, Handle<SceneObject>(anchor), 0});
}

void FloatingNumberDisplay::Record(FloatingNumber number) {
    number.shownAt = GetEngine().Time().Time();
    history_.push_back(std::move(number));
    ++shownCount_;
    while (history_.size() > kHistoryLimit) history_.pop_front();
}

std::vector<FloatingNumber> FloatingNumberDisplay::Visible() const {
    const double now = GetEngine().Time().Time();
    std::vector<FloatingNumber> result;
    for (const FloatingNumber& number : history_) {
        // The end is exclusive: with lifetime 1, a text shown at 10 is returned at 10.5 but not at
        // 11.
        if (now - number.shownAt < lifetime) result.push_back(number);
    }
    return result;
}

}  // namespace platform
