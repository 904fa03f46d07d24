/*
 * Turns a call into a byte frame and back, with each parameter's type name travelling beside its
 * value so that the reader can pick the decoder. Writing fills one loaned segment in order: flag,
 * head, then a name and a value per parameter. Reading is driven by RpcFrame::ReadFrame, which is
 * given callbacks to read a name, resolve it and decode the value.
 */
#include "framework/serialization/NetConvert.h"

#include "framework/base/helpers/AssemblyHelper.h"
#include "framework/base/helpers/TypeLookup.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/RpcFrame.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

using platform::Boxed;
using platform::TypeInfo;

// The null test comes first, so the type is asked only of a box that holds something.
bool NetConvert::IsNullParameter(const Boxed& par) {
    return par.IsNull() || par.Type() == platform::TypeOf<platform::DBNull>();
}

System::ByteArray NetConvert::Serialize(const Share::RPCModel& model, const System::ByteArray& flag,
                                        bool recordType) {
    RpcFrame::Loan loan;
    System::Segment& segment = *loan;
    // The flag carries no length of its own, so a reader has to start at an index behind it: 4 for
    // a four-byte flag.
    if (flag && !flag->empty()) segment.Write(flag->data(), static_cast<int32_t>(flag->size()));
    RpcFrame::WriteHead(segment, model.func, model.methodHash);
    for (const Boxed& par : model.pars) {
        if (IsNullParameter(par)) {
            segment.Write(DBNullName);
            continue;
        }
        segment.Write(par.Type()->FullName());
        try {
            NetConvertBinary::WriteObject(segment, par.Type(), par, recordType, true);
        } catch (const std::exception& error) {
            Event::NDebug::LogError("序列化:" + par.ToString() +
                                    "出错 详细信息:" + platform::FullTextOf(error));
            // The flag, the head and the parameters already written are given up too.
            return System::NewByteArray(0);
        }
    }
    return RpcFrame::Written(segment);
}

const TypeInfo* NetConvert::ResolvePeerType(std::string_view typeName) {
    try {
        return Helper::AssemblyHelper::GetType(typeName);
    } catch (const std::exception& error) {
        // A generic instance nobody registered: the peer may not make the registry build one.
        Event::NDebug::LogError(Helper::TypeLookup::NotFoundMessage(typeName) + " " +
                                Helper::EscapeForLog(platform::FullTextOf(error)));
        return nullptr;
    }
}

Share::FuncData NetConvert::Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                        bool recordType) {
    // Each name is looked up in place in the frame's bytes; `replaced` holds one only when it is not
    // well-formed UTF-8.
    std::string replaced;
    // A returned name may point into `replaced`, so it holds only until the next name is read.
    return RpcFrame::ReadFrame(
        buffer, index, count, [&replaced](System::Segment& s) { return s.ReadStringView(replaced); },
        [](std::string_view typeName) { return ResolvePeerType(typeName); },
        [recordType](System::Segment& s, const TypeInfo* type) {
            // Keep recordType and the final true in step with the WriteObject call in Serialize.
            return NetConvertBinary::DeserializeObject(s, type, false, recordType, true);
        });
}

Share::FuncData NetConvert::Deserialize(const System::ByteArray& buffer, bool recordType) {
    // A null buffer becomes the range 0, 0 rather than being dereferenced here.
    return Deserialize(buffer, 0, buffer ? static_cast<int32_t>(buffer->size()) : 0, recordType);
}

}  // namespace Net::Serialize
