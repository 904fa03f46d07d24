#pragma once

#include <array>
#include <cstdint>

#include "framework/serialization/Segment.h"

namespace Net::System {

// The process-wide pool of segments in 37 size classes (256 bytes to 1 GiB), so that the send and
// receive paths and every serializer work without a new buffer per message. Any thread may take and
// return segments; Take, Push and Sweep each hold the pool's one lock for their whole run, and a
// segment's loan state changes only under it.
//
// The holder of a taken segment returns it with Push (or Segment::Dispose, or Segment::ToArray(true))
// and must not touch it afterwards. A segment whose last handle goes away while still on loan returns
// by itself (after the leak line when Log is set). Buffers are reused most recently returned first and
// are not cleared between uses. Sweep, every 5 s, lets go of the arrays of segments that nobody took
// since the previous sweep.
class BufferPool {
public:
    BufferPool() = delete;

    static constexpr int32_t ClassCount = 37;
    // The size classes in bytes: powers of two to 32 KiB, then from 64 KiB each power of two followed by
    // one and a half times it.
    static constexpr std::array<int32_t, ClassCount> TABLE = {
        256,       512,       1024,      2048,      4096,      8192,      16384,     32768,
        65536,     98304,     131072,    196608,    262144,    393216,    524288,    786432,
        1048576,   1572864,   2097152,   3145728,   4194304,   6291456,   8388608,   12582912,
        16777216,  25165824,  33554432,  50331648,  67108864,  100663296, 134217728, 201326592,
        268435456, 402653184, 536870912, 805306368, 1073741824};

    // Name and period of the sweep's timer event.
    static constexpr const char* SweepEventName = "BufferPool";
    static constexpr int32_t SweepIntervalMs = 5000;

    // The size Take() asks for: 65536.
    static int32_t Size();
    static void SetSize(int32_t size);
    // When set, a pool segment released without being returned logs the leak line. Off by default.
    static bool Log();
    static void SetLog(bool log);
    // Which class new pool segments are: Version1 (Segment, the default) or Version2 (Segment2).
    // Segments already filed keep their class.
    static SegmentVersion Version();
    static void SetVersion(SegmentVersion version);

    static SegmentPtr Take();
    // A segment on loan whose array holds at least `size` bytes (256 for 256 or less, 0 and negatives
    // included), Offset, Count and Position at 0. Above 1 GiB: a segment over exactly `size` bytes that
    // is never filed.
    static SegmentPtr Take(int32_t size);
    // Files a segment on loan under its class; a second return, a plain or a retired segment is ignored.
    // A null handle raises NullReferenceException.
    static void Push(const SegmentPtr& segment);
    static void Push(Segment& segment);

    // One pass of the idle-buffer sweep: a filed segment not taken since the previous pass loses its
    // array and is retired (a later Take drops it); every filed segment's take count restarts at 0.
    // Never raises; returns true, so the timer runs it again. The first use of the pool registers it as
    // the asynchronous timer event SweepEventName every SweepIntervalMs (on a worker-pool thread).
    static bool Sweep();
    // Id of that timer event.
    static int32_t SweepEventId();

    // Index in TABLE of the first class of at least `size` bytes; -1 above the largest.
    static int32_t ClassIndex(int64_t size);

private:
    friend class Segment;
    friend class Segment2;

    // A handle over a segment built by the pool or by a conversion: when the last handle goes while the
    // segment is on loan, the segment returns to the pool instead of being freed.
    static SegmentPtr Adopt(Segment* segment);
    // The release of such a handle.
    static void Release(Segment* segment);
    // The array of a pool-owned segment being destroyed on loan goes back to the pool in a new segment.
    static void Reclaim(Segment& segment);
    static Segment* NewSegment(SegmentVersion version, ByteArray buffer);
    // Push under the lock; `handle` is the segment's own handle when it has one.
    static void File(Segment& segment, SegmentPtr handle);
};

}  // namespace Net::System
