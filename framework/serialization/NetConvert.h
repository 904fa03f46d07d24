#pragma once

#include <cstdint>
#include <string_view>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/NetConvertBase.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Serialize {

// The default RPC frame of client and server: the frame head (RpcFrame), then each parameter as the
// printed full name of its run-time type in the string form followed by its object encoding
// (NetConvertBinary, ignore true); a null parameter is the name "System.DBNull" alone. The receiver
// resolves each name through AssemblyHelper::GetType, so only registered types are ever read.
//
// Uses only the fields and inline members of the message model, so the serialization library needs no
// link to the client library. Static and stateless; any thread.
class NetConvert : public NetConvertBase {
public:
    // The name a null parameter travels under.
    static constexpr std::string_view DBNullName = "System.DBNull";

    // The type-name frame of model, behind the raw bytes of `flag` (null: none). A parameter whose
    // encoding fails is logged ("序列化:{value}出错 详细信息:{error}") and the result is the empty array:
    // a frame with a broken parameter would make the peer misread every later one. Any other error
    // (a name longer than the string form holds, a frame larger than the pool segment) reaches the
    // caller.
    static System::ByteArray Serialize(const Share::RPCModel& model, const System::ByteArray& flag = nullptr,
                                       bool recordType = false);
    // Reads a type-name frame from buffer[index, index + count), in place; the buffer stays the
    // caller's. An unresolvable type name sets `error` and keeps the parameters read before it; any
    // other failure (a range outside the buffer, a value that does not decode, a parameter running past
    // the frame's end) is logged "反序列化:{error}" and gives the name and number read so far, no
    // parameters and `error` true.
    static Share::FuncData Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                       bool recordType = false);
    // The same over the whole array.
    static Share::FuncData Deserialize(const System::ByteArray& buffer, bool recordType = false);

    // The registered type a peer's type name denotes, or null after the lookup's error line. A generic
    // name whose pieces resolve but whose instance is not registered is refused the same way.
    static const platform::TypeInfo* ResolvePeerType(std::string_view typeName);
    // True for a null box and for a boxed DBNull value: both travel as the null parameter.
    static bool IsNullParameter(const platform::Boxed& par);
};

}  // namespace Net::Serialize
