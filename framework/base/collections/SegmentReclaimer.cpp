#include "framework/base/collections/SegmentReclaimer.h"

namespace Net::System {

SegmentReclaimer::Pin& SegmentReclaimer::Pin::operator=(Pin&& other) noexcept {
    if (this != &other) {
        Release();
        owner_ = other.owner_;
        counter_ = other.counter_;
        epoch_ = other.epoch_;
        other.owner_ = nullptr;
    }
    return *this;
}

void SegmentReclaimer::Pin::Release() noexcept {
    if (owner_ == nullptr) return;
    counter_->fetch_sub(1, std::memory_order_seq_cst);
    // Retiring tries to advance only when a node is handed over, and a pin from before the last advance
    // makes that try fail. Such a pin's holder tries again as it leaves; the last of them succeeds, so
    // nodes do not wait for the next retirement (which may never come) or the owner's end.
    if (owner_->epoch_.load(std::memory_order_relaxed) != epoch_ &&
        owner_->pending_.load(std::memory_order_relaxed) > 0) {
        owner_->TryReclaim();
    }
    owner_ = nullptr;
}

SegmentReclaimer::~SegmentReclaimer() {
    auto* node = retired_.exchange(nullptr);
    while (node != nullptr) {
        auto* next = node->retiredNext_;
        delete node;
        node = next;
    }
}

int SegmentReclaimer::StripeOfThisThread() noexcept {
    static std::atomic<uint32_t> nextStripe{0};
    thread_local const int stripe =
        static_cast<int>(nextStripe.fetch_add(1, std::memory_order_relaxed) % kStripes);
    return stripe;
}

SegmentReclaimer::Pin SegmentReclaimer::Enter() {
    auto& stripe = stripes_[StripeOfThisThread()];
    for (;;) {
        // The pin must be counted under the epoch it names: a pin counted under an older parity could be
        // missed by an advance that is already checking the newer one.
        uint64_t epoch = epoch_.load(std::memory_order_seq_cst);
        auto& counter = stripe.active[epoch & 1];
        counter.fetch_add(1, std::memory_order_seq_cst);
        if (epoch_.load(std::memory_order_seq_cst) == epoch) return Pin(this, &counter, epoch);
        counter.fetch_sub(1, std::memory_order_seq_cst);
        // The count just withdrawn may have made an advance fail; nobody else would try again for it.
        if (pending_.load(std::memory_order_relaxed) > 0) TryReclaim();
    }
}

void SegmentReclaimer::Retire(ReclaimableNode* node) noexcept {
    node->retiredEpoch_ = epoch_.load(std::memory_order_seq_cst);
    pending_.fetch_add(1, std::memory_order_relaxed);
    PushRetired(node, node);
    TryReclaim();
}

void SegmentReclaimer::PushRetired(ReclaimableNode* first, ReclaimableNode* last) noexcept {
    auto* head = retired_.load(std::memory_order_relaxed);
    do {
        last->retiredNext_ = head;
    } while (
        !retired_.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
}

void SegmentReclaimer::TryReclaim() noexcept {
    // A node retired under epoch e needs two advances; when nothing holds the reclaimer up, the second
    // follows at once, so that a queue that has gone quiet keeps nothing back.
    for (int advance = 0; advance < 2 && pending_.load(std::memory_order_relaxed) > 0; ++advance) {
        if (!TryAdvance()) return;
    }
}

bool SegmentReclaimer::TryAdvance() noexcept {
    // Advancing from epoch e to e + 1 needs every pin taken under e - 1 to be released. After the advance,
    // pins of epochs up to e - 1 are gone, and a node retired under an epoch <= e - 1 was unreachable
    // before any later pin loaded a pointer, so it can be freed.
    uint64_t epoch = epoch_.load(std::memory_order_seq_cst);
    for (auto& stripe : stripes_) {
        if (stripe.active[(epoch + 1) & 1].load(std::memory_order_seq_cst) != 0) return false;
    }
    if (!epoch_.compare_exchange_strong(epoch, epoch + 1, std::memory_order_seq_cst)) return false;

    auto* node = retired_.exchange(nullptr, std::memory_order_acquire);
    ReclaimableNode* keepFirst = nullptr;
    ReclaimableNode* keepLast = nullptr;
    while (node != nullptr) {
        auto* next = node->retiredNext_;
        if (node->retiredEpoch_ + 1 <= epoch) {
            pending_.fetch_sub(1, std::memory_order_relaxed);
            node->Reclaim();
        } else {
            node->retiredNext_ = keepFirst;
            keepFirst = node;
            if (keepLast == nullptr) keepLast = node;
        }
        node = next;
    }
    if (keepFirst != nullptr) PushRetired(keepFirst, keepLast);
    return true;
}

}  // namespace Net::System
