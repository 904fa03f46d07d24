/*
 * Drives the static BufferPool calls through whole loan cycles: a segment is taken, written,
 * handed back by Push, Dispose, ToArray or the loss of its last handle, then taken again to see
 * whether the same object or array returns. Pool contents, segment version and log switch are
 * shared by the process, so the fixture resets them around each test, and logged error lines are
 * gathered in a mutex-guarded list. Retirement is tested by calling Sweep directly, by stepping
 * the shared timer and by sweeping from a second thread during other work.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment2.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

// Held wherever g_errorLines is read or changed, so a line logged from another thread cannot race
// a test that is reading.
std::mutex g_linesMutex;
std::vector<std::string> g_errorLines;
// A plain function rather than a lambda, so that SetUp and TearDown can pass the same address to
// bind and to remove it.
void KeepError(const std::string& line) {
    std::lock_guard lock(g_linesMutex);
    g_errorLines.push_back(line);
}

// Matched with ends_with, so whatever stands in front of it in the logged line does not matter.
const std::string kLeakLine = "[Error] 片段内存泄漏!请检查代码正确Push内存池!";

// Each test starts from an idle pool: two sweeps retire whatever earlier tests in this process left.
class BufferPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        BufferPool::SetVersion(SegmentVersion::Version1);
        BufferPool::SetLog(false);
        // One call is not enough: a pass keeps what was taken since the previous pass, and only
        // the following one retires it.
        BufferPool::Sweep();
        BufferPool::Sweep();
        {
            std::lock_guard lock(g_linesMutex);
            g_errorLines.clear();
        }
        // Bound after the sweeps and the clear, so the list holds only lines logged by the test
        // itself.
        Event::NDebug::BindLogAll(nullptr, nullptr, &KeepError);
    }
    void TearDown() override {
        // The arguments repeat those of BindLogAll, because the handler is identified by its
        // function pointer.
        Event::NDebug::RemoveLogAll(nullptr, nullptr, &KeepError);
        BufferPool::SetLog(false);
        BufferPool::SetVersion(SegmentVersion::Version1);
    }
    // Returns a copy made under the lock, so callers can index the lines without holding the
    // mutex.
    static std::vector<std::string> Lines() {
        std::lock_guard lock(g_linesMutex);
        return g_errorLines;
    }
};

TEST_F(BufferPoolTest, SizeClasses) {
    // Requests round up to the next class, and zero or negative ones get the smallest, 256. Up to
    // 65536 the classes double, so 32769 skips 49152 and gets 65536; above that there is a class
    // halfway as well, so 65537 gets 98304 and 98305 gets 131072.
    struct Case {
        int32_t asked;
        int32_t lent;
    } cases[] = {{0, 256},       {-5, 256},       {1, 256},          {256, 256},
                 {257, 512},     {1024, 1024},    {32769, 65536},    {65536, 65536},
                 {65537, 98304}, {98305, 131072}, {1048577, 1572864}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SegmentPtr segment = BufferPool::Take(c.asked);
        EXPECT_EQ(static_cast<int32_t>(segment->Buffer()->size()), c.lent);
        // Length is the size of the class, not the size asked for.
        EXPECT_EQ(segment->Length(), c.lent);
        segment->Dispose();
    }
    SegmentPtr standard = BufferPool::Take();
    EXPECT_EQ(standard->Length(), 65536);
    EXPECT_EQ(BufferPool::Size(), 65536);

    // The largest classes, by the lookup Take uses (without allocating a gigabyte in a test).
    EXPECT_EQ(BufferPool::TABLE.front(), 256);
    EXPECT_EQ(BufferPool::TABLE.back(), 1073741824);
    // Indexes 0 to 8 run from 256 to 65536; two classes for each of the 14 further doublings up to
    // 1073741824 give 8 + 28 = 36.
    EXPECT_EQ(BufferPool::ClassIndex(1073741824), 36);
    // One more than 805306368, the class at index 35, so it rounds up to the last class.
    EXPECT_EQ(BufferPool::ClassIndex(805306369), 36);
    // Above the largest class there is nothing to round up to, which is reported as -1.
    EXPECT_EQ(BufferPool::ClassIndex(1073741825), -1);
    // From index 9 on the steps alternate between 3/2 and 4/3: 65536 / 2 * 3 = 98304, then 98304 /
    // 3 * 4 = 131072.
    for (size_t i = 9; i < BufferPool::TABLE.size(); ++i) {
        int32_t previous = BufferPool::TABLE[i - 1];
        EXPECT_TRUE(BufferPool::TABLE[i] == previous / 2 * 3 || BufferPool::TABLE[i] == previous / 3 * 4)
            << i;
    }
}

TEST_F(BufferPoolTest, TakenSegmentsAreOnLoanWithTheCursorReset) {
    // 300 here and 400 below both fall in the 512 class, which is why the second Take can get the
    // first segment back.
    SegmentPtr segment = BufferPool::Take(300);
    EXPECT_TRUE(segment->IsRecovery());
    EXPECT_FALSE(segment->IsDespose());
    EXPECT_EQ(segment->ReferenceCount(), 1);
    segment->Write(0x0A0B0C0Du);
    segment->Flush(false);
    Segment* first = segment.get();
    BufferPool::Push(segment);
    EXPECT_TRUE(segment->IsDespose());
    // Gives up the test's own handle after the return, so from here the pool alone keeps the
    // segment alive.
    segment.reset();

    SegmentPtr again = BufferPool::Take(400);
    EXPECT_EQ(again.get(), first) << "the same segment comes back";
    EXPECT_EQ(again->Offset(), 0);
    EXPECT_EQ(again->Count(), 0);
    EXPECT_EQ(again->Position(), 0);
    EXPECT_EQ((*again->Buffer())[1], 0x0D) << "buffers are not cleared";
    // The count tells how often the segment was lent since it was last swept, not how many handles
    // exist: Push leaves it at 1 and the second Take makes it 2.
    EXPECT_EQ(again->ReferenceCount(), 2);
}

TEST_F(BufferPoolTest, MostRecentlyReturnedFirstAndADoublePushFilesOnce) {
    SegmentPtr a = BufferPool::Take(2000);
    SegmentPtr b = BufferPool::Take(2000);
    BufferPool::Push(a);
    BufferPool::Push(b);
    // The temporary handle dies at the end of this line, but b still holds the segment, so it
    // stays on loan and the next Take has to reach a.
    EXPECT_EQ(BufferPool::Take(2000), b);
    EXPECT_EQ(BufferPool::Take(2000), a);

    SegmentPtr c = BufferPool::Take(3000);
    c->Dispose();
    c->Dispose();
    BufferPool::Push(c);
    EXPECT_EQ(BufferPool::Take(3000), c);
    // Had the three returns filed c more than once, this Take would lend it to a second holder
    // while the first still has it.
    SegmentPtr other = BufferPool::Take(3000);
    EXPECT_NE(other, c) << "filed once";

    EXPECT_THROW(BufferPool::Push(SegmentPtr()), platform::NullReferenceException);
    // Built with false, so it does not belong to the pool; Push accepts it without changing that,
    // although 256 is a class size.
    Segment plain(NewByteArray(256), false);
    BufferPool::Push(plain);
    EXPECT_FALSE(plain.IsRecovery());
}

TEST_F(BufferPoolTest, CopyingOutWithRecoveryReturnsTheSegment) {
    SegmentPtr segment = BufferPool::Take(100);
    segment->Write("hi");
    std::vector<uint8_t> bytes = segment->ToArray(true, false);
    // Only the five bytes written come out, three ahead of the text and the text itself, not the
    // whole 256-byte buffer.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 2, 0, 'h', 'i'}));
    EXPECT_TRUE(segment->IsDespose());
    EXPECT_EQ(BufferPool::Take(100), segment);
}

TEST_F(BufferPoolTest, ACallersArrayOfNoClassSizeIsFiledNowhere) {
    ByteArray array = NewByteArray(1000);
    SegmentPtr segment = Segment::FromArray(array);
    EXPECT_TRUE(segment->IsRecovery());
    EXPECT_FALSE(segment->IsDespose());
    segment->Dispose();
    EXPECT_TRUE(segment->IsDespose());
    SegmentPtr taken = BufferPool::Take(1000);
    // Filed under the 1024 class, the array would give a borrower 1000 bytes where 1024 are
    // promised.
    EXPECT_NE(taken->Buffer(), array);
    EXPECT_EQ(taken->Length(), 1024);
}

TEST_F(BufferPoolTest, ACallersArrayOfAClassSizeIsLentOutAgain) {
    ByteArray array = NewByteArray(4096);
    {
        Segment onTheStack(array);  // pool-owned, held by no handle
        // The object ends with this block, so the pool has to keep the array itself and not a
        // pointer to this segment.
        onTheStack.Dispose();
        EXPECT_TRUE(onTheStack.IsDespose());
    }
    SegmentPtr taken = BufferPool::Take(4096);
    EXPECT_EQ(taken->Buffer(), array);
}

TEST_F(BufferPoolTest, ASegmentDroppedOnLoanReturnsByItselfAndLogsWhenAsked) {
    SegmentPtr segment = BufferPool::Take(5000);
    Segment* dropped = segment.get();
    segment.reset();
    EXPECT_TRUE(Lines().empty()) << "the leak line is off by default";
    SegmentPtr again = BufferPool::Take(5000);
    EXPECT_EQ(again.get(), dropped);

    BufferPool::SetLog(true);
    again.reset();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Lines()[0].ends_with(kLeakLine)) << Lines()[0];
    SegmentPtr third = BufferPool::Take(5000);
    EXPECT_EQ(third.get(), dropped);
    // Handed back before its handle goes, so it adds no line and the count below rises only
    // through the Segment2.
    third->Dispose();

    // A pool-owned segment made by a caller without a pool handle gives its array back the same way.
    ByteArray array = NewByteArray(16384);
    std::make_shared<Segment2>(array).reset();
    EXPECT_EQ(Lines().size(), 2u);
    SegmentPtr reclaimed = BufferPool::Take(16384);
    EXPECT_EQ(reclaimed->Buffer(), array);
    // The selected version is still Version1, so a newly made segment would be a plain one; the
    // class shows that the dropped one was refiled.
    EXPECT_NE(dynamic_cast<Segment2*>(reclaimed.get()), nullptr) << "it keeps its class";

    // Returned properly: no line when the handle goes.
    reclaimed->Dispose();
    reclaimed.reset();
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(BufferPoolTest, TheSweepRetiresABufferIdleForAWholePeriod) {
    // The timer runs the sweep every SweepIntervalMs; here each call stands for one period.
    SegmentPtr segment = BufferPool::Take(8000);
    Segment* idle = segment.get();
    segment->Dispose();

    EXPECT_TRUE(BufferPool::Sweep());
    EXPECT_NE(segment->Buffer(), nullptr) << "taken since the previous sweep: kept";
    EXPECT_EQ(segment->ReferenceCount(), 0);

    EXPECT_TRUE(BufferPool::Sweep());
    // The buffer is released even though the test still holds a handle, so a holder of a returned
    // segment must not count on its buffer.
    EXPECT_EQ(segment->Buffer(), nullptr) << "untaken for a whole period: released";
    EXPECT_FALSE(segment->IsRecovery());
    EXPECT_TRUE(segment->IsDespose());

    SegmentPtr fresh = BufferPool::Take(8000);
    // The old handle is still held here, so the allocator cannot have reused the address and the
    // comparison is meaningful.
    EXPECT_NE(fresh.get(), idle) << "the retired segment is dropped";
    EXPECT_EQ(fresh->Length(), 8192);
    segment.reset();
}

// The sweep as the shared timer runs it: an asynchronous event every 5 s of timer time, stepped here
// by hand, each pass awaited on its worker with a bounded wait.
TEST_F(BufferPoolTest, TheTimerSweepsEveryFiveSeconds) {
    Event::TimerEvent& timer = Event::ThreadManager::Event();
    Event::TimerEvent::EventPtr sweep = timer.GetEvent(BufferPool::SweepEventId());
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->name, "BufferPool");
    EXPECT_EQ(sweep->timeMax.load(), 5000u);
    EXPECT_TRUE(sweep->async);

    SegmentPtr segment = BufferPool::Take(10000);
    segment->Dispose();
    // Advances timer time, then waits for the asynchronous sweep to finish; without the wait the
    // checks after each step would race the worker. The wait gives up after 10 seconds of real
    // time.
    auto step = [&timer](uint32_t milliseconds) {
        timer.UpdateEvent(milliseconds);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (timer.WorkersInFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(timer.WorkersInFlight(), 0);
    };
    uint64_t due = sweep->time.load();
    // Stops one millisecond short of the due time, wherever earlier tests left the timer: with due
    // at 5000 and the timer at 1200 it advances 3799, to 4999.
    step(static_cast<uint32_t>(due - timer.time.load()) - 1);
    EXPECT_EQ(segment->ReferenceCount(), 1) << "not due yet";
    step(1);
    EXPECT_EQ(segment->ReferenceCount(), 0) << "first pass: taken since the last one, kept";
    EXPECT_NE(segment->Buffer(), nullptr);
    step(4999);
    EXPECT_NE(segment->Buffer(), nullptr);
    step(1);
    EXPECT_EQ(segment->Buffer(), nullptr) << "second pass: idle for a whole period, released";
    EXPECT_FALSE(segment->IsRecovery());
}

TEST_F(BufferPoolTest, ASegmentTakenBetweenSweepsSurvives) {
    SegmentPtr segment = BufferPool::Take(9000);
    segment->Dispose();
    // Four periods are more than the two that retire an idle segment; the Take in each one marks
    // it as used before the next sweep.
    for (int period = 0; period < 4; ++period) {
        BufferPool::Sweep();
        SegmentPtr again = BufferPool::Take(9000);
        ASSERT_EQ(again, segment) << period;
        again->Dispose();
    }
    EXPECT_NE(segment->Buffer(), nullptr);
}

TEST_F(BufferPoolTest, Segment2IsSelectableAndOffByDefault) {
    EXPECT_EQ(BufferPool::Version(), SegmentVersion::Version1);
    SegmentPtr plain = BufferPool::Take(40000);
    EXPECT_EQ(dynamic_cast<Segment2*>(plain.get()), nullptr);
    EXPECT_EQ(plain->Version(), SegmentVersion::Version1);

    BufferPool::SetVersion(SegmentVersion::Version2);
    // The first segment is still on loan, so this Take has to make a new one, in the version now
    // selected.
    SegmentPtr packed = BufferPool::Take(40000);
    ASSERT_NE(dynamic_cast<Segment2*>(packed.get()), nullptr);
    packed->Write(5u);
    packed->Write(uint16_t{300});
    // A uint32_t and a uint16_t would fill 6 bytes unpacked, even without any header; here both
    // take 4.
    EXPECT_EQ(packed->Position(), 4);
    EXPECT_EQ((*packed->Buffer())[0], 0x11);
    EXPECT_EQ(Segment2::FromArray(NewByteArray(8))->Version(), SegmentVersion::Version2);
}

// Many threads take, fill, check and return segments of mixed classes while another sweeps; a segment
// lent to two holders at once, or a torn flag, shows as a wrong byte (and under TSan as a race).
TEST_F(BufferPoolTest, ThreadsShareThePoolSafely) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<bool> stop{false};
    std::atomic<int> corrupted{0};
    std::thread sweeper([&] {
        while (!stop.load()) {
            BufferPool::Sweep();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Sizes range from 200 to 70199 and so cover the classes from 256 to 98304. For t
                // = 1 and round = 1, 112648 % 70000 = 42648, which asks for 42848 bytes and gets
                // 65536.
                int32_t size = 200 + ((t * 7919 + round * 104729) % 70000);
                SegmentPtr segment = BufferPool::Take(size);
                // The cast wraps at 256; within one round the eight threads have different marks,
                // since t * 31 reaches only 217.
                auto mark = static_cast<uint8_t>(t * 31 + round);
                for (int i = 0; i < 64; ++i) segment->Write(mark);
                segment->Flush(true);
                for (int i = 0; i < 64; ++i) {
                    if (segment->ReadByte() != mark) corrupted.fetch_add(1);
                }
                // Rotates through the four ways a segment gets back to the pool, so that they run
                // against each other and against the sweep.
                switch (round % 4) {
                    case 0:
                        BufferPool::Push(segment);
                        break;
                    case 1:
                        segment->Dispose();
                        break;
                    case 2:
                        segment->ToArray(true);
                        break;
                    default:
                        break;  // dropped on loan: returns by itself
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // Set only after the workers are joined, so sweeping goes on for as long as segments are being
    // lent.
    stop.store(true);
    sweeper.join();
    EXPECT_EQ(corrupted.load(), 0);
}

// A second Dispose of a returned segment while the sweep retires it: the flags are read under the
// pool's lock (ThreadSanitizer reports the unguarded read), and the segment is not filed again.
TEST_F(BufferPoolTest, DisposeReadsTheFlagsUnderThePoolLock) {
    for (int round = 0; round < 50; ++round) {
        SegmentPtr segment = BufferPool::Take(1024);
        segment->Dispose();
        BufferPool::Sweep();  // taken since the last sweep: survives, its count goes to 0
        std::thread sweeper([] { BufferPool::Sweep(); });
        // Runs alongside the second sweep, and either may come first; both orders must end with
        // the segment retired. The 50 rounds give different interleavings a chance.
        segment->Dispose();
        sweeper.join();
        EXPECT_FALSE(segment->IsRecovery()) << "retired by the second sweep";
        EXPECT_TRUE(segment->IsDespose());
    }
}

}  // namespace
}  // namespace Net::System
