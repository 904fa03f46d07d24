#pragma once

#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace platform {

// One pointer event as the input stand-in delivers it to the components of the object under the pointer.
struct PointerEventData {
    // Screen position in pixels (origin bottom left) and the movement since the previous event.
    Vector2 position{};
    Vector2 delta{};
    // 0 left (or a touch), 1 right, 2 middle.
    int32_t button = 0;
};

// Components that want a pointer pressed on their object implement this.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// One step of a drag that started on the object.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

}  // namespace platform
