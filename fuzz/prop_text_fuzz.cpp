// Feeds one prop text of a push to its reader. The reader promises never to raise: it reads the
// entries in order and names the first broken one. Every entry read must be two integers whose text
// stands in the input; a crash or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "game/shell/PropText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<int32_t, int32_t>> entries;
    const std::string_view broken = game::ParsePropText(text, entries);
    // A broken entry is a piece of the input.
    if (!broken.empty() && (broken.data() < text.data() || broken.data() + broken.size() > text.data() + text.size()))
        __builtin_trap();
    if (entries.size() > size / 3 + 1) __builtin_trap();
    return 0;
}
