#pragma once

#include <any>
#include <array>
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/collections/FastListSafe.h"

namespace platform {
class ThreadPool;
}

namespace Net::Event {

// A timer list on a virtual millisecond clock: events are added with a due time and a period and
// called when a pass finds the clock at or past their due time, once, a fixed number of times, for ever,
// or for as long as their function returns true, on the stepping thread or on a worker of the thread
// pool. The framework's one shared list (ThreadManager::Event()) carries every periodic job.
//
// Exactly one thread steps the list (UpdateEventFixed / UpdateEvent). Any thread may add events and
// call RemoveEvent, GetEvent, ResetTimeInterval and ResetEvents. The pass reads each slot under the
// list's lock and runs every callback outside it, so adders never wait for a callback. An asynchronous
// event has at most one worker running at a time.
class TimerEvent {
public:
    // The callback of an event, in the order in which a pass looks for it.
    enum class CallbackKind : uint8_t { Unknown, Action, ActionOnObject, Function, FunctionOnObject, None };

    // An event's due time: an atomic count of milliseconds whose stores from outside the list are
    // counted, so that a pass sees a due time written straight into an event (see UpdateEvent).
    class DueTime {
    public:
        uint64_t load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
            return value_.load(order);
        }
        // A write from outside the list: the next pass reads every event again.
        void store(uint64_t value, std::memory_order order = std::memory_order_seq_cst) noexcept {
            value_.store(value, order);
            outsideWrites_.fetch_add(1);
        }
        // The list's own write (adding, its pass and its workers, which count their changes themselves).
        void Reschedule(uint64_t value) noexcept { value_.store(value); }
        // Stores through `store`, on any event of any list.
        static uint64_t OutsideWrites() noexcept { return outsideWrites_.load(); }

    private:
        std::atomic<uint64_t> value_{0};
        static inline std::atomic<uint64_t> outsideWrites_{0};
    };

    // Up to seven addresses a callback reads at every run (its own state, the object it works on). A
    // pass asks for those of all its due events before it runs the first, so that after the stepping
    // thread's sleep their reads from memory overlap instead of following one another. Only a hint:
    // a stale or wrong address costs the hint and nothing else.
    using WarmSet = std::array<const void*, 7>;

    // One scheduled callback. The network client changes `timeMax` and `time` of an event it obtained
    // through GetEvent; the fields that change after adding are atomic for that reason.
    class alignas(64) Event {
    public:
        // What a pass reads of an event comes first: the due time, the repeat fields, the flags, the kind
        // of its callback and the most common callback, so that a pass that runs a function touches one
        // cache line of the event (and one of its shared pointer's count).
        // Due time on the virtual clock; due when the clock is at or past it.
        DueTime time;
        // Period in milliseconds.
        std::atomic<uint64_t> timeMax{0};
        // -1 for ever; 0 or 1 once; n > 1 n times; other negative values once.
        std::atomic<int32_t> invokeNum{0};
        int32_t eventId = 0;
        // Dropped at the next pass, due or not.
        std::atomic<bool> isRemove{false};
        bool async = false;
        // No worker holds this event. The one hand-over state of an asynchronous event: only the
        // stepping thread clears it, by compare-and-swap, before it queues a worker; only that worker
        // sets it again, after all its other writes (also when the pool refuses the item).
        std::atomic<bool> complete{true};
        // Which of the four callbacks is set, noted when the event is added (or at its first run when
        // it was put into `events` directly); the callback does not change after that. Stepping thread.
        CallbackKind kind = CallbackKind::Unknown;
        // Exactly one of the four is set: an action, an action on `obj`, a function, a function on `obj`.
        std::function<bool()> ptr3;
        // What the callback reads (see WarmSet), and where the callback's own state is stored (the
        // callable inside its std::function); both fixed once the event is added.
        WarmSet warm{};
        const void* callable = nullptr;
        std::function<void()> ptr1;
        std::function<void(const std::any&)> ptr2;
        std::function<bool(const std::any&)> ptr4;
        std::any obj;
        std::string name;

        void SetIntervalTime(uint32_t value) { timeMax.store(value); }
        const std::string& ToString() const { return name; }
    };

    using EventPtr = std::shared_ptr<Event>;

    // The events in insertion order as changed by swap-with-last removal.
    System::FastListSafe<EventPtr> events;
    // Last id handed out; the first id is 1001.
    std::atomic<int32_t> eId{1000};
    // The virtual clock in milliseconds; written only by the stepping thread.
    std::atomic<uint64_t> time{0};
    // The fixed-rate window (see UpdateEventFixed); stepping thread only.
    uint32_t frame = 0;
    uint32_t startTick = 0;
    uint32_t nextTick = 0;

    // Asynchronous events run on `pool` (null: the platform's shared pool), which must outlive the list.
    explicit TimerEvent(platform::ThreadPool* pool = nullptr);
    // Waits for the workers still running for this list.
    ~TimerEvent();
    TimerEvent(const TimerEvent&) = delete;
    TimerEvent& operator=(const TimerEvent&) = delete;

    // --- adding: each returns the new event's id ---
    // `time` in seconds: the first due time is the single-precision sum time * 1000 + clock, truncated.
    // An action (`callback` returning void) runs once; a function (returning bool) runs at every period
    // of `time` while it returns true.
    template <class F>
    requires std::invocable<F&> int32_t AddEvent(float time, F&& callback, bool isAsync = false) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, bool>) {
            return AddEvent(std::string(), time, std::forward<F>(callback), isAsync);
        } else {
            auto ev = std::make_shared<Event>();
            ev->time.Reschedule(FirstDue(time));
            ev->ptr1 = std::function<void()>(std::forward<F>(callback));
            ev->callable = ev->ptr1.template target<std::decay_t<F>>();
            ev->async = isAsync;
            return Add(std::move(ev));
        }
    }
    // An action on `obj` runs once; a function on `obj` runs at every period while it returns true.
    template <class F>
    requires std::invocable<F&, const std::any&> int32_t AddEvent(float time, F&& callback, std::any obj,
                                                                  bool isAsync = false) {
        auto ev = std::make_shared<Event>();
        ev->time.Reschedule(FirstDue(time));
        ev->obj = std::move(obj);
        ev->async = isAsync;
        if constexpr (std::is_same_v<std::invoke_result_t<F&, const std::any&>, bool>) {
            ev->ptr4 = std::function<bool(const std::any&)>(std::forward<F>(callback));
            ev->callable = ev->ptr4.template target<std::decay_t<F>>();
            ev->timeMax.store(Period(time));
            ev->invokeNum.store(1);
        } else {
            ev->ptr2 = std::function<void(const std::any&)>(std::forward<F>(callback));
            ev->callable = ev->ptr2.template target<std::decay_t<F>>();
        }
        return Add(std::move(ev));
    }
    // An action on `obj` run `invokeNum` times (-1: for ever), every `time` seconds.
    template <class F>
    requires std::invocable<F&, const std::any&> int32_t AddEvent(float time, int32_t invokeNum, F&& callback,
                                                                  std::any obj, bool isAsync = false) {
        auto ev = std::make_shared<Event>();
        ev->time.Reschedule(FirstDue(time));
        ev->timeMax.store(Period(time));
        ev->invokeNum.store(invokeNum);
        ev->ptr2 = std::function<void(const std::any&)>(std::forward<F>(callback));
        ev->callable = ev->ptr2.template target<std::decay_t<F>>();
        ev->obj = std::move(obj);
        ev->async = isAsync;
        return Add(std::move(ev));
    }
    // A named function run every `time` while it returns true: a floating-point `time` counts seconds
    // (single-precision due time), an integer `time` milliseconds (exact). `warm`: see WarmSet.
    template <class Time, class F>
    requires std::is_arithmetic_v<Time> && std::invocable<F&> && std::is_same_v < std::invoke_result_t<F&>,
    bool > int32_t AddEvent(std::string name, Time time, F&& callback, bool isAsync = false,
                            const WarmSet& warm = {}) {
        auto ev = std::make_shared<Event>();
        ev->name = std::move(name);
        if constexpr (std::is_integral_v<Time>) {
            const auto ms = static_cast<uint64_t>(static_cast<int64_t>(time));
            ev->time.Reschedule(this->time.load() + ms);
            ev->timeMax.store(ms);
        } else {
            ev->time.Reschedule(FirstDue(static_cast<float>(time)));
            ev->timeMax.store(Period(static_cast<float>(time)));
        }
        ev->ptr3 = std::function<bool()>(std::forward<F>(callback));
        ev->callable = ev->ptr3.template target<std::decay_t<F>>();
        ev->warm = warm;
        ev->async = isAsync;
        return Add(std::move(ev));
    }

    // --- other operations (any thread) ---
    // Marks the first event with that id; it is dropped at the next pass.
    void RemoveEvent(int32_t eventId);
    // The first event with that id, or null.
    EventPtr GetEvent(int32_t eventId) const;
    // Period `interval` and next due time clock + `interval`.
    void ResetTimeInterval(int32_t eventID, uint64_t interval);
    // Marks idle every event that no worker holds. An event is busy exactly while a worker item for it
    // exists, and that item frees the event itself when it ends (run or refused by the pool), so no
    // event is left busy without a worker and a busy event is never freed for a second one.
    void ResetEvents();

    // --- stepping (the stepping thread only) ---
    // Reads the tick counter and steps (see the three-argument form).
    void UpdateEventFixed(uint32_t interval, bool sleep);
    // The fixed-rate step: 1000 / `interval` passes of `interval` ms per 1000-ms window of the tick
    // counter, a window that fell behind made up at its end in one pass, and an idle pass when ahead
    // (after which, with `sleep`, the thread waits until the next step falls due). The idle pass is
    // left out when the last pass left nothing due at this clock and no event was added, removed or
    // rescheduled (ResetTimeInterval) since.
    void UpdateEventFixed(uint32_t tick, uint32_t interval, bool sleep);
    // One pass: the clock advances by `interval`, then every due event runs. While nothing changed the
    // events since the last pass (no add, removal, reschedule, worker's write or due time written
    // straight in), the pass finds the due ones in its compact copy of the due times and reads no other
    // event.
    void UpdateEvent(uint32_t interval);

    // Workers of the four callback kinds; `state` is the event.
    void WorkExecute1(const EventPtr& state);
    void WorkExecute2(const EventPtr& state);
    void WorkExecute3(const EventPtr& state);
    void WorkExecute4(const EventPtr& state);

    // Workers queued or running for this list.
    int32_t WorkersInFlight() const;

private:
    enum class Outcome { Keep, Remove };

    uint64_t FirstDue(float seconds) const;
    static uint64_t Period(float seconds);
    int32_t Add(EventPtr ev);
    void RemoveSlot(int32_t index, const EventPtr& ev);
    Outcome Run(const EventPtr& ev, uint64_t clock);
    static CallbackKind KindOf(const Event& ev);
    // The worker of an asynchronous event's callback kind (not None).
    using Worker = void (TimerEvent::*)(const EventPtr&);
    static Worker WorkerOf(CallbackKind kind);
    static Outcome RepeatRule(Event& ev, uint64_t clock);
    static Outcome Rescheduled(Event& ev, uint64_t clock, bool again);
    // The due-time copy (see UpdateEvent); under the list's lock, stepping thread.
    bool DueCopyCurrent() const;
    void TakeDueCopy();
    void PrefetchDueEvents(uint64_t clock) const;
    void DropDueCopySlot(int32_t index);
    // Claims the idle event for a worker and queues it; nothing when a worker holds it.
    void QueueWorker(const EventPtr& ev, Worker work);
    void FinishWorker(Event& ev);
    template <class Call>
    void RunWorker(Call&& call) noexcept;

    // Adds, removals and reschedules through this class, counted; and the count and the earliest due
    // time the last pass left (stepping thread only). A due time written straight into an event is
    // seen by the next step's pass.
    std::atomic<uint64_t> changes_{0};
    uint64_t changesAtLastPass_ = 0;
    uint64_t nextDue_ = 0;
    // The stepping thread's copy of every event's due time, in the list's order, and what it was taken
    // at: the list's version, the change count and the count of outside due-time writes.
    std::vector<uint64_t> dueTimes_;
    bool dueCopyValid_ = false;
    int32_t dueCopyVersion_ = 0;
    uint64_t dueCopyChanges_ = 0;
    uint64_t dueCopyWrites_ = 0;
    platform::ThreadPool* pool_;
    mutable std::mutex workersMutex_;
    std::condition_variable workersDone_;
    int32_t workersInFlight_ = 0;
};

}  // namespace Net::Event
