/*
 * Registers Filler0 to Filler44, the first quarter, in the module passed in.
 */
#include "FrameTestTypes.h"

namespace FrameTest {

void RegisterFillersPart0(platform::ModuleInfo& module) {
    RegisterFillers<0 * kFillerPart>(module, std::make_integer_sequence<int, kFillerPart>{});
}

}  // namespace FrameTest
