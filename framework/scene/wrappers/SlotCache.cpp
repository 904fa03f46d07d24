/*
 * Keeps boxed member values in a fixed number of slots, so the bounds check needs no lock.
 */
#include "framework/scene/wrappers/SlotCache.h"

namespace BuildComponent {

SlotCache::SlotCache(size_t length) : slots_(length) {}

std::shared_ptr<const platform::Boxed> SlotCache::Read(int32_t id) const {
    if (!Holds(id)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // The returned pointer shares ownership, so the value outlives a later Write to this slot.
    return slots_[static_cast<size_t>(id)];
}

void SlotCache::Write(int32_t id, const platform::Boxed& value) {
    if (!Holds(id)) return;
    std::shared_ptr<const platform::Boxed> stored;
    // Copying and allocating happen before the lock is taken.
    if (!value.IsNull()) stored = std::make_shared<const platform::Boxed>(value);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[static_cast<size_t>(id)].swap(stored);
    }
    // The replaced value is released here, outside the lock.
}

}  // namespace BuildComponent
