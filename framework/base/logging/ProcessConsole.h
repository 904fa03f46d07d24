#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace Net::Event {

// The process console as the console view uses it: cursor placement, foreground colours (the classic
// console colour numbers: 10 green, 12 red, 14 yellow) and clearing. Standard() writes ANSI sequences
// to stdout; tests put a recording console in its place.
class ProcessConsole {
public:
    static constexpr int32_t Green = 10;
    static constexpr int32_t Red = 12;
    static constexpr int32_t Yellow = 14;

    virtual ~ProcessConsole() = default;

    virtual void SetCursorPosition(int32_t left, int32_t top) = 0;
    // The row the cursor is on.
    virtual int32_t CursorTop() = 0;
    // Writes at the cursor; "\r" returns to column 0 and "\n" moves to the next row.
    virtual void Write(std::string_view text) = 0;
    virtual void SetForegroundColor(int32_t color) = 0;
    virtual void ResetColor() = 0;
    // Empties the console and puts the cursor at row 0, column 0.
    virtual void Clear() = 0;

    // The process's own console (stdout, ANSI terminal sequences).
    static std::shared_ptr<ProcessConsole> Standard();
};

}  // namespace Net::Event
