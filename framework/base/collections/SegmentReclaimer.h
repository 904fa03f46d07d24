#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Net::System {

// A node that a SegmentReclaimer frees once no operation that might still read it is running.
class ReclaimableNode {
public:
    virtual ~ReclaimableNode() = default;
    // Called once no operation can reach the node any more; the default frees it. The reclaimer's own
    // destructor deletes what is still waiting without calling this.
    virtual void Reclaim() noexcept { delete this; }

private:
    friend class SegmentReclaimer;
    ReclaimableNode* retiredNext_ = nullptr;
    uint64_t retiredEpoch_ = 0;
};

// Deferred freeing for lock-free structures whose readers may still hold a node after it was unlinked
// (the queue's retired segments). Every operation that loads node pointers runs inside a Pin; a retired
// node is freed after two epoch advances, each of which waits until no pin of the epoch before it is held.
// Pins are counted on per-thread stripes, so entering costs an uncontended increment. Any thread may pin
// and retire; no call blocks.
class SegmentReclaimer {
public:
    // Held for the whole of an operation; movable, released once.
    class Pin {
    public:
        Pin() = default;
        Pin(Pin&& other) noexcept : owner_(other.owner_), counter_(other.counter_), epoch_(other.epoch_) {
            other.owner_ = nullptr;
        }
        Pin& operator=(Pin&& other) noexcept;
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        ~Pin() { Release(); }
        void Release() noexcept;

    private:
        friend class SegmentReclaimer;
        Pin(SegmentReclaimer* owner, std::atomic<int64_t>* counter, uint64_t epoch)
            : owner_(owner), counter_(counter), epoch_(epoch) {}
        SegmentReclaimer* owner_ = nullptr;
        std::atomic<int64_t>* counter_ = nullptr;
        uint64_t epoch_ = 0;  // the epoch the pin is counted under
    };

    SegmentReclaimer() = default;
    SegmentReclaimer(const SegmentReclaimer&) = delete;
    SegmentReclaimer& operator=(const SegmentReclaimer&) = delete;
    // Frees every node still waiting; no pin may be held any more.
    ~SegmentReclaimer();

    // Must be taken before the first load of a node pointer of the structure.
    Pin Enter();
    // Hands over a node that no operation starting from now can reach; it is freed once every operation
    // that might still hold it has ended. Also tries to advance the epoch.
    void Retire(ReclaimableNode* node) noexcept;
    // Advances the epoch (twice when it can) and frees what has become safe, when no older pin is held.
    // Cheap; never waits.
    void TryReclaim() noexcept;

    // Nodes retired and not yet freed (tests and diagnostics).
    int64_t PendingCount() const noexcept { return pending_.load(std::memory_order_relaxed); }

private:
    static constexpr int kStripes = 16;
    struct alignas(64) Stripe {
        std::atomic<int64_t> active[2] = {0, 0};
    };

    static int StripeOfThisThread() noexcept;
    // One epoch advance, freeing what it makes safe; false when an older pin is still held.
    bool TryAdvance() noexcept;
    void PushRetired(ReclaimableNode* first, ReclaimableNode* last) noexcept;

    std::atomic<uint64_t> epoch_{0};
    std::array<Stripe, kStripes> stripes_{};
    alignas(64) std::atomic<ReclaimableNode*> retired_{nullptr};
    std::atomic<int64_t> pending_{0};
};

}  // namespace Net::System
