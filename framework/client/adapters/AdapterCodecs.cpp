/*
 * Turns calls and operation lists into byte arrays and received byte ranges back into them by
 * forwarding to one of three serializers. The binary and fast decoders hand on the buffer with its
 * index and count, while the binder decoders first cut that range out into a segment of its own.
 * Encoders whose serializer yields something other than a byte array wrap the result in one.
 * Nothing is kept between calls.
 */
#include "framework/client/adapters/AdapterCodecs.h"

#include <vector>

#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Adapter {

namespace {

// A segment over a private copy of buffer[index, index + count). A segment bounds its reads by its
// array only, and a received record sits inside the whole packet: the copy keeps a short record from
// reading the records behind it.
System::Segment RangeOf(const System::ByteArray& buffer, int32_t index, int32_t count) {
    if (!buffer) throw platform::ArgumentNullException("buffer");
    // Negative values are refused before the casts, which would turn them into huge sizes, and the
    // sum is taken in size_t so that two large int32_t values cannot overflow. With a 10-byte
    // buffer and index 4, count 6 passes and 7 throws; index 10 with count 0 passes as an empty
    // range.
    if (index < 0 || count < 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > buffer->size())
        throw platform::ArgumentOutOfRangeException("count");
    const auto first = buffer->begin() + index;
    return System::Segment(System::NewByteArray(std::vector<uint8_t>(first, first + count)), false);
}

// A null segment becomes an array without bytes instead of being dereferenced.
System::ByteArray BytesOf(const System::SegmentPtr& segment) {
    return System::NewByteArray(segment ? segment->ToArray(true, false) : std::vector<uint8_t>{});
}

}  // namespace

System::ByteArray BinaryCallCodec::Encode(const Share::RPCModel& model) {
    return Serialize::NetConvertBinary::SerializeModel(model, false);
}

Share::FuncData BinaryCallCodec::Decode(const System::ByteArray& buffer, int32_t index, int32_t count) {
    return Serialize::NetConvertBinary::DeserializeModel(buffer, index, count, false, false);
}

System::ByteArray FastCallCodec::Encode(const Share::RPCModel& model) {
    return Serialize::NetConvertFast::Serialize(model, false);
}

Share::FuncData FastCallCodec::Decode(const System::ByteArray& buffer, int32_t index, int32_t count) {
    return Serialize::NetConvertFast::Deserialize(buffer, index, count, false);
}

System::ByteArray BinderCallCodec::Encode(const Share::RPCModel& model) {
    return System::NewByteArray(Serialize::NetConvertFast2::SerializeModel(model));
}

Share::FuncData BinderCallCodec::Decode(const System::ByteArray& buffer, int32_t index, int32_t count) {
    // The range is checked here, so a null buffer or a bad index or count throws before the
    // serializer runs.
    System::Segment segment = RangeOf(buffer, index, count);
    return Serialize::NetConvertFast2::DeserializeModel(segment, true);
}

System::ByteArray BinaryOptCodec::Encode(const Share::OperationList& list) {
    // The list goes in boxed, whereas Decode names its type as the template argument; the two must
    // stay the same type.
    return BytesOf(Serialize::NetConvertBinary::SerializeObject(platform::Boxed::From(list), false, false));
}

Share::OperationList BinaryOptCodec::Decode(const System::ByteArray& buffer, int32_t index, int32_t count) {
    return Serialize::NetConvertBinary::DeserializeObject<Share::OperationList>(buffer, index, count, false,
                                                                                false);
}

System::ByteArray BinderOptCodec::Encode(const Share::OperationList& list) {
    return BytesOf(Serialize::NetConvertFast2::SerializeObject<Share::OperationList>(list));
}

Share::OperationList BinderOptCodec::Decode(const System::ByteArray& buffer, int32_t index, int32_t count) {
    System::Segment segment = RangeOf(buffer, index, count);
    return Serialize::NetConvertFast2::DeserializeObject<Share::OperationList>(segment, true);
}

}  // namespace Net::Adapter
