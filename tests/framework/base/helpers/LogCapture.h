#pragma once

// Collects the messages of NDebug error lines written while it lives, and keeps them off the console.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "platform/engine/Console.h"

namespace Net::Helper {

class ErrorLines {
public:
    ErrorLines() {
        Net::Event::NDebug::Output.Add(Net::Event::OutputHandler(
            this, [this](platform::DateTime, Net::Event::LogType type, const std::string& message) {
                if (type != Net::Event::LogType::Error) return;
                std::lock_guard lock(mutex_);
                lines_.push_back(message);
            }));
    }
    ~ErrorLines() {
        // Removal matches by key; the function only has to be present.
        Net::Event::NDebug::Output.Remove(Net::Event::OutputHandler(
            this, [](platform::DateTime, Net::Event::LogType, const std::string&) {}));
    }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // The lines so far, then forgets them.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

private:
    platform::ScopedConsoleCapture console_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace Net::Helper
