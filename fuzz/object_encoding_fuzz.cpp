// The object decoders: the type-index encoding of NetConvertBinary (by a given type and with the type
// index read from the stream) and the binder encoding of NetConvertFast2, for every registered type.
// Control bytes: mode (bit 0: payload inside a receive-sized array; bits 1-2: decoder; bit 3:
// recordType; bit 4: ignore), then the 16-bit type index.

#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

using namespace Net::Serialize;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const uint16_t index = input.U16();
    const bool recordType = (mode & 8) != 0;
    const bool ignore = (mode & 16) != 0;
    // Both decoders let every failure of a value propagate to the frame or batch reader above them.
    Fuzz::Run(Fuzz::AnySystemError{}, [&] {
        const Fuzz::Payload payload(input, (mode & 1) != 0);
        const Net::System::ByteArray& array = payload.Array();
        const int32_t count = payload.Count();
        Net::System::Segment segment(array, 0, count, false);
        switch ((mode >> 1) & 3) {
            case 0: {
                const platform::TypeInfo* type = NetConvertBinary::IndexToType(
                    static_cast<uint16_t>(index % NetConvertBinary::TypeCount()));
                if (type != nullptr)
                    NetConvertBinary::DeserializeObject(segment, type, false, recordType, ignore);
                break;
            }
            case 1:
                while (segment.Position() < count &&
                       !NetConvertBinary::Deserialize(segment, false, recordType, ignore).IsNull()) {
                }
                break;
            default: {
                const platform::TypeInfo* type =
                    NetConvertFast2::IndexToType(static_cast<uint16_t>(index % NetConvertFast2::Count()));
                if (type != nullptr) NetConvertFast2::DeserializeObject(type, segment, false);
                break;
            }
        }
    });
    return 0;
}
