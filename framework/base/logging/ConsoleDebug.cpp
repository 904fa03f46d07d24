/*
 * Output finds or creates the LogEntity for a kind and message, then writes over that entity's
 * console row. The dictionary, cursorTop and the console cursor must change together, so one mutex
 * covers the whole call and both getters.
 */
#include "framework/base/logging/ConsoleDebug.h"

#include <fmt/format.h>

namespace Net::Event {

namespace {

int32_t ColorOf(LogType log) {
    switch (log) {
        case LogType::Warning:
            return ProcessConsole::Yellow;
        case LogType::Error:
            return ProcessConsole::Red;
        case LogType::Log:
            break;
    }
    return ProcessConsole::Green;
}

}  // namespace

std::string LogEntity::ToString() const {
    return fmt::format("[{0}][{1}] {2}", time.ToString(kLogTimeFormat), LogTypeName(log), msg);
}

ConsoleDebug::ConsoleDebug(std::shared_ptr<ProcessConsole> console)
    : console_(console ? std::move(console) : ProcessConsole::Standard()) {}

void ConsoleDebug::Output(platform::DateTime time, LogType log, const std::string& msg) {
    std::lock_guard lock(mutex_);
    // Tested before the lookup: with count at 1000, the 1001st entry still fits, and the next call
    // clears, even for a repeat.
    if (dic.Count() > count) {
        dic.Clear();
        console_->Clear();
        cursorTop = 0;
    }
    // No separator is needed, as the three kind names start with different letters.
    const std::string key = LogTypeName(log) + msg;
    std::shared_ptr<LogEntity> found;
    if (!dic.TryGetValue(key, found)) {
        found = std::make_shared<LogEntity>(-1, log, time, msg);
        dic.Add(key, found);
    }
    LogEntity& entity = *found;
    ++entity.count;
    if (entity.row == -1) entity.row = cursorTop;

    console_->SetCursorPosition(0, entity.row);
    console_->Write("[");
    console_->Write(time.ToString(kLogTimeFormat));
    console_->Write("][");
    console_->SetForegroundColor(ColorOf(log));
    console_->Write(LogTypeName(log));
    console_->ResetColor();
    if (entity.count > 1) {
        console_->Write(fmt::format("] ({0}) {1}\r\n", entity.count, msg));
    } else {
        console_->Write("] " + msg + "\r\n");
    }
    // Only ever raised here: rewriting row 2 of 10 leaves the cursor near row 3, and taking that
    // would place the next new entry over existing rows.
    const int32_t row = console_->CursorTop();
    if (row > cursorTop) cursorTop = row;
}

int32_t ConsoleDebug::EntryCount() const {
    std::lock_guard lock(mutex_);
    return dic.Count();
}

int32_t ConsoleDebug::CursorTop() const {
    std::lock_guard lock(mutex_);
    return cursorTop;
}

}  // namespace Net::Event
