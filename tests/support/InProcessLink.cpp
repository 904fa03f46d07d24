#include "tests/support/InProcessLink.h"

namespace tessera::testsupport {

size_t DatagramQueue::DeliverDue(uint64_t nowMs, const std::function<void(std::vector<uint8_t>&)>& sink) {
    size_t delivered = 0;
    while (!queue_.empty() && queue_.top().at <= nowMs) {
        // The top is const; its bytes are moved out just before it is popped.
        auto bytes = std::move(const_cast<Item&>(queue_.top()).bytes);
        queue_.pop();
        sink(bytes);
        ++delivered;
    }
    return delivered;
}

void InProcessLink::Send(Side from, uint64_t nowMs, const uint8_t* data, size_t size) {
    const Side to = from == A ? B : A;
    for (uint64_t at : channels_[from].Schedule(nowMs))
        inFlight_[to].Push(at, std::vector<uint8_t>(data, data + size));
}

}  // namespace tessera::testsupport
