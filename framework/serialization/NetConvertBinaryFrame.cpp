// The RPC frames of NetConvertBinary: the type-index frame and the named-call frame.

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/RpcFrame.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

using platform::Boxed;
using platform::TypeInfo;

namespace {

// Packs a remote call into a byte array and unpacks it into FuncData, in two layouts that differ
// in how the call is identified and how null parameters are treated. Both writers fill a loaned
// segment with a type index and an object per parameter and turn exceptions into a logged empty
// array. Both readers check the range, read their own kind of head and share ReadParameters; on
// failure they log and set `error`. A frame must be read by the counterpart of its writer, since
// neither reader tests for the other layout.
void LogWriteError(const std::string& func, const std::vector<Boxed>& pars, const std::exception& error) {
    Event::NDebug::LogError("序列化:函数:" + func + " 参数:" + RpcFrame::ParameterText(pars) +
                            "方法出错 详细信息:" + platform::FullTextOf(error));
}

void LogReadError(const std::string& name, const std::exception& error) {
    Event::NDebug::LogError("解析[" + name + "]出错 详细信息:" + platform::FullTextOf(error));
}

// Index and object of each parameter up to the end of the record or the first unknown index.
void ReadParameters(System::Segment& segment, Share::FuncData& result, bool recordType, bool ignore) {
    // The end is taken from the segment and compared with the cursor before the parameters,
    // because the head or name has already been consumed by then.
    const int32_t end = RpcFrame::End(segment);
    RpcFrame::CheckInside(segment, end);
    // An unknown index ends the parameters without marking the frame as broken.
    RpcFrame::ReadParameters(
        segment, end, result.pars, [](System::Segment& s) { return s.ReadUInt16(); },
        [](uint16_t typeIndex) { return NetConvertBinary::IndexToType(typeIndex); },
        [recordType, ignore](System::Segment& s, const TypeInfo* type) {
            return NetConvertBinary::ReadObject(s, type, recordType, ignore);
        });
}

}  // namespace

System::ByteArray NetConvertBinary::SerializeModel(const Share::RPCModel& model, bool recordType) {
    RpcFrame::Loan loan;
    try {
        loan.Write([&](System::Segment& segment) {
            RpcFrame::WriteHead(segment, model.func, model.methodHash);
            for (const Boxed& par : model.pars) {
                if (NetConvert::IsNullParameter(par)) {
                    // A null parameter still takes a slot, as a bare type index without an object,
                    // so the parameters after it keep their positions.
                    segment.Write(NetConvertBinary::TypeToIndex(platform::RequireTypeOf<platform::DBNull>()));
                    continue;
                }
                segment.Write(NetConvertBinary::TypeToIndex(par.Type()));
                // ignore is false, so a nested member of an unregistered type throws and the whole
                // frame is given up.
                NetConvertBinary::WriteObject(segment, par.Type(), par, recordType, false);
            }
        });
    } catch (const std::exception& error) {
        LogWriteError(model.func, model.pars, error);
        return System::NewByteArray(0);
    }
    return RpcFrame::Written(*loan);
}

Share::FuncData NetConvertBinary::DeserializeModel(const System::ByteArray& buffer, int32_t index,
                                                   int32_t count, bool recordType, bool ignore) {
    Share::FuncData result;
    try {
        // The range is checked before the segment is built on the caller's buffer.
        RpcFrame::CheckRange(buffer, index, count);
        System::Segment segment(buffer, index, count, false);
        RpcFrame::ReadHead(segment, result);
        ReadParameters(segment, result, recordType, ignore);
    } catch (const std::exception& error) {
        // result.name holds whatever was read before the failure, so it may still be empty in the
        // log line.
        LogReadError(result.name, error);
        // Parameters decoded before the failure are dropped, so the caller doesn't see a shortened
        // argument list.
        result.pars.clear();
        result.error = true;
    }
    return result;
}

System::ByteArray NetConvertBinary::Serialize(const std::string& func, const std::vector<Boxed>& pars) {
    RpcFrame::Loan loan;
    try {
        loan.Write([&](System::Segment& segment) {
            segment.Write(func);
            for (const Boxed& par : pars) {
                // Null parameters are skipped without a placeholder, so later ones move up: a call
                // with 7, null, 9 carries two parameters, 7 and 9. SerializeModel keeps the slot
                // instead.
                if (NetConvert::IsNullParameter(par)) continue;
                segment.Write(NetConvertBinary::TypeToIndex(par.Type()));
                NetConvertBinary::WriteObject(segment, par.Type(), par, false, false);
            }
        });
    } catch (const std::exception& error) {
        LogWriteError(func, pars, error);
        return System::NewByteArray(0);
    }
    return RpcFrame::Written(*loan);
}

Share::FuncData NetConvertBinary::Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                              bool recordType, bool ignore) {
    Share::FuncData result;
    try {
        RpcFrame::CheckRange(buffer, index, count);
        System::Segment segment(buffer, index, count, false);
        // The name is the whole head of this layout; the parameters start right behind it.
        result.name = segment.ReadString();
        ReadParameters(segment, result, recordType, ignore);
    } catch (const std::exception& error) {
        LogReadError(result.name, error);
        result.pars.clear();
        result.error = true;
    }
    return result;
}

}  // namespace Net::Serialize
