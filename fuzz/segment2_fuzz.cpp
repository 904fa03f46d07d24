// Every read of the value encoding on the packed-count byte buffer.

#include "framework/serialization/Segment2.h"
#include "fuzz/SegmentReads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::ReadSegment<Net::System::Segment2>(data, size);
    return 0;
}
