#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/logging/IDebug.h"
#include "framework/base/logging/ProcessConsole.h"

namespace Net::Event {

// One distinct kind-and-message line of the console view.
class LogEntity {
public:
    // Times seen.
    int32_t count = 0;
    // Console row of the entry; -1 until placed.
    int32_t row = -1;
    // First occurrence.
    platform::DateTime time;
    LogType log = LogType::Log;
    std::string msg;

    LogEntity() = default;
    LogEntity(int32_t row, LogType log, platform::DateTime time, std::string msg)
        : row(row), time(time), log(log), msg(std::move(msg)) {}

    // "[{0}][{1}] {2}": the first occurrence's time, the kind's name and the message.
    std::string ToString() const;
};

// A console view of the log: each distinct kind-and-message keeps one row, and a repeat rewrites that
// row with the newest time and the number of occurrences; the kind shows in green, yellow or red. Past
// `count` distinct entries the console is cleared and the view starts again at row 0. Bound with
// NDebug::BindConsoleLog. Calls from several threads are serialised.
class ConsoleDebug : public IDebug {
public:
    explicit ConsoleDebug(std::shared_ptr<ProcessConsole> console = ProcessConsole::Standard());

    void Output(platform::DateTime time, LogType log, const std::string& msg) override;

    // Entries currently on the console.
    int32_t EntryCount() const;
    int32_t CursorTop() const;

    // The view is cleared when it holds more entries than this.
    int32_t count = 1000;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ProcessConsole> console_;
    System::MyDictionary<std::string, std::shared_ptr<LogEntity>> dic;
    int32_t cursorTop = 0;
};

}  // namespace Net::Event
