#pragma once

#include <cstdint>

namespace platform {

// Whether a message sent by method name must find a component that handles it: without one, a
// required receiver makes the send log a console error; otherwise the send simply reaches nobody.
enum class SendMessageOptions : int32_t {
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

}  // namespace platform
