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

// The bound view.
std::mutex g_debugMutex;
std::shared_ptr<IDebug> g_debug;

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
    const int64_t ms = (now.Date().AddDays(1).Ticks() - now.Ticks()) / platform::TimeSpan::TicksPerMillisecond;
    return static_cast<int32_t>(ms < 1 ? 1 : ms);
}

// The renewal event: a new file, then the period set to the delay until the following midnight (the
// pass starts the next period from now).
bool RenewLogFile() {
    NDebug::CreateLogFile();
    LogFile& state = TheLogFile();
    int32_t id;
    {
        std::lock_guard lock(state.mutex);
        id = state.renewalId;
    }
    if (auto ev = ThreadManager::Event().GetEvent(id))
        ev->timeMax.store(static_cast<uint64_t>(MillisecondsToNextMidnight()));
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
            if (line.empty()) line = fmt::format(fmt::runtime(row.format), platform::DateTime::Now().ToString(kLogTimeFormat), text);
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
    RemoveDebug();
    if (!debug) return;
    std::lock_guard lock(g_debugMutex);
    IDebug* view = debug.get();
    // The event keeps the view alive while it is bound.
    Output.Add(OutputHandler(
        view, [debug](platform::DateTime time, LogType log, const std::string& msg) { debug->Output(time, log, msg); }));
    g_debug = std::move(debug);
}

void NDebug::RemoveDebug() {
    std::lock_guard lock(g_debugMutex);
    if (!g_debug) return;
    Output.Remove(OutputHandler(g_debug.get(), [](platform::DateTime, LogType, const std::string&) {}));
    g_debug.reset();
}

void NDebug::BindConsoleLog() {
    BindDebug(std::make_shared<ConsoleDebug>());
}

std::shared_ptr<IDebug> NDebug::Debug() {
    std::lock_guard lock(g_debugMutex);
    return g_debug;
}

void NDebug::SetDebug(std::shared_ptr<IDebug> debug) {
    std::lock_guard lock(g_debugMutex);
    g_debug = std::move(debug);
}

WriteLogMode NDebug::WriteFileMode() {
    LogFile& state = TheLogFile();
    std::lock_guard lock(state.mutex);
    return state.mode;
}

void NDebug::SetWriteFileMode(WriteLogMode value) {
    LogFile& state = TheLogFile();
    bool open = false;
    bool scheduled = false;
    {
        std::lock_guard lock(state.mutex);
        state.mode = value;
        open = state.file != nullptr;
        scheduled = state.renewalId != 0;
    }
    if (value != WriteLogMode::None) {
        if (!open) CreateLogFile();
        if (!scheduled) {
            const int32_t id =
                ThreadManager::Invoke("CreateLogFile", MillisecondsToNextMidnight(), &RenewLogFile);
            std::lock_guard lock(state.mutex);
            state.renewalId = id;
        }
        return;
    }
    int32_t id = 0;
    {
        std::lock_guard lock(state.mutex);
        if (state.file != nullptr) {
            std::fclose(state.file);
            state.file = nullptr;
            state.path.clear();
        }
        id = state.renewalId;
        state.renewalId = 0;
    }
    if (id != 0) ThreadManager::Event().RemoveEvent(id);
}

bool NDebug::CreateLogFile() {
    std::string failure;
    try {
        const platform::DateTime now = platform::DateTime::Now();
        const std::string base = Config::Config::ConfigPath();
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
        LogFile& state = TheLogFile();
        std::lock_guard lock(state.mutex);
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
    } catch (const std::exception& error) {
        failure = platform::FullTextOf(error);
    }
    // Logged outside the file's lock: the line may itself go to the file.
    if (!failure.empty()) LogError(failure);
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
