/*
 * Passes each error line to the installed hook, or to stderr when none is set; the hook sits in
 * one process-wide slot behind a mutex.
 */
#include "framework/serialization/ErrorLogSeam.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"

namespace Net::System::detail {

namespace {

std::mutex& HookMutex() {
    static std::mutex* mutex = new std::mutex;  // never destroyed: segments may log during exit
    return *mutex;
}

ErrorLogHook& Hook() {
    static ErrorLogHook* hook = new ErrorLogHook;
    return *hook;
}

}  // namespace

void LogError(const std::string& message) {
    ErrorLogHook hook;
    {
        // Copied under the lock but called after its release, so a hook may itself log or set
        // another hook without deadlock.
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    if (hook) {
        hook(message);
        return;
    }
    std::string line =
        "[" + platform::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss") + "][Error] " + message;
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A LogError call that has already copied the old hook may still run it after this returns.
ErrorLogHook SetErrorLogHook(ErrorLogHook hook) {
    std::lock_guard lock(HookMutex());
    return std::exchange(Hook(), std::move(hook));
}

}  // namespace Net::System::detail
