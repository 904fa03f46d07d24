/*
 * Registers Filler90 to Filler134, the third quarter, in the module passed in.
 */
#include "FrameTestTypes.h"

namespace FrameTest {

void RegisterFillersPart2(platform::ModuleInfo& module) {
    RegisterFillers<2 * kFillerPart>(module, std::make_integer_sequence<int, kFillerPart>{});
}

}  // namespace FrameTest
