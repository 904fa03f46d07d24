#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"

namespace Net::Serialize {

// The RPC frames of NetConvertBinary: the type-index frame (the frame head, then each parameter as its
// type index in the 16-bit count-prefixed form followed by its object encoding; a null parameter is
// DBNull's index 15 alone), which the binary serialize adapter uses, and the named-call frame (the
// method name, then index and object of each parameter that is not null), which nothing produces.
// Both peers must hold the same type table (NetConvertBinary's registration order).
//
// Uses only the fields and inline members of the message model. Static and stateless; any thread.
class NetConvertBinaryFrame {
public:
    NetConvertBinaryFrame() = delete;

    // The type-index frame of model. Any error (an unregistered parameter type, a value that does not
    // encode) is logged "序列化:函数:{func} 参数:[..]..方法出错 详细信息:{error}" and gives the empty array:
    // a cut frame would reach the peer as a call with missing or misread parameters.
    static System::ByteArray SerializeModel(const Share::RPCModel& model, bool recordType = false);
    // Reads a type-index frame from buffer[index, index + count), in place. An unknown index ends the
    // parameters without `error`; any failure is logged "解析[{name}]出错 详细信息:{error}" and gives the
    // name and number read so far, no parameters and `error` true.
    static Share::FuncData DeserializeModel(const System::ByteArray& buffer, int32_t index, int32_t count,
                                            bool recordType = false, bool ignore = false);

    // The named-call frame: func in the string form, then index and object (recordType and ignore
    // false) of each parameter that is not null. Errors are logged as in SerializeModel and give the
    // empty array.
    static System::ByteArray Serialize(const std::string& func, const std::vector<platform::Boxed>& pars);
    // Reads a named-call frame: the name, then index and object until the end or an unknown index;
    // `hash` stays 0. Errors as in DeserializeModel.
    static Share::FuncData Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                       bool recordType = false, bool ignore = false);
};

}  // namespace Net::Serialize
