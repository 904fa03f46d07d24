#pragma once

#include <cstdint>

#include "platform/runtime/Exceptions.h"

namespace Net::System {

// The IndexOutOfRangeException of a write that runs past the end of a segment's array, with the end
// it needed: a writer that owns its segment may take a larger one and write again. Raised by every
// checked access of a Segment that lies past the array's end.
class SegmentFullException : public platform::IndexOutOfRangeException {
public:
    explicit SegmentFullException(int64_t needed)
        : IndexOutOfRangeException("Index was outside the bounds of the array."), needed_(needed) {}

    // The array length the refused access needed.
    int64_t Needed() const { return needed_; }

private:
    int64_t needed_;
};

}  // namespace Net::System
