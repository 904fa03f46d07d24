// Type lookup by printed name, as a peer's type names reach it (with the generic-name reading), and the
// rewrite of printed generic names into source form.

#include <string>

#include "framework/base/helpers/AssemblyHelper.h"
#include "framework/serialization/NetConvert.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const std::string name(input.RestText());
    using platform::ExceptionKind;
    switch (mode % 3) {
        case 0:
            // A generic name whose pieces resolve to no registered instance raises the registry's error.
            Fuzz::Run({ExceptionKind::Argument, ExceptionKind::InvalidOperation},
                      [&] { Net::Helper::AssemblyHelper::GetType(name); });
            break;
        case 1:
            // The serializers' face for a peer's name answers null for every name it refuses.
            Fuzz::Run({}, [&] { Net::Serialize::NetConvert::ResolvePeerType(name); });
            break;
        default:
            Fuzz::Run({ExceptionKind::ArgumentOutOfRange, ExceptionKind::IndexOutOfRange},
                      [&] { Net::Helper::AssemblyHelper::GetCodeTypeName(name); });
            break;
    }
    return 0;
}
