/*
 * Checks a concurrent first-in, first-out queue that stores its elements in segments of 32 slots,
 * first on one thread and then under contention. The single-threaded tests read head and tail
 * positions to check growth at segment boundaries, and the snapshot-taker count to check when a
 * taken slot may drop its element. A gated element then stops a producer between claiming and
 * publishing its slot, which makes a rare interleaving repeatable. The stress runs encode producer
 * and sequence number in the element ids, so loss, duplication, reordering and torn reads show
 * once the threads are joined.
 */
#include "framework/base/collections/QueueSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::ExpectError;
using namespace std::chrono_literals;

// Stops at the first failed TryDequeue, so the result is complete only while no other thread is
// enqueuing.
std::vector<int> Drain(QueueSafe<int>& queue) {
    std::vector<int> out;
    int value;
    while (queue.TryDequeue(value)) out.push_back(value);
    return out;
}

TEST(QueueSafeTest, EmptyQueue) {
    QueueSafe<std::shared_ptr<int>> queue;
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(queue.IsEmpty());
    // Starts from a non-null value, so the null seen afterwards proves that a failed call clears
    // its output argument. The same is done again before TryPeek.
    auto value = std::make_shared<int>(1);
    EXPECT_FALSE(queue.TryDequeue(value));
    EXPECT_EQ(value, nullptr);
    value = std::make_shared<int>(1);
    EXPECT_FALSE(queue.TryPeek(value));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(queue.ToArray().empty());
    // Creating the enumerator already registers a snapshot, before the first MoveNext. The
    // MoveNext that reports the end gives it back, without waiting for the destructor.
    auto e = queue.GetEnumerator();
    EXPECT_EQ(queue.SnapshotTakers(), 1);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(queue.SnapshotTakers(), 0);
    EXPECT_FALSE(queue.IsSynchronized());
    ExpectError([&] { queue.SyncRoot(); }, ExceptionKind::NotSupported,
                "ConcurrentCollection_SyncRoot_NotSupported");

    // A null element is delivered like any other.
    queue.Enqueue(nullptr);
    // The value was null before this call too, so only the true result tells a delivered null from
    // an empty queue.
    EXPECT_TRUE(queue.TryDequeue(value));
    EXPECT_EQ(value, nullptr);
}

TEST(QueueSafeTest, SegmentArithmetic) {
    QueueSafe<int> queue;
    for (int i = 0; i < 32; ++i) queue.Enqueue(i);
    // Filling slot 31 opens the next segment at once: after 32 elements the tail is segment 1 with
    // high -1, meaning no slot of it is claimed yet. Count must still come to 32 across that
    // boundary.
    auto p = queue.GetHeadTailPositions();
    EXPECT_EQ(p.tailIndex, 1);
    EXPECT_EQ(p.tailHigh, -1);
    EXPECT_EQ(queue.Count(), 32);
    EXPECT_EQ(Drain(queue).size(), 32u);
    p = queue.GetHeadTailPositions();
    // Taking the last slot of segment 0 moves the head on to segment 1, where head and tail meet
    // with nothing between them.
    EXPECT_EQ(p.headIndex, 1);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(queue.IsEmpty());

    QueueSafe<int> hundred;
    for (int i = 0; i < 100; ++i) hundred.Enqueue(i);
    int value = -1;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(hundred.TryDequeue(value));
        ASSERT_EQ(value, i);
    }
    // 100 elements fill segments 0 to 2 (96 slots) and put 4 into segment 3, so its highest used
    // slot is 3. Taking 40 uses up segment 0 and 8 slots of segment 1, so the next slot to take is
    // 8. That leaves 24 + 32 + 4 = 60.
    p = hundred.GetHeadTailPositions();
    EXPECT_EQ(p.headIndex, 1);
    EXPECT_EQ(p.headLow, 8);
    EXPECT_EQ(p.tailIndex, 3);
    EXPECT_EQ(p.tailHigh, 3);
    EXPECT_EQ(hundred.Count(), 60);
    auto rest = hundred.ToArray();
    ASSERT_EQ(rest.size(), 60u);
    EXPECT_EQ(rest.front(), 40);
    EXPECT_EQ(rest.back(), 99);
}

TEST(QueueSafeTest, BuiltFromASequence) {
    std::vector<int> source(32);
    for (int i = 0; i < 32; ++i) source[i] = i;
    // A source of exactly 32 elements must leave the same positions as 32 calls of Enqueue,
    // including the empty segment opened behind the full one.
    QueueSafe<int> queue(source);
    auto p = queue.GetHeadTailPositions();
    EXPECT_EQ(p.headIndex, 0);
    EXPECT_EQ(p.tailIndex, 1);
    EXPECT_EQ(p.tailHigh, -1);
    EXPECT_EQ(queue.Count(), 32);
    EXPECT_EQ(Drain(queue), source);
    // The drain above has crossed into the segment opened by the constructor, so this shows that
    // it accepts elements.
    queue.Enqueue(7);
    EXPECT_EQ(Drain(queue), std::vector<int>{7});

    QueueSafe<int> empty(std::vector<int>{});
    EXPECT_EQ(empty.GetHeadTailPositions().tailIndex, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(QueueSafeTest, PeekAndSnapshotsKeepTakenSlots) {
    QueueSafe<std::shared_ptr<int>> queue;
    for (int i = 0; i < 5; ++i) queue.Enqueue(std::make_shared<int>(i));
    std::shared_ptr<int> a, b;
    ASSERT_TRUE(queue.TryPeek(a));
    ASSERT_TRUE(queue.TryPeek(b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(queue.Count(), 5);
    // Both pointers share element 0, which is dequeued next. If they were kept, the use count
    // below would be 3 instead of 1.
    a.reset();
    b.reset();

    // Without a snapshot a taken slot lets go of its element.
    std::shared_ptr<int> taken;
    ASSERT_TRUE(queue.TryDequeue(taken));
    EXPECT_EQ(taken.use_count(), 1);

    // Fixes the enumeration to elements 1 to 4. What is enqueued or taken from here on must not
    // change what it yields.
    auto e = queue.GetEnumerator();
    queue.Enqueue(std::make_shared<int>(99));  // not in the snapshot
    ASSERT_TRUE(queue.TryDequeue(taken));
    EXPECT_EQ(*taken, 1);
    EXPECT_EQ(taken.use_count(), 2);  // the slot stays filled for the enumeration
    std::vector<int> seen;
    while (e.MoveNext()) seen.push_back(*e.Current());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.SnapshotTakers(), 0);
    taken.reset();
    // The finished enumeration has given up its snapshot, so taking element 2 empties its slot
    // again and leaves this pointer as the sole owner.
    ASSERT_TRUE(queue.TryDequeue(taken));
    EXPECT_EQ(taken.use_count(), 1);

    {
        auto disposedEarly = queue.GetEnumerator();
        EXPECT_EQ(queue.SnapshotTakers(), 1);
        disposedEarly.Dispose();
        EXPECT_EQ(queue.SnapshotTakers(), 0);
        EXPECT_THROW(disposedEarly.Reset(), platform::NotSupportedException);
    }
    // The enumerator's destructor has run after its explicit Dispose. A second release would show
    // here as -1.
    EXPECT_EQ(queue.SnapshotTakers(), 0);
}

TEST(QueueSafeTest, CopyToChecks) {
    QueueSafe<int> queue(std::vector<int>{1, 2, 3});
    std::vector<int> target(5, 0);
    queue.CopyTo(target, 2);
    EXPECT_EQ(target, (std::vector<int>{0, 0, 1, 2, 3}));
    // Three elements from index 3 would need 6 places and the target has 5, whereas index 2 above
    // fits exactly.
    ExpectError([&] { queue.CopyTo(target, 3); }, ExceptionKind::Argument, "Arg_ArrayPlusOffTooSmall");
    ExpectError([&] { queue.CopyTo(target, -1); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    // Neither the successful copy nor the two failing ones may leave a snapshot registered,
    // because slots would then go on holding their elements after being taken.
    EXPECT_EQ(queue.SnapshotTakers(), 0);
    EXPECT_TRUE(queue.TryAdd(4));
    std::vector<int> walked;
    for (int v : queue) walked.push_back(v);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4}));
}

// An element whose move into its slot waits at a gate: it holds its producer between claiming the slot and
// publishing it.
std::atomic<int> heldGate{0};  // 0 closed, 1 a producer waits at it, 2 open
struct HeldItem {
    int value = 0;
    bool holds = false;
    HeldItem() = default;
    HeldItem(int v, bool h) : value(v), holds(h) {}
    HeldItem(const HeldItem&) = default;
    HeldItem& operator=(const HeldItem&) = default;
    // Passes the flag on and clears it in the source, so one object at a time carries it through a
    // chain of moves. Construction itself does not wait; only the assignment does.
    HeldItem(HeldItem&& other) noexcept : value(other.value), holds(std::exchange(other.holds, false)) {}
    // The target receives the value but not the flag, so moving the element out of its slot later
    // does not stop the consumer at the gate.
    HeldItem& operator=(HeldItem&& other) noexcept {
        if (std::exchange(other.holds, false)) {
            // Announces the arrival before spinning, since the test waits for 1 before it starts
            // the consumer.
            heldGate.store(1);
            while (heldGate.load() != 2) std::this_thread::yield();
        }
        value = other.value;
        return *this;
    }
};

// A consumer that reaches a slot claimed but not yet published takes it and waits for the element; it
// must not report the queue empty. The slot first, in the middle and last of its segment.
TEST(QueueSafeTest, ConsumerTakesAClaimedSlotAndWaitsForIt) {
    for (int before : {0, 5, 31}) {
        SCOPED_TRACE(before);
        QueueSafe<HeldItem> queue;
        HeldItem result;
        // Brings head and tail forward to the slot under test. With 5, slots 0 to 4 are used up
        // and the held element goes into slot 5.
        for (int i = 0; i < before; ++i) {
            queue.Enqueue(HeldItem(i, false));
            ASSERT_TRUE(queue.TryDequeue(result));
        }
        // The previous round leaves the gate open at 2, so it has to be closed before the new
        // producer starts or the element would not be held.
        heldGate.store(0);
        std::thread producer([&] { queue.Enqueue(HeldItem(7, true)); });
        while (heldGate.load() != 1) std::this_thread::yield();
        // A claimed slot counts as an element although nothing is stored in it yet. The checks
        // made while threads run are EXPECT and not ASSERT, because leaving the function with a
        // joinable std::thread would terminate the program.
        EXPECT_EQ(queue.Count(), 1);
        EXPECT_FALSE(queue.IsEmpty());

        std::atomic<int> dequeued{-1};  // -1 running, 0 false, 1 true
        std::thread consumer([&] { dequeued.store(queue.TryDequeue(result) ? 1 : 0); });
        // The consumer has taken the slot once the head's low has passed it (bounded, so that a consumer
        // that waits elsewhere fails the test instead of holding it).
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The head's low is the next slot to take, so taking slot 5 moves it to 6, and taking slot
        // 31 moves it to 32, one past the end of the segment.
        auto taken = [&] { return queue.GetHeadTailPositions().headLow == before % 32 + 1; };
        // Ends on whichever comes first: the slot is taken, TryDequeue returns early, or the time
        // is up. The checks that follow tell these apart.
        while (dequeued.load() == -1 && !taken() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(taken()) << "the consumer did not take the claimed slot";
        EXPECT_EQ(dequeued.load(), -1) << "the consumer did not wait for the claimed slot";
        // Must come before the joins: the producer spins until it reads 2, and the consumer waits
        // for that producer's element.
        heldGate.store(2);
        producer.join();
        consumer.join();
        EXPECT_EQ(dequeued.load(), 1);
        EXPECT_EQ(result.value, 7);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(QueueSafeTest, RetiredSegmentsAreFreed) {
    QueueSafe<int> queue;
    int value;
    // Each round fills and empties 32 slots, so the head leaves 100 segments behind. The small
    // bound below shows that they do not pile up.
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 32; ++i) queue.Enqueue(i);
        for (int i = 0; i < 32; ++i) ASSERT_TRUE(queue.TryDequeue(value));
    }
    // Only the last retirements wait for their epoch to pass.
    EXPECT_LE(queue.Reclaimer().PendingCount(), 3);
}

// Two 64-bit halves that must always agree, so that a torn or stale read shows.
struct Item {
    uint64_t id = 0;
    // The complement of the default id 0, so a default-constructed item counts as whole.
    uint64_t check = ~0ull;
};

// Elements held by value, or boxed (a taken slot then lets go of its element, unless a snapshot runs).
Item Unbox(const Item& item) {
    return item;
}
Item Unbox(const std::shared_ptr<const Item>& item) {
    // A null pointer becomes a pair whose halves disagree (~0 is not 0), so the wholeness check
    // reports it instead of the test dereferencing null.
    return item ? *item : Item{0, 0};
}
template <typename E>
E Box(uint64_t id) {
    if constexpr (std::is_same_v<E, Item>) {
        return Item{id, ~id};
    } else {
        return std::make_shared<const Item>(Item{id, ~id});
    }
}

// What runs beside the producers and consumers while they hand the items over.
enum class Observer { None, Snapshots, PeekAndCount };

struct StressShape {
    int producers;
    int consumers;
    // Must fit in 32 bits, because the sequence number shares a 64-bit id with the producer
    // number.
    uint64_t perProducer;
    Observer observer;
    bool boxed;
};

// Builds the test name, for example "3x5_snapshots_boxed". The suffixes follow the order of
// Observer. The number of items is left out, so two shapes differing only in that would get the
// same name, which the test framework rejects.
std::string ShapeName(const testing::TestParamInfo<StressShape>& info) {
    const auto& s = info.param;
    static const char* const observers[] = {"", "_snapshots", "_peek_count"};
    return std::to_string(s.producers) + "x" + std::to_string(s.consumers) +
           observers[static_cast<int>(s.observer)] + (s.boxed ? "_boxed" : "");
}

// Every item arrives exactly once, whole, and each consumer sees every producer's items in the order they
// were enqueued; observers never see a torn item, a producer out of order or a negative count.
template <typename E>
void RunStress(const StressShape& shape) {
    const int kProducers = shape.producers;
    const int kConsumers = shape.consumers;
    const uint64_t kPerProducer = shape.perProducer;
    const int64_t kTotal = kProducers * static_cast<int64_t>(kPerProducer);
    QueueSafe<E> queue;
    std::atomic<int64_t> taken{0};
    std::atomic<bool> bad{false};
    // Each consumer appends only to its own vector and the outer vector is not resized while
    // threads run, so no lock is needed. The main thread reads them after the joins.
    std::vector<std::vector<uint64_t>> received(kConsumers);
    // If an element were lost, the taken total would never reach its target and the loops would
    // spin forever. The deadline turns that into a failure.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    auto timedOut = [&] { return std::chrono::steady_clock::now() > deadline; };
    auto whole = [](const Item& item) { return item.check == ~item.id; };

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&, p] {
            for (uint64_t seq = 0; seq < kPerProducer; ++seq) {
                // The producer goes into the high half and the sequence number into the low half:
                // producer 2 with sequence 5 gives 8589934597.
                queue.Enqueue(Box<E>((static_cast<uint64_t>(p) << 32) | seq));
            }
        });
    }
    for (int c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
            E element;
            while (taken.load() < kTotal && !timedOut()) {
                if (!queue.TryDequeue(element)) continue;
                Item item = Unbox(element);
                if (!whole(item)) bad = true;
                received[c].push_back(item.id);
                taken.fetch_add(1);
            }
        });
    }
    if (shape.observer == Observer::Snapshots) {
        // Each snapshot must show every producer's elements in order.
        threads.emplace_back([&] {
            while (taken.load() < kTotal && !timedOut()) {
                std::vector<uint64_t> last(kProducers, 0);
                std::vector<bool> seen(kProducers, false);
                for (const E& element : queue) {
                    Item item = Unbox(element);
                    if (!whole(item)) bad = true;
                    auto p = item.id >> 32;
                    auto seq = item.id & 0xFFFFFFFF;
                    // The first element seen of a producer has no predecessor. Without the seen
                    // flag, sequence 0 would fail against the initial 0.
                    if (seen[p] && seq <= last[p]) bad = true;
                    seen[p] = true;
                    last[p] = seq;
                }
                if (queue.Count() < 0) bad = true;
            }
        });
    } else if (shape.observer == Observer::PeekAndCount) {
        threads.emplace_back([&] {
            E element;
            while (taken.load() < kTotal && !timedOut()) {
                // A failed peek is normal when consumers are ahead, so the element is examined
                // only on success.
                if (queue.TryPeek(element) && !whole(Unbox(element))) bad = true;
                int32_t count = queue.Count();
                if (count < 0 || count > kTotal) bad = true;
                (void)queue.IsEmpty();
            }
        });
    }
    for (auto& t : threads) t.join();

    ASSERT_FALSE(timedOut()) << "stress run did not finish in time";
    EXPECT_FALSE(bad.load());
    ASSERT_EQ(taken.load(), kTotal);
    std::vector<std::vector<uint8_t>> count(kProducers, std::vector<uint8_t>(kPerProducer, 0));
    for (const auto& got : received) {
        // Starts at -1 so that sequence 0 passes the strict comparison; the sequence is made
        // signed for the same reason.
        std::vector<int64_t> last(kProducers, -1);
        for (uint64_t id : got) {
            auto p = id >> 32;
            auto seq = static_cast<int64_t>(id & 0xFFFFFFFF);
            ASSERT_LT(p, static_cast<uint64_t>(kProducers));
            ASSERT_LT(seq, static_cast<int64_t>(kPerProducer));
            // Gaps are allowed, since other consumers take the items between: 0, 3, 7 is valid for
            // one consumer, 0, 7, 3 is not. A repeat within one consumer also fails here, so a
            // tally cannot exceed the number of consumers and its 8 bits are enough.
            ASSERT_GT(seq, last[p]) << "producer " << p << " out of order";
            last[p] = seq;
            ++count[p][seq];
        }
    }
    for (int p = 0; p < kProducers; ++p) {
        for (uint64_t seq = 0; seq < kPerProducer; ++seq) ASSERT_EQ(count[p][seq], 1) << p << ":" << seq;
    }
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Count(), 0);
    // Every segment the run retired is freed or kept as the spare once nothing can reach it.
    EXPECT_LE(queue.Reclaimer().PendingCount(), 3);
}

class QueueSafeStressTest : public testing::TestWithParam<StressShape> {};

TEST_P(QueueSafeStressTest, EveryItemOnceInEachProducersOrder) {
    // The element type is a compile-time choice and the shape a run-time value, so both
    // instantiations exist and the flag picks one.
    if (GetParam().boxed) {
        RunStress<std::shared_ptr<const Item>>(GetParam());
    } else {
        RunStress<Item>(GetParam());
    }
}

// Covers even, one-to-one and lopsided thread counts. Snapshots and peeking run with both element
// forms, because boxed elements add the question of when a taken slot lets go.
INSTANTIATE_TEST_SUITE_P(Shapes, QueueSafeStressTest,
                         testing::Values(StressShape{4, 4, 40000, Observer::Snapshots, false},
                                         StressShape{1, 1, 100000, Observer::None, false},
                                         StressShape{1, 6, 60000, Observer::None, false},
                                         StressShape{6, 1, 10000, Observer::PeekAndCount, false},
                                         StressShape{8, 8, 20000, Observer::None, false},
                                         StressShape{3, 5, 20000, Observer::Snapshots, true},
                                         StressShape{5, 3, 20000, Observer::PeekAndCount, true}),
                         ShapeName);

}  // namespace
}  // namespace Net::System
