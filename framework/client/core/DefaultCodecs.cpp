#include "framework/client/core/DefaultCodecs.h"

#include <vector>

#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

System::ByteArray DefaultCodecs::SerializeRpc(const RPCModel& model) {
    return Serialize::NetConvert::Serialize(model, nullptr, false);
}

FuncData DefaultCodecs::DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) {
    return Serialize::NetConvert::Deserialize(buffer, index, count, false);
}

System::ByteArray DefaultCodecs::SerializeOpt(const OperationList& list) {
    auto segment = Serialize::NetConvertFast2::SerializeObject(list);
    return System::NewByteArray(segment->ToArray(true));
}

OperationList DefaultCodecs::DeserializeOpt(const System::ByteArray& buffer, int32_t index, int32_t count) {
    // The segment checks reads against its array only, and a received batch sits inside the whole
    // packet: a private copy of the record keeps a short batch from reading the records behind it.
    if (!buffer) throw platform::NullReferenceException();
    if (index < 0 || count < 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > buffer->size())
        throw platform::ArgumentOutOfRangeException("count");
    const auto first = buffer->begin() + index;
    System::Segment segment(System::NewByteArray(std::vector<uint8_t>(first, first + count)), false);
    return Serialize::NetConvertFast2::DeserializeObject<OperationList>(segment, false);
}

}  // namespace Net::Share
