// The RPC frame readers: the type-name frame (NetConvert), the type-index frame and named-call frame
// (NetConvertBinary), the type-code frame (NetConvertFast) and the binder frame (NetConvertFast2).
// Each reader reports bad bytes in its result and raises nothing. Control byte: bit 0: payload inside a
// receive-sized array; bits 1-3: reader; bit 4: recordType; bit 5: ignore.

#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

using namespace Net::Serialize;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const bool recordType = (mode & 16) != 0;
    const bool ignore = (mode & 32) != 0;
    Fuzz::Run({}, [&] {
        const Fuzz::Payload payload(input, (mode & 1) != 0);
        const Net::System::ByteArray& array = payload.Array();
        const int32_t count = payload.Count();
        switch ((mode >> 1) % 5) {
            case 0:
                NetConvert::Deserialize(array, 0, count, recordType);
                break;
            case 1:
                NetConvertBinary::DeserializeModel(array, 0, count, recordType, ignore);
                break;
            case 2:
                NetConvertBinary::Deserialize(array, 0, count, recordType, ignore);
                break;
            case 3:
                NetConvertFast::Deserialize(array, 0, count, recordType);
                break;
            default: {
                Net::System::Segment segment(array, 0, count, false);
                NetConvertFast2::DeserializeModel(segment, false);
                break;
            }
        }
    });
    return 0;
}
