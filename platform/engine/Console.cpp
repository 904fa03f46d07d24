/*
 * Writes console lines either to a stream or into the innermost active capture. The capture
 * pointer, the redirect file and the captured lines are shared state guarded by one mutex, which
 * the public reads and writes take. Captures form a chain through previous_, so ending one hands
 * the lines back to the one around it.
 */
#include "platform/engine/Console.h"

#include <cstdio>

namespace platform {

namespace {

ScopedConsoleCapture* g_capture = nullptr;
std::FILE* g_redirect = nullptr;

// Called with the mutex held, which is not recursive, so nothing in here may log to the console.
void Print(LogLevel level, std::string_view text) {
    std::FILE* out = g_redirect != nullptr ? g_redirect : level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "Warning: " : "Error: ";
    // A string_view need not end in a null character, so its length is passed explicitly.
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

}  // namespace

std::mutex& Console::Mutex() {
    // A function-local static is built on first use, so logging works even during the static
    // initialisation of other files.
    static std::mutex mutex;
    return mutex;
}

void Console::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Console::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Console::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Console::RedirectTo(std::FILE* file) {
    std::lock_guard lock(Mutex());
    g_redirect = file;
}

void Console::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    if (g_capture == nullptr) {
        Print(level, text);
        return;
    }
    // The text is copied because the view may not outlive the call.
    g_capture->lines_.push_back(ConsoleLine{level, std::string(text)});
    if (g_capture->echo_) Print(level, text);
}

std::vector<ConsoleLine> Console::CapturedLines() {
    std::lock_guard lock(Mutex());
    return g_capture ? g_capture->lines_ : std::vector<ConsoleLine>{};
}

// An empty fragment matches every line, so this then counts all lines of the level.
size_t Console::CountCaptured(LogLevel level, std::string_view fragment) {
    std::lock_guard lock(Mutex());
    if (!g_capture) return 0;
    size_t count = 0;
    for (const auto& line : g_capture->lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

void Console::ClearCaptured() {
    std::lock_guard lock(Mutex());
    if (g_capture) g_capture->lines_.clear();
}

ScopedConsoleCapture::ScopedConsoleCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(Console::Mutex());
    previous_ = g_capture;
    g_capture = this;
}

ScopedConsoleCapture::~ScopedConsoleCapture() {
    std::lock_guard lock(Console::Mutex());
    // Captures must end in reverse order of creation, as nested scopes do, or the chain is not
    // unwound properly.
    if (g_capture == this) g_capture = previous_;
}

// Returns a copy, since another thread may append as soon as the lock is released.
std::vector<ConsoleLine> ScopedConsoleCapture::Lines() const {
    std::lock_guard lock(Console::Mutex());
    return lines_;
}

// Counts this capture's own lines even while a nested one is active, unlike
// Console::CountCaptured, which reads the innermost.
size_t ScopedConsoleCapture::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(Console::Mutex());
    size_t count = 0;
    for (const auto& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

bool ScopedConsoleCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(Console::Mutex());
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void ScopedConsoleCapture::Clear() {
    std::lock_guard lock(Console::Mutex());
    lines_.clear();
}

}  // namespace platform
