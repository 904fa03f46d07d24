// The binder encoding of record types that nest records, themselves included: the binders binder_gen
// writes for tests/tools/sample.binders and the run-time binders built from the same registered types,
// both reading the same bytes. Control byte: bit 0: payload inside a receive-sized array; bits 1-3: the
// sample type (Node, Holder, Nine, Outer+Inner, and their arrays).

#include "Binders.h"
#include "framework/serialization/DynamicBinders.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"
#include "tests/tools/SampleTypes.h"

using namespace Net::Serialize;

namespace {

template <class Bind>
void ReadBoth(const Net::System::ByteArray& array, int32_t count) {
    using T = decltype(Bind().Read(std::declval<Net::System::Segment&>()));
    {
        Net::System::Segment segment(array, 0, count, false);
        Bind().Read(segment);
    }
    Net::System::Segment segment(array, 0, count, false);
    NetConvertFast2::DeserializeObject(platform::RequireTypeOf<T>(), segment, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    static const bool built = [] {
        Sample::RegisterTypes();
        return DynamicBinders::DynamicBuild(
            {platform::TypeOf<Sample::Nine>(), platform::TypeOf<Sample::Outer>(),
             platform::TypeOf<Sample::Outer::Inner>(), platform::TypeOf<std::shared_ptr<Sample::Leaf>>(),
             platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
             platform::TypeOf<std::shared_ptr<Sample::Node>>()});
    }();
    if (!built) Fuzz::Finding("the sample binders did not build");
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    // Binder reads let every failure of a value propagate to the frame reader above them.
    Fuzz::Run(Fuzz::AnySystemError{}, [&] {
        const Fuzz::Payload payload(input, (mode & 1) != 0);
        const Net::System::ByteArray& array = payload.Array();
        const int32_t count = payload.Count();
        switch ((mode >> 1) & 7) {
            case 0:
                ReadBoth<Binding::Sample::SampleNodeBind>(array, count);
                break;
            case 1:
                ReadBoth<Binding::Sample::SampleNodeArrayBind>(array, count);
                break;
            case 2:
                ReadBoth<Binding::Sample::SampleHolderBind>(array, count);
                break;
            case 3:
                ReadBoth<Binding::Sample::SampleHolderGenericBind>(array, count);
                break;
            case 4:
                ReadBoth<Binding::Sample::SampleNineBind>(array, count);
                break;
            default:
                ReadBoth<Binding::Sample::SampleOuterInnerArrayBind>(array, count);
                break;
        }
    });
    return 0;
}
