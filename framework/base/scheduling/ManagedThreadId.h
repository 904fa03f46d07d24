#pragma once

#include <cstdint>

namespace Net {

// The small per-thread number the framework prints and compares for threads ("线程ID"): 1 for the first
// thread that asks, then 2, 3, ... in the order threads first ask. Stable for the life of the thread; any
// thread may call it.
int32_t CurrentManagedThreadId();

}  // namespace Net
