/*
 * Registers Filler135 to Filler179, the last quarter, in the module passed in.
 */
#include "FrameTestTypes.h"

namespace FrameTest {

void RegisterFillersPart3(platform::ModuleInfo& module) {
    RegisterFillers<3 * kFillerPart>(module, std::make_integer_sequence<int, kFillerPart>{});
}

}  // namespace FrameTest
