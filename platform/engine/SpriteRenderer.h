#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform {

// Stand-in for a sprite renderer: holds the sprite, tint, flips, sorting and material that were set
// (nothing is drawn). The material is the renderer's own copy, made on first use. Main thread only.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    // A copied renderer gets its own copy of the material.
    SpriteRenderer(const SpriteRenderer& other)
        : Component(other),
          sprite(other.sprite),
          color(other.color),
          flipX(other.flipX),
          flipY(other.flipY),
          sortingOrder(other.sortingOrder),
          sortingLayerName(other.sortingLayerName),
          calls(other.calls),
          material_(other.material_ ? std::make_shared<Material>(*other.material_) : nullptr) {}

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int32_t sortingOrder = 0;
    std::string sortingLayerName = "Default";

    Material& GetMaterial() {
        if (!material_) material_ = std::make_shared<Material>();
        return *material_;
    }

    CallRecorder calls;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace platform
