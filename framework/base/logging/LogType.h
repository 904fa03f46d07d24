#pragma once

#include <cstdint>

namespace Net::Event {

// The time stamp of every log line and console row.
inline constexpr const char* kLogTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The kind of a log line.
enum class LogType : int32_t { Log = 0, Warning = 1, Error = 2 };

// "Log", "Warning" or "Error": the name a line shows.
const char* LogTypeName(LogType type);

// Which lines the log facade's write-file mode puts into the log file; None closes the file.
enum class WriteLogMode : int32_t { None = 0, Log = 1, Warn = 2, Error = 3, All = 4, WarnAndError = 5 };

inline bool WritesToFile(WriteLogMode mode, LogType type) {
    switch (mode) {
        case WriteLogMode::All:
            return true;
        case WriteLogMode::Log:
            return type == LogType::Log;
        case WriteLogMode::Warn:
            return type == LogType::Warning;
        case WriteLogMode::Error:
            return type == LogType::Error;
        case WriteLogMode::WarnAndError:
            return type != LogType::Log;
        case WriteLogMode::None:
            break;
    }
    return false;
}

}  // namespace Net::Event
