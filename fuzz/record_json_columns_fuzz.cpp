// Feeds one server-written JSON text column to its reader. The first byte picks the column (affix
// list, gem holes, skill levels, gem holes as the bag's sockets); the rest is the column's text. The readers
// promise never to raise: a bad text gives the empty value and a console line. Any exception that escapes, a
// crash or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/records/JsonColumns.h"
#include "platform/engine/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Ashgrove::Text text(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    // Keeps the readers' error lines off the console for this input.
    platform::ScopedConsoleCapture quiet;
    switch (data[0] % 4) {
        case 0:
            for (const ProtoData::EquipAttrModel& affix : Ashgrove::ParseEquipAttributes(text))
                static_cast<void>(affix.Num);
            break;
        case 1: {
            const EquipAdditionModel holes = Ashgrove::ParseEquipHoles(text);
            // The readers rely on the two lists having one entry per hole.
            if (holes.Holes.size() != holes.GemIds.size()) __builtin_trap();
            static_cast<void>(Ashgrove::HasGemMarker(text));
            break;
        }
        case 2:
            static_cast<void>(Ashgrove::ParseSkillLevels(text));
            break;
        default: {
            // Never more sockets than the text lists holes.
            const std::vector<int32_t> sockets = Ashgrove::ParseEquipSockets(text);
            if (sockets.size() > text->size()) __builtin_trap();
            break;
        }
    }
    return 0;
}
