#pragma once

#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace platform {

// One pointer event as the input stand-in delivers it to the components of the object under the pointer.
struct PointerEvent {
    // Screen position in pixels (origin bottom left) and the movement since the previous event.
    Vector2 position{};
    Vector2 delta{};
    // 0 left (or a touch), 1 right, 2 middle.
    int32_t button = 0;
};

// Components that want a pointer pressed on their object implement this.
class IPointerPressListener {
public:
    virtual ~IPointerPressListener() = default;
    virtual void OnPointerPressed(const PointerEvent& event) = 0;
};

class IPointerReleaseListener {
public:
    virtual ~IPointerReleaseListener() = default;
    virtual void OnPointerReleased(const PointerEvent& event) = 0;
};

// One step of a drag that started on the object.
class IDragListener {
public:
    virtual ~IDragListener() = default;
    virtual void OnDragged(const PointerEvent& event) = 0;
};

}  // namespace platform
