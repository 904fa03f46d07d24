/*
 * Builds what the typed frame templates keep per argument type, a type's name with its encoded
 * bytes and its binder index, and checks buffer ranges before a segment is laid over them.
 */
#include "framework/serialization/TypedFrame.h"

#include "framework/serialization/NetConvertFast2.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

TypedFrame::NameTag TypedFrame::MakeNameTag(const platform::TypeInfo* type) {
    // A 20-byte name needs 23 bytes: marker, two length bytes, text.
    NameTag tag{type->FullName(), {}};
    // The plain string form, written by the segment itself so the bytes cannot drift from it.
    System::Segment segment(System::NewByteArray(tag.name.size() + 3), false);
    segment.Write(std::string_view(tag.name));
    const auto& bytes = *segment.Buffer();
    tag.wire.assign(bytes.begin(), bytes.begin() + segment.Position());
    return tag;
}

uint16_t TypedFrame::BinderIndex(const platform::TypeInfo* type) {
    return NetConvertFast2::TypeToIndex(type);
}

bool TypedFrame::InsideBuffer(const System::ByteArray& buffer, int32_t index, int32_t count) {
    // Widened to 64 bits so index + count cannot overflow.
    return buffer && index >= 0 && count >= 0 &&
           static_cast<int64_t>(index) + count <= static_cast<int64_t>(buffer->size());
}

}  // namespace Net::Serialize
