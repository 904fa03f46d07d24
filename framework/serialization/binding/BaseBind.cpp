#include "framework/serialization/binding/BaseBind.h"

#include <fmt/format.h>

#include "platform/runtime/Exceptions.h"

namespace Binding {

void BaseArrayBindOf::WriteValue(const platform::Boxed& value, Net::System::Segment& stream) {
    const platform::TypeInfo* element = arrayType->ElementType();
    if (value.IsNull() || element == nullptr || !element->IsEnum() || value.Type() != arrayType) {
        stream.WriteArray(value);  // the kinds, and the cannot-serialize error for anything else
        return;
    }
    const platform::ListOps* ops = arrayType->AsList();
    size_t count = ops->count(value);
    stream.Write(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) stream.WriteValue(ops->get(value, i));
}

platform::Boxed BaseArrayBindOf::ReadValue(Net::System::Segment& stream) {
    const platform::TypeInfo* element = arrayType->ElementType();
    if (element == nullptr || !element->IsEnum()) return stream.ReadArray(element);
    int32_t count = stream.ReadInt32();
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    // Every element takes a byte at least: a larger count is damaged data, refused before allocating.
    const auto& buffer = stream.Buffer();
    int64_t left = buffer ? static_cast<int64_t>(buffer->size()) - stream.Position() : 0;
    if (count > left) {
        throw platform::IndexOutOfRangeException(
            fmt::format("The element count {0} exceeds the {1} bytes left.", count, left < 0 ? 0 : left));
    }
    const platform::ListOps* ops = arrayType->AsList();
    platform::Boxed array = ops->create(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) ops->set(array, static_cast<size_t>(i), stream.ReadValue(element));
    return array;
}

}  // namespace Binding
