#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment.h"

namespace Net::Client {

// One pooled segment that a client keeps for a path it runs again and again (the send pass, the receive
// poll), so that the shared pool's one lock is not taken for every packet. The segment is lent out whole
// to one user at a time; a second user at the same moment (a Close flushing beside the send job, a
// handshake beside a receive thread) gets a segment of its own from the pool. A user may replace the
// lent segment (a packet that outgrows it): the held one then went back to the pool with whoever
// replaced it, and the next lease takes a new one.
class HeldSegment {
public:
    // A lent segment; it goes back to its hold (or to the pool) when the lease ends.
    class Lease {
    public:
        Lease(Lease&& other) noexcept
            : segment(std::move(other.segment)),
              owner_(std::exchange(other.owner_, nullptr)),
              held_(other.held_) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (owner_ != nullptr) owner_->Return(segment, held_);
        }

        // The segment in use; the user may replace it.
        System::SegmentPtr segment;

    private:
        friend class HeldSegment;
        Lease(HeldSegment* owner, System::SegmentPtr lent, bool held)
            : segment(std::move(lent)), owner_(owner), held_(held) {}
        HeldSegment* owner_;
        bool held_;
    };

    // Segments of at least `size` bytes; 0: of the pool's own size (BufferPool::Take()).
    explicit HeldSegment(int32_t size = 0) : size_(size) {}
    HeldSegment(const HeldSegment&) = delete;
    HeldSegment& operator=(const HeldSegment&) = delete;
    // The held segment goes back to the pool; no lease may be out.
    ~HeldSegment() {
        if (held_) System::BufferPool::Push(held_);
    }

    // The held segment, emptied, when no one has it; a segment from the pool otherwise.
    Lease Take() {
        if (busy_.exchange(true, std::memory_order_acquire)) return Lease(this, FromPool(), false);
        if (held_ && held_->Version() != System::BufferPool::Version()) {
            // The pool's segment kind was switched: follow it.
            System::BufferPool::Push(held_);
            held_.reset();
        }
        if (held_) {
            held_->Init();
        } else {
            held_ = FromPool();
        }
        return Lease(this, held_, true);
    }

private:
    System::SegmentPtr FromPool() const {
        return size_ > 0 ? System::BufferPool::Take(size_) : System::BufferPool::Take();
    }
    void Return(System::SegmentPtr& segment, bool held) {
        if (!held) {
            if (segment) System::BufferPool::Push(segment);
            return;
        }
        if (segment != held_) {
            held_.reset();  // given up by whoever replaced it
            if (segment) System::BufferPool::Push(segment);
        }
        busy_.store(false, std::memory_order_release);
    }

    const int32_t size_;
    // A lease of the held segment is out; held_ belongs to that lease while it is set.
    std::atomic<bool> busy_{false};
    System::SegmentPtr held_;
};

}  // namespace Net::Client
