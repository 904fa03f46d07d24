#include "framework/base/logging/NDebug.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/ConsoleDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Event {

namespace log_event_detail {

void ReportHandlerFailure(std::exception_ptr error) noexcept {
    try {
        platform::Console::LogError("A log handler raised: " + platform::FullTextOf(error));
    } catch (...) {
    }
}

}  // namespace log_event_detail

namespace {

struct Row {
    System::QueueSafe<std::string>& queue;
    int32_t limit;
    LogEvent<const std::string&>& handler;
    const char* format;
    platform::LogLevel console;
};

Row RowOf(LogType type) {
    switch (type) {
        case LogType::Warning:
            return {NDebug::warningQueue, NDebug::LogWarningMax(), NDebug::LogWarningHandle,
                    "[{0}][Warning] {1}", platform::LogLevel::Warning};
        case LogType::Error:
            return {NDebug::errorQueue, NDebug::LogErrorMax(), NDebug::LogErrorHandle, "[{0}][Error] {1}",
                    platform::LogLevel::Error};
        case LogType::Log:
            break;
    }
    return {NDebug::logQueue, NDebug::LogMax(), NDebug::LogHandle, "[{0}][Log] {1}",
            platform::LogLevel::Info};
}

// The bound view; never destroyed, as the events are not.
struct BoundView {
    std::mutex mutex;
    std::shared_ptr<IDebug> view;
};

BoundView& TheBoundView() {
    static auto* bound = new BoundView();
    return *bound;
}

// Subscribes or unsubscribes `view` on Output; the caller holds the bound view's lock.
void SubscribeView(const std::shared_ptr<IDebug>& view) {
    // The event keeps the view alive while it is bound.
    NDebug::Output.Add(
        OutputHandler(view.get(), [view](platform::DateTime time, LogType log, const std::string& msg) {
            view->Output(time, log, msg);
        }));
}
void UnsubscribeView(const std::shared_ptr<IDebug>& view) {
    NDebug::Output.Remove(OutputHandler(view.get(), [](platform::DateTime, LogType, const std::string&) {}));
}

// The write-file mode: the open file, the renewal event and the mode itself.
struct LogFile {
    std::recursive_mutex mutex;
    WriteLogMode mode = WriteLogMode::None;
    std::FILE* file = nullptr;
    std::string path;
    int32_t renewalId = 0;
};

LogFile& TheLogFile() {
    static LogFile* file = new LogFile();  // lines may still be logged while statics go at exit
    return *file;
}

int32_t MillisecondsToNextMidnight() {
    const platform::DateTime now = platform::DateTime::Now();
    const int64_t ms =
        (now.Date().AddDays(1).Ticks() - now.Ticks()) / platform::TimeSpan::TicksPerMillisecond;
    return static_cast<int32_t>(ms < 1 ? 1 : ms);
}

// The persistent-data folder, read before the file's lock is taken: off the main thread the read waits
// for the main thread, which may itself be waiting for that lock.
std::string LogFolderBase() {
    try {
        return Config::Config::ConfigPath();
    } catch (...) {
        return {};
    }
}

// Opens a new log file below `base` in place of the open one; the caller holds the file's lock.
// Returns the failure's full text, empty on success: it is logged once the lock is released, as the
// line may itself go to the file.
std::string OpenLogFile(LogFile& state, const std::string& base) {
    try {
        const platform::DateTime now = platform::DateTime::Now();
        if (base.empty())
            throw platform::InvalidOperationException(
                "No persistent-data folder: the engine is not running.");
        const std::filesystem::path folder = std::filesystem::path(base) / "Log" /
                                             fmt::format("{}", now.Year()) /
                                             fmt::format("{:02}", now.Month());
        std::filesystem::create_directories(folder);
        const std::filesystem::path path =
            folder / fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}.txt", now.Year(), now.Month(), now.Day(),
                                 now.Hour(), now.Minute(), now.Second());
        if (state.file != nullptr) {
            std::fclose(state.file);
            state.file = nullptr;
            state.path.clear();
        }
        std::FILE* file = std::fopen(path.c_str(), "ab");
        if (file == nullptr)
            throw platform::IOException(fmt::format("Could not open the log file '{}'.", path.string()));
        state.file = file;
        state.path = path.string();
        return {};
    } catch (const std::exception& error) {
        return platform::FullTextOf(error);
    }
}

void LogFailure(const std::string& failure) {
    if (!failure.empty()) NDebug::LogError(failure);
}

// The renewal event: a new file, then the period set to the delay until the following midnight (the
// pass starts the next period from now). Ends itself when the mode was switched off meanwhile.
bool RenewLogFile() {
    LogFile& state = TheLogFile();
    const std::string base = LogFolderBase();
    std::string failure;
    {
        std::lock_guard lock(state.mutex);
        if (state.renewalId == 0) return false;
        failure = OpenLogFile(state, base);
        if (auto ev = ThreadManager::Event().GetEvent(state.renewalId))
            ev->timeMax.store(static_cast<uint64_t>(MillisecondsToNextMidnight()));
    }
    LogFailure(failure);
    return true;
}

void WriteToFile(LogType type, const std::string& line) {
    LogFile& state = TheLogFile();
    std::lock_guard lock(state.mutex);
    if (state.file == nullptr || !WritesToFile(state.mode, type)) return;
    std::fputs(line.c_str(), state.file);
    std::fputc('\n', state.file);
    std::fflush(state.file);
}

}  // namespace

void NDebug::Write(LogType type, std::string_view message) noexcept {
    try {
        const Row row = RowOf(type);
        if (row.queue.Count() >= row.limit) return;
        const std::string text(message);
        std::string line;
        const auto formatted = [&]() -> const std::string& {
            if (line.empty())
                line = fmt::format(fmt::runtime(row.format),
                                   platform::DateTime::Now().ToString(kLogTimeFormat), text);
            return line;
        };
        if (!row.handler.Empty()) row.handler.Invoke(formatted());
        if (!Output.Empty()) Output.Invoke(platform::DateTime::Now(), type, text);
        if (!ThreadManager::IsRuning()) platform::Console::Write(row.console, text);
        if (WriteFileMode() != WriteLogMode::None) WriteToFile(type, formatted());
    } catch (...) {
        log_event_detail::ReportHandlerFailure(std::current_exception());
    }
}

void NDebug::Log(std::string_view message) noexcept {
    Write(LogType::Log, message);
}
void NDebug::LogWarning(std::string_view message) noexcept {
    Write(LogType::Warning, message);
}
void NDebug::LogError(std::string_view message) noexcept {
    Write(LogType::Error, message);
}

void NDebug::Log(const std::exception& error) noexcept {
    try {
        Write(LogType::Log, platform::FullTextOf(error));
    } catch (...) {
    }
}
void NDebug::LogWarning(const std::exception& error) noexcept {
    try {
        Write(LogType::Warning, platform::FullTextOf(error));
    } catch (...) {
    }
}
void NDebug::LogError(const std::exception& error) noexcept {
    try {
        Write(LogType::Error, platform::FullTextOf(error));
    } catch (...) {
    }
}

void NDebug::BindLogAll(const LogHandler& log, const LogHandler& warning, const LogHandler& error) {
    LogHandle.Add(log);
    LogWarningHandle.Add(warning);
    LogErrorHandle.Add(error);
}

void NDebug::RemoveLogAll(const LogHandler& log, const LogHandler& warning, const LogHandler& error) {
    LogHandle.Remove(log);
    LogWarningHandle.Remove(warning);
    LogErrorHandle.Remove(error);
}

void NDebug::BindDebug(std::shared_ptr<IDebug> debug) {
    BoundView& bound = TheBoundView();
    std::lock_guard lock(bound.mutex);
    if (bound.view) UnsubscribeView(bound.view);
    bound.view.reset();
    if (!debug) return;
    SubscribeView(debug);
    bound.view = std::move(debug);
}

void NDebug::RemoveDebug() {
    BoundView& bound = TheBoundView();
    std::lock_guard lock(bound.mutex);
    if (!bound.view) return;
    UnsubscribeView(bound.view);
    bound.view.reset();
}

void NDebug::BindConsoleLog() {
    BindDebug(std::make_shared<ConsoleDebug>());
}

std::shared_ptr<IDebug> NDebug::Debug() {
    BoundView& bound = TheBoundView();
    std::lock_guard lock(bound.mutex);
    return bound.view;
}

void NDebug::SetDebug(std::shared_ptr<IDebug> debug) {
    BoundView& bound = TheBoundView();
    std::lock_guard lock(bound.mutex);
    bound.view = std::move(debug);
}

WriteLogMode NDebug::WriteFileMode() {
    LogFile& state = TheLogFile();
    std::lock_guard lock(state.mutex);
    return state.mode;
}

void NDebug::SetWriteFileMode(WriteLogMode value) {
    LogFile& state = TheLogFile();
    std::string base;
    bool haveBase = false;
    std::string failure;
    for (;;) {
        // One step under the lock: two concurrent calls open one file and schedule one renewal.
        std::unique_lock lock(state.mutex);
        if (value != WriteLogMode::None && state.file == nullptr && !haveBase) {
            lock.unlock();  // the folder is read without the lock, then the state looked at again
            base = LogFolderBase();
            haveBase = true;
            continue;
        }
        state.mode = value;
        if (value != WriteLogMode::None) {
            if (state.file == nullptr) failure = OpenLogFile(state, base);
            if (state.renewalId == 0)
                state.renewalId =
                    ThreadManager::Invoke("CreateLogFile", MillisecondsToNextMidnight(), &RenewLogFile);
        } else {
            if (state.file != nullptr) {
                std::fclose(state.file);
                state.file = nullptr;
                state.path.clear();
            }
            if (state.renewalId != 0) ThreadManager::Event().RemoveEvent(state.renewalId);
            state.renewalId = 0;
        }
        break;
    }
    LogFailure(failure);
}

bool NDebug::CreateLogFile() {
    LogFile& state = TheLogFile();
    const std::string base = LogFolderBase();
    std::string failure;
    {
        std::lock_guard lock(state.mutex);
        failure = OpenLogFile(state, base);
    }
    LogFailure(failure);
    return true;
}

int32_t NDebug::WriteFileModeId() {
    LogFile& state = TheLogFile();
    std::lock_guard lock(state.mutex);
    return state.renewalId;
}

std::string NDebug::LogFilePath() {
    LogFile& state = TheLogFile();
    std::lock_guard lock(state.mutex);
    return state.path;
}

}  // namespace Net::Event
