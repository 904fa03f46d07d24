#pragma once

#include "platform/engine/EngineMath.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

// The layout rectangle of a widget: its position relative to its anchor in the parent and its size.
// Headless layout anchors every rectangle at its parent's centre, so the anchored position is also the
// object's local x and y (z is kept).
class RectangleTransform : public Widget {
public:
    Vector2 AnchoredPosition() const {
        const Vector3& local = GetTransform().LocalPosition();
        return {local.x, local.y};
    }
    void SetAnchoredPosition(const Vector2& position) {
        const Vector3& local = GetTransform().LocalPosition();
        GetTransform().SetLocalPosition({position.x, position.y, local.z});
    }

    Vector2 size{100, 100};

    std::string Describe() const override {
        return "rect " + AnchoredPosition().ToString() + " size " + size.ToString();
    }
};

}  // namespace platform::ui
