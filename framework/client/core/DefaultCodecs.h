#pragma once

#include <cstdint>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Share {

// The built-in call and operation codecs, the same on both peers: the RPC frame of NetConvert without
// flag bytes or record types, and the object encoding of NetConvertFast2 for operation batches.
struct DefaultCodecs {
    static System::ByteArray SerializeRpc(const RPCModel& model);
    static FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count);
    static System::ByteArray SerializeOpt(const OperationList& list);
    // A range outside the buffer raises ArgumentOutOfRangeException; a null buffer NullReferenceException.
    static OperationList DeserializeOpt(const System::ByteArray& buffer, int32_t index, int32_t count);
};

}  // namespace Net::Share
