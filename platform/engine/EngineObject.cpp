#include "platform/engine/EngineObject.h"

#include <atomic>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace platform {

int32_t EngineObject::NextInstanceId() {
    // Process-wide, so that ids stay unique across engine restarts in one process; atomic because a
    // template may be built off the main thread before it is handed over.
    static std::atomic<int64_t> last{0};
    const int64_t id = last.fetch_add(1, std::memory_order_relaxed) + 1;
    if (id > std::numeric_limits<int32_t>::max()) {
        throw InvalidOperationException("The engine has handed out every instance id.");
    }
    return static_cast<int32_t>(id);
}

}  // namespace platform
