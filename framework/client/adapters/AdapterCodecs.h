#pragma once

#include <cstdint>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Adapter {

// The call and operation-list codecs the serialize adapters are made of, one per serializer form. Each
// is what its serializer writes and reads, byte for byte; errors are the serializer's (logged and an
// empty result, or raised, as each one documents). Stateless; any thread.

// Calls in the type-index frame of NetConvertBinary.
struct BinaryCallCodec {
    static System::ByteArray Encode(const Share::RPCModel& model);
    static Share::FuncData Decode(const System::ByteArray& buffer, int32_t index, int32_t count);
};

// Calls in the type-code frame of NetConvertFast.
struct FastCallCodec {
    static System::ByteArray Encode(const Share::RPCModel& model);
    static Share::FuncData Decode(const System::ByteArray& buffer, int32_t index, int32_t count);
};

// Calls in the binder frame of NetConvertFast2.
struct BinderCallCodec {
    static System::ByteArray Encode(const Share::RPCModel& model);
    static Share::FuncData Decode(const System::ByteArray& buffer, int32_t index, int32_t count);
};

// Operation lists in the object encoding of NetConvertBinary.
struct BinaryOptCodec {
    static System::ByteArray Encode(const Share::OperationList& list);
    static Share::OperationList Decode(const System::ByteArray& buffer, int32_t index, int32_t count);
};

// Operation lists as the bare binder record of NetConvertFast2.
struct BinderOptCodec {
    static System::ByteArray Encode(const Share::OperationList& list);
    static Share::OperationList Decode(const System::ByteArray& buffer, int32_t index, int32_t count);
};

}  // namespace Net::Adapter
