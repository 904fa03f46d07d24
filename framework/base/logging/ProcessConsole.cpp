/*
 * Drives a terminal through ANSI escape sequences on stdout and hands out one shared console for
 * the process. The terminal is not asked where its cursor is; the row is reckoned from the calls
 * made here. One mutex guards that row together with the output, so both change as one step.
 */
#include "framework/base/logging/ProcessConsole.h"

#include <cstdio>

#include <fmt/format.h>

namespace Net::Event {

namespace {

// ANSI foreground code of a console colour number (0-15).
int32_t AnsiColor(int32_t color) {
    static constexpr int32_t kCodes[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    // Console numbers order the colours differently from ANSI: 12 maps to 91 and 10 to 92. A
    // number outside 0-15 gives 39, the default foreground.
    return color >= 0 && color < 16 ? kCodes[color] : 39;
}

class AnsiConsole final : public ProcessConsole {
public:
    void SetCursorPosition(int32_t left, int32_t top) override {
        std::lock_guard lock(mutex_);
        // ANSI positions count from 1 and name the row first: left 0, top 4 is sent as "5;1".
        std::fputs(fmt::format("\x1b[{};{}H", top + 1, left + 1).c_str(), stdout);
        row_ = top;
    }
    int32_t CursorTop() override {
        std::lock_guard lock(mutex_);
        return row_;
    }
    void Write(std::string_view text) override {
        std::lock_guard lock(mutex_);
        std::fwrite(text.data(), 1, text.size(), stdout);
        for (char c : text) {
            if (c == '\n') ++row_;
        }
        // Only Write flushes; cursor and colour sequences may wait in stdio's buffer until then.
        std::fflush(stdout);
    }
    void SetForegroundColor(int32_t color) override {
        std::lock_guard lock(mutex_);
        std::fputs(fmt::format("\x1b[{}m", AnsiColor(color)).c_str(), stdout);
    }
    void ResetColor() override {
        std::lock_guard lock(mutex_);
        std::fputs("\x1b[0m", stdout);
    }
    void Clear() override {
        std::lock_guard lock(mutex_);
        std::fputs("\x1b[2J\x1b[H", stdout);
        row_ = 0;
    }

private:
    std::mutex mutex_;
    int32_t row_ = 0;
};

}  // namespace

std::shared_ptr<ProcessConsole> ProcessConsole::Standard() {
    static const std::shared_ptr<ProcessConsole> console = std::make_shared<AnsiConsole>();
    return console;
}

}  // namespace Net::Event
