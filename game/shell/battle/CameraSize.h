#pragma once

#include "platform/engine/Component.h"

namespace SrcFramework {

// Fits the main camera to the screen every frame: a screen narrower than the design keeps the design
// width in view. Main thread only.
class CameraSize : public platform::Component {
public:
    // Scene data: the design's width / height and its orthographic size.
    float design_AspectRatio = 0.5625f;
    float design_CameraSize = 10;

protected:
    void OnFrame() override;
};

}  // namespace SrcFramework
