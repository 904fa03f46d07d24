#include "framework/base/scheduling/TimerEvent.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/FixedRateWindow.h"
#include "framework/base/scheduling/ThreadStop.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Event {

namespace {

void LogTimerFailure(std::exception_ptr error) noexcept {
    NDebug::LogError("计时器异常:" + platform::FullTextOf(error));
}

}  // namespace

TimerEvent::TimerEvent(platform::ThreadPool* pool) : startTick(platform::Clock::TickCount()), pool_(pool) {
    nextTick = startTick + FixedRateWindow::kWindowMs;
}

TimerEvent::~TimerEvent() {
    std::unique_lock lock(workersMutex_);
    workersDone_.wait(lock, [this] { return workersInFlight_ == 0; });
}

uint64_t TimerEvent::FirstDue(float seconds) const {
    const float sum = seconds * 1000.0f + static_cast<float>(time.load());
    return platform::FloatToInt<uint64_t>(sum);
}

uint64_t TimerEvent::Period(float seconds) {
    return platform::FloatToInt<uint64_t>(seconds * 1000.0f);
}

int32_t TimerEvent::Add(EventPtr ev) {
    const int32_t id = eId.fetch_add(1) + 1;
    ev->eventId = id;
    events.Add(std::move(ev));
    changes_.fetch_add(1);
    return id;
}

void TimerEvent::RemoveSlot(int32_t index, const EventPtr& ev) {
    std::lock_guard lock(events.SyncRoot());
    if (index < events.Count() && events[index] == ev) {
        events.RemoveAt(index);
        return;
    }
    // Someone else changed the list under us (a direct Clear or Remove): find the event again.
    for (int32_t i = 0; i < events.Count(); ++i) {
        if (events[i] == ev) {
            events.RemoveAt(i);
            return;
        }
    }
}

void TimerEvent::RemoveEvent(int32_t eventId) {
    if (EventPtr ev = GetEvent(eventId)) ev->isRemove.store(true);
    changes_.fetch_add(1);
}

TimerEvent::EventPtr TimerEvent::GetEvent(int32_t eventId) const {
    std::lock_guard lock(events.SyncRoot());
    for (int32_t i = 0; i < events.Count(); ++i) {
        const EventPtr& ev = events[i];
        if (ev && ev->eventId == eventId) return ev;
    }
    return nullptr;
}

void TimerEvent::ResetTimeInterval(int32_t eventID, uint64_t interval) {
    if (EventPtr ev = GetEvent(eventID)) {
        ev->timeMax.store(interval);
        ev->time.store(time.load() + interval);
    }
    changes_.fetch_add(1);
}

void TimerEvent::ResetEvents() {
    // `complete` is false only while a worker item holds the event (QueueWorker, FinishWorker): there is
    // nothing stale to reset, and freeing a held event would let a second worker start beside the first.
}

void TimerEvent::UpdateEventFixed(uint32_t interval, bool sleep) {
    UpdateEventFixed(platform::Clock::TickCount(), interval, sleep);
}

void TimerEvent::UpdateEventFixed(uint32_t tick, uint32_t interval, bool sleep) {
    FixedRateWindow window{frame, startTick, nextTick};
    uint32_t missedMs = 0;
    switch (window.Advance(tick, interval, missedMs)) {
        case FixedRateWindow::Step::NewWindow:
            if (missedMs != 0) UpdateEvent(missedMs);  // the ended window's missed steps, in one pass
            break;
        case FixedRateWindow::Step::Step:
            UpdateEvent(interval);
            break;
        case FixedRateWindow::Step::Ahead:
            // The idle pass runs what is due at the same clock. Nothing is when the last pass left
            // every event due later and nothing was added, removed or rescheduled since: the walk is
            // then left out.
            if (changes_.load() != changesAtLastPass_ || nextDue_ <= time.load()) UpdateEvent(0);
            window.Idle(tick, interval, sleep);
            break;
    }
}

void TimerEvent::UpdateEvent(uint32_t interval) {
    const uint64_t clock = time.load(std::memory_order_relaxed) + interval;
    time.store(clock);
    // An event thread asked to stop leaves the rest of the pass to the thread that replaces it.
    const std::stop_token stop = CurrentThreadStopToken();
    // The walk holds the list's lock while it passes over events that are not due and lets it go only
    // around a callback: an idle slot costs two loads, and adders still never wait for a callback.
    // What changes from here on (adds, removals, reschedules, also by this pass's callbacks) makes
    // the next idle pass walk again.
    changesAtLastPass_ = changes_.load();
    uint64_t nextDue = UINT64_MAX;
    std::unique_lock lock(events.SyncRoot());
    int32_t count = events.Count();
    int32_t i = 0;
    while (i < count) {
        if (stop.stop_requested() || i >= events.Count()) {
            // Left early, or the list was cleared or cut under the walk: no earliest due time known.
            nextDue = 0;
            break;
        }
        Event* slot = events[i].get();
        if (slot == nullptr) {
            ++i;
            continue;
        }
        if (slot->isRemove.load()) {
            events.RemoveAt(i);
            count = events.Count();
            continue;  // the former last event now sits at i
        }
        if (const uint64_t due = slot->time.load(); due > clock) {
            nextDue = std::min(nextDue, due);
            ++i;
            continue;
        }
        EventPtr ev = events[i];
        lock.unlock();
        const Outcome outcome = Run(ev, clock);
        lock.lock();
        if (outcome == Outcome::Remove) {
            RemoveSlot(i, ev);
            count = events.Count();
            continue;
        }
        // Its next due time (a worker's event, or one whose callback failed, may still be due).
        nextDue = std::min(nextDue, ev->time.load());
        ++i;
    }
    nextDue_ = nextDue;
}

TimerEvent::Outcome TimerEvent::Run(const EventPtr& ev, uint64_t clock) {
    Event& e = *ev;
    try {
        if (e.ptr1 || e.ptr2) {
            if (e.async) {
                // Passed over while its worker still runs; the worker applies the repeat rule.
                QueueWorker(ev, e.ptr1 ? &TimerEvent::WorkExecute1 : &TimerEvent::WorkExecute2);
                return Outcome::Keep;
            }
            if (e.ptr1) {
                e.ptr1();
            } else {
                e.ptr2(e.obj);
            }
            return RepeatRule(e, clock);
        }
        if (e.ptr3 || e.ptr4) {
            if (e.async) {
                QueueWorker(ev, e.ptr3 ? &TimerEvent::WorkExecute3 : &TimerEvent::WorkExecute4);
                return Outcome::Keep;
            }
            const bool again = e.ptr3 ? e.ptr3() : e.ptr4(e.obj);
            if (again) {
                e.time.store(clock + e.timeMax.load());
                return Outcome::Keep;
            }
            return RepeatRule(e, clock);
        }
        return RepeatRule(e, clock);
    } catch (...) {
        // The event stays as it was: still due, so it runs again at the next pass.
        LogTimerFailure(std::current_exception());
        return Outcome::Keep;
    }
}

TimerEvent::Outcome TimerEvent::RepeatRule(Event& ev, uint64_t clock) {
    if (ev.invokeNum.load() == -1) {
        ev.time.store(clock + ev.timeMax.load());
        return Outcome::Keep;
    }
    if (ev.invokeNum.fetch_sub(1) - 1 > 0) {
        ev.time.store(clock + ev.timeMax.load());
        return Outcome::Keep;
    }
    return Outcome::Remove;
}

void TimerEvent::QueueWorker(const EventPtr& ev, void (TimerEvent::*work)(const EventPtr&)) {
    bool idle = true;
    if (!ev->complete.compare_exchange_strong(idle, false)) return;  // its worker still runs
    // The pass looked at the event before the claim; a worker that finished in between may have marked
    // it for removal or set its next due time (it writes both before it frees the event).
    if (ev->isRemove.load() || ev->time.load() > time.load()) {
        ev->complete.store(true);
        return;
    }
    {
        std::lock_guard lock(workersMutex_);
        ++workersInFlight_;
    }
    platform::ThreadPool& pool = pool_ != nullptr ? *pool_ : platform::ThreadPool::Shared();
    if (!pool.Queue([this, ev, work] { (this->*work)(ev); })) {
        FinishWorker(*ev);  // the pool is shutting down: the event stays idle and due
    }
}

void TimerEvent::FinishWorker(Event& ev) {
    ev.complete.store(true);  // last: the stepping thread may queue the next worker from here on
    std::lock_guard lock(workersMutex_);
    --workersInFlight_;
    workersDone_.notify_all();
}

template <class Call>
void TimerEvent::RunWorker(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
        // As for a synchronous event: logged, and the event left due for the next pass.
        LogTimerFailure(std::current_exception());
    }
}

void TimerEvent::WorkExecute1(const EventPtr& state) {
    RunWorker([&] {
        state->ptr1();
        if (RepeatRule(*state, time.load()) == Outcome::Remove) state->isRemove.store(true);
    });
    FinishWorker(*state);
}

void TimerEvent::WorkExecute2(const EventPtr& state) {
    RunWorker([&] {
        state->ptr2(state->obj);
        if (RepeatRule(*state, time.load()) == Outcome::Remove) state->isRemove.store(true);
    });
    FinishWorker(*state);
}

void TimerEvent::WorkExecute3(const EventPtr& state) {
    RunWorker([&] {
        if (state->ptr3()) {
            state->time.store(time.load() + state->timeMax.load());
        } else {
            state->isRemove.store(true);
        }
    });
    FinishWorker(*state);
}

void TimerEvent::WorkExecute4(const EventPtr& state) {
    RunWorker([&] {
        if (state->ptr4(state->obj)) {
            state->time.store(time.load() + state->timeMax.load());
        } else {
            state->isRemove.store(true);
        }
    });
    FinishWorker(*state);
}

int32_t TimerEvent::WorkersInFlight() const {
    std::lock_guard lock(workersMutex_);
    return workersInFlight_;
}

}  // namespace Net::Event
