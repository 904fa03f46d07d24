/*
 * Registers Filler45 to Filler89, the second quarter, in the module passed in.
 */
#include "FrameTestTypes.h"

namespace FrameTest {

void RegisterFillersPart1(platform::ModuleInfo& module) {
    RegisterFillers<1 * kFillerPart>(module, std::make_integer_sequence<int, kFillerPart>{});
}

}  // namespace FrameTest
