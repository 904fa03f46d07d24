#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "framework/base/collections/QueueSafe.h"
#include "framework/base/logging/IDebug.h"
#include "framework/base/logging/LogEvent.h"
#include "framework/base/logging/LogType.h"
#include "platform/runtime/DateTime.h"

namespace Net::Event {

using LogHandler = Delegate<const std::string&>;
using OutputHandler = Delegate<platform::DateTime, LogType, const std::string&>;

// The framework's one log facade. Log, LogWarning and LogError format the line as "[{0}][Log] {1}",
// "[{0}][Warning] {1}" or "[{0}][Error] {1}" ({0} the local time "yyyy-MM-dd HH:mm:ss") and hand it to
// the string handlers of that kind, then the unformatted line to the Output handlers; while the event
// thread does not run (before start-up and in main-thread-tick mode) the message also goes to the engine
// console. In write-file mode the lines of the chosen kinds also go to a dated log file below the
// persistent-data folder, renewed at every local midnight.
//
// Any thread may call every member; handlers run on the logging thread. Logging never raises: a handler
// that raises is reported on the engine console and the remaining handlers still run.
class NDebug {
public:
    NDebug() = delete;

    // The events and queues are never destroyed: pool workers and a thread left running at exit may
    // still log while static objects are torn down.
    static inline LogEvent<const std::string&>& LogHandle = *new LogEvent<const std::string&>();
    static inline LogEvent<const std::string&>& LogWarningHandle = *new LogEvent<const std::string&>();
    static inline LogEvent<const std::string&>& LogErrorHandle = *new LogEvent<const std::string&>();
    static inline LogEvent<platform::DateTime, LogType, const std::string&>& Output =
        *new LogEvent<platform::DateTime, LogType, const std::string&>();

    // Pending lines of each kind; the limits test their counts (nothing fills them, so only a limit of
    // 0 or below drops lines).
    static inline System::QueueSafe<std::string>& logQueue = *new System::QueueSafe<std::string>();
    static inline System::QueueSafe<std::string>& warningQueue = *new System::QueueSafe<std::string>();
    static inline System::QueueSafe<std::string>& errorQueue = *new System::QueueSafe<std::string>();

    static void Log(std::string_view message) noexcept;
    static void LogWarning(std::string_view message) noexcept;
    static void LogError(std::string_view message) noexcept;
    // An error given as the message is written as its full text.
    static void Log(const std::exception& error) noexcept;
    static void LogWarning(const std::exception& error) noexcept;
    static void LogError(const std::exception& error) noexcept;
    // A null text is written as the empty text.
    static void Log(const char* message) noexcept { Log(std::string_view(message ? message : "")); }
    static void LogWarning(const char* message) noexcept {
        LogWarning(std::string_view(message ? message : ""));
    }
    static void LogError(const char* message) noexcept { LogError(std::string_view(message ? message : "")); }
    static void Log(const std::string& message) noexcept { Log(std::string_view(message)); }
    static void LogWarning(const std::string& message) noexcept { LogWarning(std::string_view(message)); }
    static void LogError(const std::string& message) noexcept { LogError(std::string_view(message)); }

    // Subscribes `log` to all three kinds; null handlers are skipped.
    static void BindLogAll(const LogHandler& log) { BindLogAll(log, log, log); }
    static void BindLogAll(const LogHandler& log, const LogHandler& warning, const LogHandler& error);
    static void RemoveLogAll(const LogHandler& log) { RemoveLogAll(log, log, log); }
    static void RemoveLogAll(const LogHandler& log, const LogHandler& warning, const LogHandler& error);

    // Binds a view to Output, replacing the one bound before (as one step: of two concurrent binds, one
    // view stays bound).
    static void BindDebug(std::shared_ptr<IDebug> debug);
    static void RemoveDebug();
    // Binds a new ConsoleDebug on the process console.
    static void BindConsoleLog();
    static void RemoveConsoleLog() { RemoveDebug(); }
    static std::shared_ptr<IDebug> Debug();
    // Sets the view without subscribing it (as the property does); BindDebug also subscribes.
    static void SetDebug(std::shared_ptr<IDebug> debug);

    static int32_t LogMax() { return logMax_.load(); }
    static void SetLogMax(int32_t value) { logMax_.store(value); }
    static int32_t LogWarningMax() { return logWarningMax_.load(); }
    static void SetLogWarningMax(int32_t value) { logWarningMax_.store(value); }
    static int32_t LogErrorMax() { return logErrorMax_.load(); }
    static void SetLogErrorMax(int32_t value) { logErrorMax_.store(value); }
    // Kept; nothing consults it.
    static int32_t LogOutputMax() { return logOutputMax_.load(); }
    static void SetLogOutputMax(int32_t value) { logOutputMax_.store(value); }

    static WriteLogMode WriteFileMode();
    // A first value other than None opens a log file and adds the timer event "CreateLogFile" that
    // renews it at every local midnight; None closes the file and removes the event.
    static void SetWriteFileMode(WriteLogMode value);
    // Opens a new log file "Log/<yyyy>/<MM>/<yyyyMMddHHmmss>.txt" below the persistent-data folder,
    // closing the previous one. Failures are logged; the result is always true.
    static bool CreateLogFile();
    // Id of the renewal timer event; 0 while none is scheduled.
    static int32_t WriteFileModeId();
    // Path of the open log file; empty when none is open.
    static std::string LogFilePath();

private:
    static void Write(LogType type, std::string_view message) noexcept;

    static inline std::atomic<int32_t> logMax_{10000};
    static inline std::atomic<int32_t> logWarningMax_{10000};
    static inline std::atomic<int32_t> logErrorMax_{10000};
    static inline std::atomic<int32_t> logOutputMax_{300};
};

}  // namespace Net::Event
