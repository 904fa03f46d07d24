#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace platform {

// One text shown by a floating-number display.
struct FloatingNumber {
    std::string text;
    Color color = Color::White();
    // World position for texts over the battle field; for anchored texts the position relative to the
    // anchor object (`anchor` set).
    Vector3 position{};
    Handle<SceneObject> anchor;
    // Game time at which it appeared.
    double shownAt = 0;
};

// Stand-in for a floating damage-number display: a text that appears at a place, rises and fades by the
// display's own settings. Nothing is drawn; every text is recorded (the most recent kHistoryLimit) and
// counts as visible for `lifetime` seconds of game time. Main thread only.
class FloatingNumberDisplay : public Component {
public:
    static constexpr size_t kHistoryLimit = 256;

    // Seconds of game time a text stays, and how far it rises meanwhile (world units).
    float lifetime = 1;
    float riseDistance = 1;

    // Shows `text` at a world position.
    void Spawn(const std::string& text, const Vector3& position, const Color& color = Color::White());
    // Shows `text` placed relative to `anchor` (a window layer), e.g. 280 units above its anchor point.
    void SpawnAnchored(const std::string& text, SceneObject& anchor, const Vector2& anchoredPosition,
                       const Color& color = Color::White());

    // Every text shown, oldest first (at most kHistoryLimit).
    const std::deque<FloatingNumber>& History() const { return history_; }
    // The texts still on screen now.
    std::vector<FloatingNumber> Visible() const;
    void ClearHistory() { history_.clear(); }
    // How many texts were shown since creation (the history keeps only the latest).
    uint64_t ShownCount() const { return shownCount_; }

private:
    void Record(FloatingNumber number);

    std::deque<FloatingNumber> history_;
    uint64_t shownCount_ = 0;
};

}  // namespace platform
