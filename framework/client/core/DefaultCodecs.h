#pragma once

#include <cstdint>
#include <string_view>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/TypedFrame.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Share {

// The built-in call and operation codecs, the same on both peers: the RPC frame of NetConvert without
// flag bytes or record types, and the object encoding of NetConvertFast2 for operation batches.
struct DefaultCodecs {
    static System::ByteArray SerializeRpc(const RPCModel& model);
    static FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count);
    // The call frame SerializeRpc writes for the same call, byte for byte, written straight from typed
    // arguments at the stream's Position, without boxing them (Serialize::TypedFrame). Raises what the
    // stream raises, with Position back where it was.
    template <Serialize::TypedArgument... A>
    static void WriteRpc(System::Segment& stream, std::string_view func, uint16_t number, const A&... args) {
        Serialize::TypedFrame::WriteTypeName(stream, func, number, args...);
    }
    // Reads a call frame of exactly these argument types into head and args, without boxing. False when
    // the frame has another shape or does not decode: DeserializeRpc then reads it (and reports bad bytes).
    template <Serialize::TypedArgument... A>
    static bool ReadRpc(const System::ByteArray& buffer, int32_t index, int32_t count,
                        Serialize::CallHead& head, A&... args) {
        return Serialize::TypedFrame::ReadTypeName(buffer, index, count, head, args...);
    }
    static System::ByteArray SerializeOpt(const OperationList& list);
    // A range outside the buffer raises ArgumentOutOfRangeException; a null buffer NullReferenceException.
    static OperationList DeserializeOpt(const System::ByteArray& buffer, int32_t index, int32_t count);
};

}  // namespace Net::Share
