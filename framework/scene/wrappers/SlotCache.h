#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/Boxed.h"

namespace BuildComponent {

// A wrapper's cache (`fields`): one slot per member id, each empty or holding one immutable value. A
// write replaces the slot's value whole and atomically (a pointer swap under the cache's lock, held for
// no more than that), so the main thread and the thread that runs timed re-sends may read and write the
// same slot at once and a reader sees the old value or the new, never a mix. Ids outside the cache read
// as empty and are not written. Any thread.
class SlotCache {
public:
    explicit SlotCache(size_t length);
    SlotCache(const SlotCache&) = delete;
    SlotCache& operator=(const SlotCache&) = delete;

    size_t Length() const { return slots_.size(); }
    // The slot's value, or null when it is empty.
    std::shared_ptr<const platform::Boxed> Read(int32_t id) const;
    // Stores the value; a null box empties the slot.
    void Write(int32_t id, const platform::Boxed& value);

private:
    bool Holds(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < slots_.size(); }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const platform::Boxed>> slots_;
};

}  // namespace BuildComponent
