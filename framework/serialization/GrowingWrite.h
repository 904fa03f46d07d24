#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/SegmentFullException.h"

namespace Net::System {

// Runs a writer that starts at the front of a pool segment it owns, and when the writer runs past the
// segment's end, takes a segment large enough for what it needed (at least twice the size), returns the
// old one and runs the writer again from the start: a value never comes out cut at the pool's size.
// Past MaxBytes the error propagates, as does every other error of the writer; `segment` is then the
// last one taken and still the caller's to return.
class GrowingWrite {
public:
    // The pool's largest class.
    static constexpr int64_t MaxBytes = 1073741824;

    template <class Writer>
    static void Run(SegmentPtr& segment, Writer&& write) {
        for (;;) {
            try {
                write(*segment);
                return;
            } catch (const SegmentFullException& full) {
                const auto size = static_cast<int64_t>(segment->Buffer()->size());
                if (full.Needed() <= size || size >= MaxBytes) throw;  // another segment's, or too large
                const int64_t next = std::min(MaxBytes, std::max(size * 2, full.Needed()));
                BufferPool::Push(segment);
                segment = BufferPool::Take(static_cast<int32_t>(next));
            }
        }
    }
};

}  // namespace Net::System
