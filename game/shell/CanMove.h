#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/PointerEvents.h"

namespace game {

// Lets the player drag its object sideways. A drag step first brings the object's x back into
// [minX, maxX] (z to 0), then puts the object at the pointer's world x plus the offset taken at the
// press, keeping y, z 0: the range applies to the position before the step, so a step may leave the
// object outside until the next one. The pointer's world position comes through the main camera; with
// none, nothing moves. Main thread only.
class CanMove final : public platform::Component,
                      public platform::IPointerPressListener,
                      public platform::IDragListener {
public:
    static constexpr std::string_view kFullTypeName = "CanMove";

    float minX = 0;
    float maxX = 0;
    float offset = 0;

    void OnPointerPressed(const platform::PointerEvent& event) override;
    void OnDragged(const platform::PointerEvent& event) override;

private:
    // The pointer's world x; false without a main camera.
    bool PointerWorldX(const platform::PointerEvent& event, float& x);
};

}  // namespace game
