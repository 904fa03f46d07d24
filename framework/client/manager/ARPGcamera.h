#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace Net::Component {

// An orbit camera that follows a target: after the per-frame work of each frame, while `key` is held
// (always when it is 0), pointer movement turns it (yaw `x`, pitch `y`, the pitch clamped to its
// limits), the scroll wheel moves it nearer or farther within its limits, and it is placed `distance`
// behind the target, raised by `targetHeight`, looking along its rotation.
//
// The headless input has pointer positions and no axes: the pointer's movement since the previous
// frame stands for the engine's pointer axes, and there is no scroll wheel, so `distance` changes only
// by its clamp. `key` is an engine key code; 323 to 329 are the mouse buttons 0 to 6 (324 the right
// button). Main thread.
class ARPGcamera : public platform::Component {
public:
    platform::Handle<platform::SceneObject> target;
    float targetHeight = 1.2f;
    float distance = 4;
    float maxDistance = 20;
    float minDistance = 1;
    float xSpeed = 500;
    float ySpeed = 120;
    float yMinLimit = -10;
    float yMaxLimit = 70;
    float zoomRate = 80;
    float x = 20;
    float y = 0;
    float aimAngle = 8;
    int32_t key = 324;
    platform::Quaternion rotation;
    platform::Vector3 position;

    // Adds 360 once below -360, subtracts 360 once above 360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

protected:
    void OnLateFrame() override;

private:
    bool KeyHeld() const;

    bool hasPointer_ = false;
    platform::Vector2 lastPointer_{};
};

}  // namespace Net::Component
