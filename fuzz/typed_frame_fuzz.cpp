// The typed RPC frame readers (TypedFrame) against the boxed readers of the same form: a typed reader
// raises nothing, and whenever it accepts a frame the boxed reader reads the same head and the same
// argument values from it. Control byte: bit 0: payload inside a receive-sized array; bit 1: binder
// form (else type-name); bits 2-3: the call shape read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/TypedFrame.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

using namespace Net::Serialize;

namespace {

// The value's bytes in the plain encoding: equal bytes, equal values (NaNs and decimal scales included).
std::vector<uint8_t> Encoded(const platform::Boxed& value) {
    Net::System::Segment segment(Net::System::NewByteArray(1 << 17), false);
    segment.WriteValue(value);
    return {segment.Buffer()->begin(), segment.Buffer()->begin() + segment.Position()};
}

template <class... A>
void ReadBoth(const Net::System::ByteArray& array, int32_t count, bool binder) {
    CallHead head;
    std::tuple<A...> values;
    Net::System::Segment typed(array, 0, count, false);
    const bool accepted = std::apply(
        [&](auto&... out) {
            return binder ? TypedFrame::ReadBinder(typed, head, out...)
                          : TypedFrame::ReadTypeName(typed, head, out...);
        },
        values);
    if (!accepted) return;
    Net::Share::FuncData boxed;
    if (binder) {
        Net::System::Segment segment(array, 0, count, false);
        boxed = NetConvertFast2::DeserializeModel(segment, false);
    } else {
        boxed = NetConvert::Deserialize(array, 0, count);
    }
    if (boxed.error || boxed.name != head.name || boxed.hash != head.number ||
        boxed.pars.size() != sizeof...(A))
        Fuzz::Finding("the typed reader accepted a frame the boxed reader reads otherwise");
    size_t i = 0;
    std::apply(
        [&](const auto&... in) {
            ((Encoded(boxed.pars[i++]) == Encoded(platform::Boxed::From(in))
                  ? void()
                  : Fuzz::Finding("the typed reader read another value than the boxed reader")),
             ...);
        },
        values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const bool binder = (mode & 2) != 0;
    Fuzz::Run({}, [&] {
        const Fuzz::Payload payload(input, (mode & 1) != 0);
        const Net::System::ByteArray& array = payload.Array();
        const int32_t count = payload.Count();
        switch ((mode >> 2) % 4) {
            case 0:
                ReadBoth<std::string, std::string, int32_t, int64_t, float>(array, count, binder);
                break;
            case 1:
                ReadBoth<int32_t, std::string>(array, count, binder);
                break;
            case 2:
                ReadBoth<bool, uint8_t, int8_t, int16_t, uint16_t, char16_t, uint32_t, uint64_t, double,
                         platform::DateTime, platform::Decimal>(array, count, binder);
                break;
            default:
                ReadBoth<>(array, count, binder);
                break;
        }
    });
    return 0;
}
