// Every read of the value encoding on the plain byte buffer.

#include "framework/serialization/Segment.h"
#include "fuzz/SegmentReads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::ReadSegment<Net::System::Segment>(data, size);
    return 0;
}
