// Feeds one JSON text of a gift-code reply to its reader. The reader promises never to raise: a text
// that is no object with an array "propDic" gives nothing, and an element that is no "id-count" text is
// skipped. Every entry read must be two non-negative integers, no more entries than the input has
// elements; a crash, a raise or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/windows/GiftCodeProps.h"
#include "platform/engine/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ScopedConsoleCapture quiet;  // every skipped element is logged
    const auto entries = game::GiftCodeProps::Parse(text);
    if (entries.size() > size / 3 + 1) __builtin_trap();
    for (const auto& [pid, count] : entries)
        if (pid < 0 || count < 0) __builtin_trap();
    return 0;
}
