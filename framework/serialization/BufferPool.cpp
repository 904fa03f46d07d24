#include "framework/serialization/BufferPool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "framework/base/collections/GStack.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/serialization/Segment2.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

namespace {

constexpr const char* kLeakText = "片段内存泄漏!请检查代码正确Push内存池!";

// The pool's lock and its per-class stacks of returned and retired segments, most recent on top.
struct PoolState {
    std::recursive_mutex syncRoot;  // a handle released inside the lock may come back to it
    std::array<GStack<SegmentPtr>, BufferPool::ClassCount> stacks;
    int32_t sweepEventId = 0;
};

PoolState& State() {
    // Never destroyed: segments may come back while static objects are torn down at exit. The sweep is
    // registered with the shared timer when the pool is first used and runs for the life of the process.
    static PoolState* state = [] {
        auto* created = new PoolState;
        created->sweepEventId = Net::Event::ThreadManager::Invoke(
            BufferPool::SweepEventName, BufferPool::SweepIntervalMs, [] { return BufferPool::Sweep(); },
            true);
        return created;
    }();
    return *state;
}

std::atomic<int32_t> g_size{65536};
std::atomic<bool> g_log{false};
std::atomic<SegmentVersion> g_version{SegmentVersion::Version1};

int32_t ClassOfLength(int32_t length) {
    const auto& table = BufferPool::TABLE;
    auto it = std::lower_bound(table.begin(), table.end(), length);
    return it != table.end() && *it == length ? static_cast<int32_t>(it - table.begin()) : -1;
}

}  // namespace

int32_t BufferPool::Size() {
    return g_size.load(std::memory_order_relaxed);
}
void BufferPool::SetSize(int32_t size) {
    g_size.store(size, std::memory_order_relaxed);
}
bool BufferPool::Log() {
    return g_log.load(std::memory_order_relaxed);
}
void BufferPool::SetLog(bool log) {
    g_log.store(log, std::memory_order_relaxed);
}
SegmentVersion BufferPool::Version() {
    return g_version.load(std::memory_order_relaxed);
}
void BufferPool::SetVersion(SegmentVersion version) {
    g_version.store(version, std::memory_order_relaxed);
}

int32_t BufferPool::SweepEventId() {
    return State().sweepEventId;
}

int32_t BufferPool::ClassIndex(int64_t size) {
    auto it =
        std::lower_bound(TABLE.begin(), TABLE.end(), size, [](int32_t cls, int64_t s) { return cls < s; });
    return it == TABLE.end() ? -1 : static_cast<int32_t>(it - TABLE.begin());
}

Segment* BufferPool::NewSegment(SegmentVersion version, ByteArray buffer) {
    int32_t length = static_cast<int32_t>(buffer->size());
    if (version == SegmentVersion::Version2) return new Segment2(std::move(buffer), 0, length, true);
    return new Segment(std::move(buffer), 0, length, true);
}

SegmentPtr BufferPool::Adopt(Segment* segment) {
    return SegmentPtr(segment, [](Segment* released) { BufferPool::Release(released); });
}

void BufferPool::Release(Segment* segment) {
    // Nobody else holds the segment now, so its flags can be read without the lock.
    if (segment->isRecovery_ && !segment->isDespose_) {
        if (Log()) Net::Event::NDebug::LogError(kLeakText);
        Push(Adopt(segment));  // the same segment, now held by the pool (or freed when filed nowhere)
        return;
    }
    delete segment;
}

void BufferPool::Reclaim(Segment& segment) {
    if (Log()) Net::Event::NDebug::LogError(kLeakText);
    Push(Adopt(NewSegment(segment.version_, segment.buffer_)));
}

SegmentPtr BufferPool::Take() {
    return Take(Size());
}

SegmentPtr BufferPool::Take(int32_t size) {
    int32_t index = ClassIndex(size);
    SegmentPtr segment;
    std::vector<SegmentPtr> retired;  // dropped after the lock is released
    if (index >= 0) {
        PoolState& state = State();
        std::lock_guard lock(state.syncRoot);
        auto& stack = state.stacks[static_cast<size_t>(index)];
        while (stack.Count() > 0) {
            SegmentPtr top = stack.Pop();
            if (top->isRecovery_ && top->isDespose_) {
                segment = std::move(top);
                break;
            }
            retired.push_back(std::move(top));
        }
        if (segment) {
            segment->isDespose_ = false;
            ++segment->referenceCount_;
            segment->Init();
            return segment;
        }
    }
    // A new array, allocated outside the lock; not yet visible to any other thread.
    int32_t length = index >= 0 ? TABLE[static_cast<size_t>(index)] : size;
    segment = Adopt(NewSegment(Version(), NewByteArray(static_cast<size_t>(length))));
    segment->isDespose_ = false;
    ++segment->referenceCount_;
    segment->Init();
    return segment;
}

void BufferPool::Push(const SegmentPtr& segment) {
    if (!segment)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    File(*segment, segment);
}

void BufferPool::Push(Segment& segment) {
    File(segment, segment.weak_from_this().lock());
}

void BufferPool::File(Segment& segment, SegmentPtr handle) {
    PoolState& state = State();
    std::lock_guard lock(state.syncRoot);
    if (!segment.isRecovery_ || segment.isDespose_) return;
    segment.isDespose_ = true;
    int32_t index = ClassOfLength(segment.length_);
    if (index < 0) return;
    if (!handle) {
        // A segment held by no handle (built on the stack by a caller): its array goes on in a new one.
        handle = Adopt(NewSegment(segment.version_, segment.buffer_));
        handle->isDespose_ = true;
    }
    state.stacks[static_cast<size_t>(index)].Push(std::move(handle));
}

bool BufferPool::Sweep() {
    try {
        PoolState& state = State();
        std::lock_guard lock(state.syncRoot);
        for (auto& stack : state.stacks) {
            for (auto walk = stack.GetEnumerator(); walk.MoveNext();) {
                Segment& segment = *walk.Current();
                if (segment.referenceCount_ == 0) {
                    segment.Attach(nullptr);
                    segment.isRecovery_ = false;
                    segment.isDespose_ = true;
                }
                segment.referenceCount_ = 0;
            }
        }
    } catch (...) {
        // The sweep never fails outwards; it runs again at its next period.
    }
    return true;
}

}  // namespace Net::System
