#include "framework/serialization/binding/BaseBind.h"

#include "platform/runtime/Exceptions.h"

namespace Binding {

using Net::System::detail::ReserveAhead;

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
    // Every enumeration number takes a byte at least.
    stream.CheckCount(count, 1);
    // The numbers are read before the array is made, so its size is proven by the bytes.
    std::vector<platform::Boxed> items;
    ReserveAhead(items, count);
    for (int32_t i = 0; i < count; ++i) items.push_back(stream.ReadValue(element));
    const platform::ListOps* ops = arrayType->AsList();
    platform::Boxed array = ops->create(items.size());
    for (size_t i = 0; i < items.size(); ++i) ops->set(array, i, items[i]);
    return array;
}

}  // namespace Binding
