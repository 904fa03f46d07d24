#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/collections/CollectionSupport.h"
#include "framework/base/collections/SegmentReclaimer.h"
#include "framework/base/collections/SpinWait.h"
#include "framework/base/collections/ThrowHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

// A slot's published flag: set once, after the slot's value has been written.
struct VolatileBool {
    std::atomic<bool> m_value{false};
};

// The framework's unbounded lock-free FIFO queue for any number of producer and consumer threads: the
// hand-over between the network threads and the main thread (send queues, received calls, main-thread
// actions). A chain of 32-slot segments: producers claim the tail's next slot with an atomic increment,
// consumers take the head's next slot with a compare-and-swap, and whoever reads a slot waits until its
// producer has published it. Snapshots (ToArray, CopyTo, TryPeek, enumerators) keep consumers from clearing
// the slots they take while they run. Retired segments are handed back by a SegmentReclaimer once no
// operation can still read them; the queue keeps one of them for its next link and frees the others.
// There is no Clear: an owner that drops everything replaces the queue.
//
// Element moves must not throw: a producer that failed between claiming and publishing its slot would
// stall every consumer. A failed segment allocation ends the process for the same reason.
template <typename T>
class QueueSafe {
    static_assert(std::is_nothrow_default_constructible_v<T> && std::is_nothrow_move_constructible_v<T> &&
                      std::is_nothrow_move_assignable_v<T>,
                  "QueueSafe elements must be default-constructible and movable without throwing");

public:
    static constexpr int32_t SEGMENT_SIZE = 32;
    using value_type = T;

    // Head and tail positions at one consistent moment (framework-internal; tests read it).
    struct Positions {
        int64_t headIndex;
        int32_t headLow;
        int64_t tailIndex;
        int32_t tailHigh;
    };

private:
    struct Segment final : ReclaimableNode {
        Segment(int64_t index, QueueSafe* source) : m_index(index), m_source(source) {}

        int32_t Low() const { return std::min(m_low.load(), SEGMENT_SIZE); }
        int32_t High() const { return std::min(m_high.load(), SEGMENT_SIZE - 1); }
        bool IsEmpty() const { return Low() > High(); }

        void WaitPublished(int32_t slot) const {
            SpinWait spin;
            while (!m_slots[slot].published.m_value.load(std::memory_order_acquire)) spin.SpinOnce();
        }

        // Claims the next slot; moves from value only when the claim succeeded.
        bool TryAppend(T& value) {
            // The line is fetched for writing at once: the test below would otherwise bring it in shared
            // and the increment fetch it a second time.
            __builtin_prefetch(&m_high, 1);
            if (m_high.load() >= SEGMENT_SIZE - 1) return false;
            int32_t n = m_high.fetch_add(1) + 1;
            if (n <= SEGMENT_SIZE - 1) {
                m_slots[n].value = std::move(value);
                m_slots[n].published.m_value.store(true, std::memory_order_release);
            }
            if (n == SEGMENT_SIZE - 1) Grow();
            return n <= SEGMENT_SIZE - 1;
        }

        // Only the producer of slot 31 links the next segment, after publishing its own element. A segment
        // the reclaimer has given back is reused, so that linking seldom waits for the allocator while every
        // other producer spins on the full tail.
        void Grow() noexcept {
            Segment* next = m_source->m_spare.exchange(nullptr, std::memory_order_acquire);
            if (next != nullptr) {
                next->~Segment();
                new (next) Segment(m_index + 1, m_source);
            } else {
                try {
                    next = new Segment(m_index + 1, m_source);
                } catch (...) {
                    // Every other producer and the consumer of slot 31 would wait for this link for ever.
                    std::fputs("QueueSafe: out of memory while linking a segment\n", stderr);
                    std::abort();
                }
            }
            m_next.store(next);
            m_source->m_tail.store(next);
            m_source->Unlinked(this);
        }

        // No operation can reach this segment any more: keep it as the queue's spare, or free it.
        void Reclaim() noexcept override {
            Segment* expected = nullptr;
            if (!m_source->m_spare.compare_exchange_strong(expected, this, std::memory_order_release,
                                                           std::memory_order_relaxed)) {
                delete this;
            }
        }

        // The last claimed slot as far as a consumer at slot lo needs to know it: hi while it covers lo; a
        // published slot lo is claimed, which the consumer learns from the line it reads anyway; only
        // otherwise the producers' counter (whose line every producer increments) is read.
        int32_t ClaimedUpTo(int32_t lo, int32_t hi) const {
            if (lo <= hi) return hi;
            if (lo < SEGMENT_SIZE && m_slots[lo].published.m_value.load(std::memory_order_acquire)) return lo;
            return High();
        }

        bool TryRemove(T& result) {
            SpinWait spin;
            int32_t lo = Low();
            int32_t hi = ClaimedUpTo(lo, -1);
            while (lo <= hi) {
                int32_t expected = lo;
                if (m_low.compare_exchange_strong(expected, lo + 1)) {
                    WaitPublished(lo);
                    if (lo + 1 >= SEGMENT_SIZE) {
                        // This consumer took the last slot: it moves the head on. Done before the value is
                        // read so that a copy that throws cannot leave the head behind.
                        SpinWait waitNext;
                        while (m_next.load() == nullptr) waitNext.SpinOnce();
                        m_source->m_head.store(m_next.load());
                        m_source->Unlinked(this);
                    }
                    // A snapshot in progress may still read this slot: then it is copied and left filled.
                    if constexpr (std::is_trivially_copyable_v<T>) {
                        // Nothing to let go of: no reset, which would write into the line the producers
                        // of the next slots are filling.
                        result = m_slots[lo].value;
                    } else if (m_source->m_numSnapshotTakers.load() <= 0) {
                        result = std::move(m_slots[lo].value);
                        m_slots[lo].value = T{};
                    } else {
                        result = m_slots[lo].value;
                    }
                    return true;
                }
                spin.SpinOnce();
                // The failed exchange has brought the current low along. High only grows: it is read again
                // only when the slots known to be claimed are gone.
                lo = std::min(expected, SEGMENT_SIZE);
                hi = ClaimedUpTo(lo, hi);
            }
            return false;
        }

        bool TryPeek(T& result) const {
            result = T{};
            int32_t lo = Low();
            if (lo > High()) return false;
            WaitPublished(lo);
            result = m_slots[lo].value;
            return true;
        }

        // Building from a sequence, before the queue is shared.
        void UnsafeAdd(T value) {
            int32_t n = m_high.load(std::memory_order_relaxed) + 1;
            m_high.store(n, std::memory_order_relaxed);
            m_slots[n].value = std::move(value);
            m_slots[n].published.m_value.store(true, std::memory_order_relaxed);
        }
        Segment* UnsafeGrow() {
            auto* next = new Segment(m_index + 1, m_source);
            m_next.store(next, std::memory_order_relaxed);
            return next;
        }

        // A slot's value beside its published flag: the consumer of a slot finds both in one cache line.
        struct Slot {
            T value{};
            VolatileBool published;
        };

        std::array<Slot, SEGMENT_SIZE> m_slots{};
        std::atomic<Segment*> m_next{nullptr};
        const int64_t m_index;
        QueueSafe* const m_source;
        // Head and tail both have to move past a segment before it is retired; the second to do so retires.
        std::atomic<int32_t> m_passed{0};
        // The two counters every consumer and every producer hammer, each on a line of its own.
        alignas(64) std::atomic<int32_t> m_low{0};
        alignas(64) std::atomic<int32_t> m_high{-1};
    };

    struct SnapshotHold {
        explicit SnapshotHold(const QueueSafe* queue) : queue_(queue) {
            queue_->m_numSnapshotTakers.fetch_add(1);
        }
        ~SnapshotHold() { queue_->m_numSnapshotTakers.fetch_sub(1); }
        SnapshotHold(const SnapshotHold&) = delete;
        SnapshotHold& operator=(const SnapshotHold&) = delete;
        const QueueSafe* queue_;
    };

public:
    // Delivers exactly the elements present when it was made, oldest first, also those that consumers take
    // meanwhile, and none added afterwards. Holds the queue's snapshot count from creation until the step
    // after the last element or Dispose (also before the first step); move-only. Must not outlive the queue.
    class Enumerator {
    public:
        Enumerator() = default;
        Enumerator(Enumerator&& other) noexcept { *this = std::move(other); }
        Enumerator& operator=(Enumerator&& other) noexcept {
            if (this != &other) {
                Dispose();
                queue_ = std::exchange(other.queue_, nullptr);
                pin_ = std::move(other.pin_);
                segment_ = other.segment_;
                tail_ = other.tail_;
                next_ = other.next_;
                last_ = other.last_;
                tailHigh_ = other.tailHigh_;
                current_ = std::move(other.current_);
            }
            return *this;
        }
        Enumerator(const Enumerator&) = delete;
        Enumerator& operator=(const Enumerator&) = delete;
        ~Enumerator() { Dispose(); }

        bool MoveNext() {
            if (queue_ == nullptr) return false;
            while (next_ > last_) {
                if (segment_ == tail_) {
                    current_ = T{};
                    Dispose();
                    return false;
                }
                segment_ = segment_->m_next.load();
                next_ = 0;
                last_ = segment_ == tail_ ? tailHigh_ : SEGMENT_SIZE - 1;
            }
            segment_->WaitPublished(next_);
            current_ = segment_->m_slots[next_].value;
            ++next_;
            return true;
        }
        const T& Current() const { return current_; }
        [[noreturn]] void Reset() { throw platform::NotSupportedException(); }
        // Gives the snapshot hold back (once).
        void Dispose() noexcept {
            if (queue_ == nullptr) return;
            queue_->m_numSnapshotTakers.fetch_sub(1);
            queue_ = nullptr;
            pin_.Release();
        }

    private:
        friend class QueueSafe;
        const QueueSafe* queue_ = nullptr;
        SegmentReclaimer::Pin pin_;
        const Segment* segment_ = nullptr;
        const Segment* tail_ = nullptr;
        int32_t next_ = 0;
        int32_t last_ = -1;
        int32_t tailHigh_ = -1;
        T current_{};
    };

    QueueSafe() {
        auto* first = new Segment(0, this);
        m_head.store(first);
        m_tail.store(first);
    }
    // The sequence's elements in order; 32 x k elements end with an empty tail segment.
    template <typename C>
    requires std::ranges::input_range<const C> &&
        std::convertible_to<std::ranges::range_reference_t<const C>, T>
    explicit QueueSafe(const C& collection) { InitializeFromCollection(collection); }
    QueueSafe(const QueueSafe&) = delete;
    QueueSafe& operator=(const QueueSafe&) = delete;
    // No other thread may use the queue any more, and no enumerator of it may be alive.
    ~QueueSafe() {
        delete m_spare.load();
        Segment* segment = m_head.load();
        while (segment != nullptr) {
            Segment* next = segment->m_next.load();
            delete segment;
            segment = next;
        }
    }

    // Never fails; may spin while another producer links a new segment.
    void Enqueue(T item) {
        auto pin = m_reclaimer.Enter();
        SpinWait spin;
        for (;;) {
            if (m_tail.load()->TryAppend(item)) return;
            spin.SpinOnce();
        }
    }

    // The oldest element, or false and T{} when the queue is empty.
    bool TryDequeue(T& result) {
        auto pin = m_reclaimer.Enter();
        // The head is tried first; only when it has nothing to take does the emptiness test (which may
        // wait for the head to move on) decide between another attempt and giving up.
        do {
            if (m_head.load()->TryRemove(result)) return true;
        } while (!IsEmptyPinned());
        result = T{};
        return false;
    }

    // The oldest element without taking it.
    bool TryPeek(T& result) const {
        auto pin = m_reclaimer.Enter();
        SnapshotHold hold(this);
        while (!IsEmptyPinned()) {
            if (m_head.load()->TryPeek(result)) return true;
        }
        result = T{};
        return false;
    }

    bool IsEmpty() const {
        auto pin = m_reclaimer.Enter();
        return IsEmptyPinned();
    }

    // Claimed and untaken slots at one consistent moment; claimed but unpublished slots count.
    int32_t Count() const {
        auto pin = m_reclaimer.Enter();
        const Segment* head;
        const Segment* tail;
        int32_t headLow, tailHigh;
        HeadTail(head, tail, headLow, tailHigh);
        if (head == tail) return tailHigh - headLow + 1;
        return (SEGMENT_SIZE - headLow) +
               SEGMENT_SIZE * static_cast<int32_t>(tail->m_index - head->m_index - 1) + (tailHigh + 1);
    }

    // A snapshot of all elements, oldest first.
    std::vector<T> ToArray() const { return ToList(); }

    // Copies the snapshot into array from index on. A negative index raises ArgumentOutOfRangeException
    // "index", too little room ArgumentException "Arg_ArrayPlusOffTooSmall"; the array is then untouched.
    void CopyTo(std::span<T> array, int32_t index) const {
        auto snapshot = ToList();
        if (index < 0) ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::index);
        if (static_cast<int64_t>(array.size()) - index < static_cast<int64_t>(snapshot.size())) {
            ThrowHelper::ThrowArgumentException(ExceptionResource::Arg_ArrayPlusOffTooSmall);
        }
        std::move(snapshot.begin(), snapshot.end(), array.begin() + index);
    }

    Enumerator GetEnumerator() const {
        Enumerator e;
        e.pin_ = m_reclaimer.Enter();
        m_numSnapshotTakers.fetch_add(1);
        e.queue_ = this;
        const Segment* head;
        int32_t headLow;
        HeadTail(head, e.tail_, headLow, e.tailHigh_);
        e.segment_ = head;
        e.next_ = headLow;
        e.last_ = head == e.tail_ ? e.tailHigh_ : SEGMENT_SIZE - 1;
        return e;
    }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // Producer-consumer interface.
    bool TryAdd(T item) {
        Enqueue(std::move(item));
        return true;
    }
    bool TryTake(T& item) { return TryDequeue(item); }
    bool IsSynchronized() const { return false; }
    [[noreturn]] void SyncRoot() const {
        throw platform::NotSupportedException("ConcurrentCollection_SyncRoot_NotSupported");
    }

    Positions GetHeadTailPositions() const {
        auto pin = m_reclaimer.Enter();
        const Segment* head;
        const Segment* tail;
        int32_t headLow, tailHigh;
        HeadTail(head, tail, headLow, tailHigh);
        return {head->m_index, headLow, tail->m_index, tailHigh};
    }
    // Operations that read slots without taking them, in progress now.
    int32_t SnapshotTakers() const { return m_numSnapshotTakers.load(); }
    const SegmentReclaimer& Reclaimer() const { return m_reclaimer; }

private:
    bool IsEmptyPinned() const {
        const Segment* head = m_head.load();
        if (!head->IsEmpty()) return false;
        if (head->m_next.load() == nullptr) return true;
        // The head is drained and has a successor: its last consumer is about to move the head on.
        SpinWait spin;
        while (head->IsEmpty()) {
            if (head->m_next.load() == nullptr) return true;
            spin.SpinOnce();
            head = m_head.load();
        }
        return false;
    }

    void HeadTail(const Segment*& head, const Segment*& tail, int32_t& headLow, int32_t& tailHigh) const {
        head = m_head.load();
        tail = m_tail.load();
        headLow = head->Low();
        tailHigh = tail->High();
        SpinWait spin;
        while (head != m_head.load() || tail != m_tail.load() || headLow != head->Low() ||
               tailHigh != tail->High() || head->m_index > tail->m_index) {
            spin.SpinOnce();
            head = m_head.load();
            tail = m_tail.load();
            headLow = head->Low();
            tailHigh = tail->High();
        }
    }

    std::vector<T> ToList() const {
        auto pin = m_reclaimer.Enter();
        SnapshotHold hold(this);
        const Segment* head;
        const Segment* tail;
        int32_t headLow, tailHigh;
        HeadTail(head, tail, headLow, tailHigh);
        std::vector<T> list;
        auto addRange = [&list](const Segment* segment, int32_t start, int32_t end) {
            for (int32_t i = start; i <= end; ++i) {
                segment->WaitPublished(i);
                list.push_back(segment->m_slots[i].value);
            }
        };
        if (head == tail) {
            addRange(head, headLow, tailHigh);
        } else {
            addRange(head, headLow, SEGMENT_SIZE - 1);
            for (const Segment* s = head->m_next.load(); s != tail; s = s->m_next.load())
                addRange(s, 0, SEGMENT_SIZE - 1);
            addRange(tail, 0, tailHigh);
        }
        return list;
    }

    template <typename C>
    void InitializeFromCollection(const C& collection) {
        auto* first = new Segment(0, this);
        Segment* current = first;
        try {
            for (auto&& element : collection) {
                current->UnsafeAdd(T(element));
                if (current->m_high.load(std::memory_order_relaxed) == SEGMENT_SIZE - 1) {
                    current->m_passed.store(1, std::memory_order_relaxed);  // the tail never visits it
                    current = current->UnsafeGrow();
                }
            }
        } catch (...) {
            while (first != nullptr) {
                Segment* next = first->m_next.load(std::memory_order_relaxed);
                delete first;
                first = next;
            }
            throw;
        }
        m_head.store(first);
        m_tail.store(current);
    }

    // Called once by the consumer that moved the head past a segment and once by the producer that moved
    // the tail past it; the second call hands it to the reclaimer.
    void Unlinked(Segment* segment) noexcept {
        if (segment->m_passed.fetch_add(1) == 1) m_reclaimer.Retire(segment);
    }

    mutable SegmentReclaimer m_reclaimer;
    alignas(64) std::atomic<Segment*> m_head{nullptr};
    alignas(64) std::atomic<Segment*> m_tail{nullptr};
    alignas(64) mutable std::atomic<int32_t> m_numSnapshotTakers{0};
    // One freed segment kept for the next link.
    std::atomic<Segment*> m_spare{nullptr};
};

}  // namespace Net::System
