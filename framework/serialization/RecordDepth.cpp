/*
 * Each thread counts its own open records. With 64 already open, one more Scope still passes at
 * depth 64, and the next throws.
 */
#include "framework/serialization/RecordDepth.h"

#include <fmt/format.h>

#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

void RecordDepth::Check(int32_t depth) {
    if (depth > MaxDepth) {
        throw platform::InvalidDataException(
            fmt::format("Nested values deeper than {0} levels are not serialized.", MaxDepth));
    }
}

int32_t& RecordDepth::Current() {
    thread_local int32_t open = 0;
    return open;
}

RecordDepth::Scope::Scope() {
    // This runs before the increment because a constructor that throws gets no destructor call to
    // lower the count again.
    Check(Current());
    ++Current();
}

}  // namespace Net::Serialize
