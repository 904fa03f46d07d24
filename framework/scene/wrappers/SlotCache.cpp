#include "framework/scene/wrappers/SlotCache.h"

namespace BuildComponent {

SlotCache::SlotCache(size_t length)
    : length_(length),
      slots_(std::make_unique<std::atomic<std::shared_ptr<const platform::Boxed>>[]>(length)) {}

std::shared_ptr<const platform::Boxed> SlotCache::Read(int32_t id) const {
    if (!Holds(id)) return nullptr;
    return slots_[static_cast<size_t>(id)].load(std::memory_order_acquire);
}

void SlotCache::Write(int32_t id, const platform::Boxed& value) {
    if (!Holds(id)) return;
    std::shared_ptr<const platform::Boxed> stored;
    if (!value.IsNull()) stored = std::make_shared<const platform::Boxed>(value);
    slots_[static_cast<size_t>(id)].store(std::move(stored), std::memory_order_release);
}

}  // namespace BuildComponent
