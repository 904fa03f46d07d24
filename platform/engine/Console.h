#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// One line written to the console.
struct ConsoleLine {
    LogLevel level;
    std::string text;
};

// The engine console: the one place where the player writes its developer notes, warnings and errors.
// Lines go to stdout (info) or stderr (warnings, errors), or to the file given to RedirectTo, unless a
// ScopedConsoleCapture is active, which keeps them for a test to read instead. Any thread may write; lines
// from one thread keep their order.
class Console {
public:
    Console() = delete;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Sends every line, whatever its level, to `file` instead of stdout and stderr (null: back to
    // them). The caller keeps the file open while it is set.
    static void RedirectTo(std::FILE* file);

    // The lines kept by the active capture (empty when none is active).
    static std::vector<ConsoleLine> CapturedLines();
    // Captured lines of one level that contain `fragment`.
    static size_t CountCaptured(LogLevel level, std::string_view fragment);
    static void ClearCaptured();

private:
    friend class ScopedConsoleCapture;
    static std::mutex& Mutex();
};

// Keeps every console line in memory for the lifetime of a scope, instead of printing it (tests).
// Captures nest: the innermost one sees the lines.
class ScopedConsoleCapture {
public:
    // `echo` also prints each line, which helps when a test fails.
    explicit ScopedConsoleCapture(bool echo = false);
    ~ScopedConsoleCapture();
    ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
    ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

    std::vector<ConsoleLine> Lines() const;
    size_t Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    friend class Console;
    std::vector<ConsoleLine> lines_;
    bool echo_;
    ScopedConsoleCapture* previous_;
};

}  // namespace platform
