#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/base/scheduling/TimerEvent.h"

namespace Net::Event {

// The shared scheduler: owns the one process-wide timer list and the event thread "事件线程" that steps
// it 1000 times per second of the tick counter (every periodic job of the client and the server runs
// there), or, when the framework setting mainThreadTick is on, has the engine's main thread step it once
// per frame instead.
//
// Start-up: the application calls Initialize once on the main thread, after its engine exists and
// before the first scene loads. Any thread may add events (Invoke, Event().AddEvent); Start and Stop
// belong to the main thread.
class ThreadManager {
public:
    ThreadManager() = delete;

    // The shared timer list, created on first use.
    static TimerEvent& Event();
    // Step length in milliseconds; 1.
    static uint32_t Interval();
    static void SetInterval(uint32_t value);
    // The event thread's loop runs while true; false until Init.
    static bool IsRuning();
    static void SetIsRuning(bool value);
    // True while an event thread exists.
    static bool HasMainThread();

    // --- adding to the shared list; each returns the event's id ---
    // An action runs once at the next pass; a function (returning bool) at every pass while it
    // returns true.
    template <class F>
    requires std::invocable<F&>
    static int32_t Invoke(F&& callback, bool isAsync = false) {
        return Event().AddEvent(0.0f, std::forward<F>(callback), isAsync);
    }
    // A named function run at every pass while it returns true.
    template <class F>
    requires std::invocable<F&>
    static int32_t Invoke(std::string name, F&& callback, bool isAsync = false) {
        return Event().AddEvent(std::move(name), int32_t{0}, std::forward<F>(callback), isAsync);
    }
    // Every `time` seconds.
    template <class F>
    requires std::invocable<F&>
    static int32_t Invoke(float time, F&& callback, bool isAsync = false) {
        return Event().AddEvent(time, std::forward<F>(callback), isAsync);
    }
    // A named function every `time`: seconds for a floating-point `time`, milliseconds for an integer.
    template <class Time, class F>
    requires std::is_arithmetic_v<Time> && std::invocable<F&>
    static int32_t Invoke(std::string name, Time time, F&& callback, bool isAsync = false) {
        return Event().AddEvent(std::move(name), time, std::forward<F>(callback), isAsync);
    }

    // --- life cycle ---
    static void Init() { SetIsRuning(true); }
    // Start-up, on the main thread with the engine running: installs the worker pool's error handler
    // (errors go to NDebug.LogError), reads the framework settings (which captures the main thread) and
    // either starts the event thread or, with mainThreadTick, adds the per-frame step "PlayerLoopRunner"
    // at the end of every engine frame. The bridge to the main thread captures it again when the first
    // scene has loaded. Once per engine; when the engine shuts down the event thread is stopped and
    // IsRuning cleared, as nothing steps the list any more.
    static void Initialize();
    // Starts the event thread, replacing one that runs (also one another Start made at the same time);
    // nothing in main-thread-tick mode. From one of the event thread's own callbacks the old thread
    // first ends its pass: one thread steps at a time.
    static void Start();
    // Ends the event thread (a cooperative stop between callbacks), then ResetEvents. IsRuning is left
    // as it was. From another thread Stop waits for the thread, and for any replaced from its own
    // callbacks, to end: at most a few seconds, after which a thread still held by a blocking call is
    // logged and left to end when that call returns, stepping nothing more. From one of the event
    // thread's own callbacks it returns at once; the thread ends after that callback.
    static void Stop();
    // Stop, then the event thread's loop on the calling thread.
    static void Run();
    // Stop, then one fixed-rate step on the calling thread (the main-thread tick).
    static void Run(uint32_t interval);
    // The event thread's loop: fixed-rate steps while IsRuning, until the thread is asked to stop.
    static void Execute();
};

// The main-thread tick's frame step: each Run is one fixed-rate step of the shared list.
class PlayerLoopRunner {
public:
    void Run() { ThreadManager::Run(ThreadManager::Interval()); }
};

}  // namespace Net::Event
