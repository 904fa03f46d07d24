/*
 * Numbers threads from a shared atomic counter, drawing once per thread and caching the result
 * thread-locally.
 */
#include "framework/base/scheduling/ManagedThreadId.h"

#include <atomic>

namespace Net {

int32_t CurrentManagedThreadId() {
    static std::atomic<int32_t> last{0};
    thread_local const int32_t id = last.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

}  // namespace Net
