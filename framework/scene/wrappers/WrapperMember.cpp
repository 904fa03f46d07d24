/*
 * Serializes a boxed property value through its binder, with a pooled segment as scratch space.
 */
#include "framework/scene/wrappers/WrapperMember.h"

#include <exception>

#include <fmt/format.h>

#include "framework/serialization/BufferPool.h"
#include "platform/engine/Console.h"

namespace BuildComponent {

std::vector<uint8_t> PropertyEntry::EncodeWith(Net::Serialize::ISerialize<>& bind,
                                               const platform::Boxed& value) {
    Net::System::SegmentPtr segment = Net::System::BufferPool::Take();
    try {
        bind.WriteValue(value, *segment);
    } catch (const std::exception& error) {
        platform::Console::LogError(
            fmt::format("序列化:{0}出错 详细信息:{1}", value.ToString(), error.what()));
        // Rewinding discards whatever the binder wrote before it threw: Count then becomes 0 and
        // the caller gets an empty payload, not a truncated one.
        segment->SetPosition(0);
    }
    segment->SetCount(segment->Position());
    return segment->ToArray(true, true);
}

}  // namespace BuildComponent
