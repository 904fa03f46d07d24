#pragma once

#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace game {

// Scrolls the texture of the sprite renderer on its own object sideways: each frame while `isEnable`,
// the material's main texture offset moves by MoveSpeed x the frame's game time along x. Main thread
// only.
class BackGroundMove final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "BackGroundMove";

    bool isEnable = false;
    // Texture units per second of game time.
    float MoveSpeed = 0;
    // The renderer's material, taken when the component starts.
    platform::Material* material = nullptr;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
