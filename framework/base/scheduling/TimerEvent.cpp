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
    ev->kind = KindOf(*ev);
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
        ev->time.Reschedule(time.load() + interval);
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
    // around a callback: adders never wait for a callback. What changes from here on (adds, removals,
    // reschedules, also by this pass's callbacks) makes the next idle pass walk again.
    changesAtLastPass_ = changes_.load();
    uint64_t nextDue = UINT64_MAX;
    std::unique_lock lock(events.SyncRoot());
    // While the copy of the due times is current, an event that is not due is passed over by its copy
    // alone; the due ones are read and run as below. Once anything changes the events (this pass's
    // callbacks included), the rest of the pass reads every event and the copy is taken again after it.
    bool copied = DueCopyCurrent();
    if (copied) PrefetchDueEvents(clock);
    int32_t count = events.Count();
    int32_t i = 0;
    while (i < count) {
        if (copied && dueTimes_[i] > clock) {
            nextDue = std::min(nextDue, dueTimes_[i]);
            ++i;
            continue;
        }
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
            copied = false;
            events.RemoveAt(i);
            count = events.Count();
            continue;  // the former last event now sits at i
        }
        if (const uint64_t due = slot->time.load(); due > clock) {
            if (copied) dueTimes_[i] = due;
            nextDue = std::min(nextDue, due);
            ++i;
            continue;
        }
        EventPtr ev = events[i];
        lock.unlock();
        const Outcome outcome = Run(ev, clock);
        lock.lock();
        copied = copied && DueCopyCurrent();
        if (outcome == Outcome::Remove) {
            RemoveSlot(i, ev);
            if (copied) DropDueCopySlot(i);
            count = events.Count();
            continue;
        }
        // Its next due time (a worker's event, or one whose callback failed, may still be due).
        const uint64_t next = ev->time.load();
        if (copied) dueTimes_[i] = next;
        nextDue = std::min(nextDue, next);
        ++i;
    }
    nextDue_ = nextDue;
    if (!copied) TakeDueCopy();
}

bool TimerEvent::DueCopyCurrent() const {
    return dueCopyValid_ && events.Version() == dueCopyVersion_ && changes_.load() == dueCopyChanges_ &&
           DueTime::OutsideWrites() == dueCopyWrites_ &&
           static_cast<int32_t>(dueTimes_.size()) == events.Count();
}

void TimerEvent::TakeDueCopy() {
    // The counts first: a change made while the events are read shows at the next pass.
    dueCopyChanges_ = changes_.load();
    dueCopyWrites_ = DueTime::OutsideWrites();
    dueCopyVersion_ = events.Version();
    const int32_t count = events.Count();
    dueTimes_.resize(static_cast<size_t>(count));
    dueCopyValid_ = true;
    for (int32_t i = 0; i < count; ++i) {
        const Event* slot = events[i].get();
        if (slot == nullptr) {
            dueTimes_[i] = UINT64_MAX;  // an empty slot is never due
            continue;
        }
        if (slot->isRemove.load()) {
            // Marked while the pass was past it: the next pass reads every event and drops it.
            dueCopyValid_ = false;
            return;
        }
        dueTimes_[i] = slot->time.load();
    }
}

void TimerEvent::PrefetchDueEvents(uint64_t clock) const {
    // Between two passes the stepping thread sleeps and its core's caches go cold; the due events would
    // then be read one after another, each read waiting on memory. Asking for all of them first, then
    // for what their callbacks read, lets those reads overlap. Only hints: a wrong address costs
    // nothing but the hint.
    const int32_t count = static_cast<int32_t>(dueTimes_.size());
    for (int32_t i = 0; i < count; ++i) {
        if (dueTimes_[i] > clock) continue;
        const Event* slot = events[i].get();
        if (slot == nullptr) continue;
        const auto at = reinterpret_cast<uintptr_t>(slot);
        __builtin_prefetch(slot);
        __builtin_prefetch(&slot->warm);
        // The shared count that std::make_shared puts in the line before the event: the pass copies
        // the pointer before the callback.
        __builtin_prefetch(reinterpret_cast<const void*>(at - alignof(Event)));
    }
    for (int32_t i = 0; i < count; ++i) {
        if (dueTimes_[i] > clock) continue;
        const Event* slot = events[i].get();
        if (slot == nullptr) continue;
        __builtin_prefetch(slot->callable);
        for (const void* address : slot->warm) {
            if (address == nullptr) break;
            __builtin_prefetch(address);
        }
    }
}

void TimerEvent::DropDueCopySlot(int32_t index) {
    // The list's own swap-with-last removal, on the copy.
    dueTimes_[index] = dueTimes_.back();
    dueTimes_.pop_back();
    dueCopyVersion_ = events.Version();
}

TimerEvent::CallbackKind TimerEvent::KindOf(const Event& ev) {
    if (ev.ptr1) return CallbackKind::Action;
    if (ev.ptr2) return CallbackKind::ActionOnObject;
    if (ev.ptr3) return CallbackKind::Function;
    if (ev.ptr4) return CallbackKind::FunctionOnObject;
    return CallbackKind::None;
}

TimerEvent::Outcome TimerEvent::Run(const EventPtr& ev, uint64_t clock) {
    Event& e = *ev;
    if (e.kind == CallbackKind::Unknown) e.kind = KindOf(e);
    try {
        if (e.async && e.kind != CallbackKind::None) {
            // Passed over while its worker still runs; the worker applies the repeat rule.
            QueueWorker(ev, WorkerOf(e.kind));
            return Outcome::Keep;
        }
        switch (e.kind) {
            case CallbackKind::Action:
                e.ptr1();
                return RepeatRule(e, clock);
            case CallbackKind::ActionOnObject:
                e.ptr2(e.obj);
                return RepeatRule(e, clock);
            case CallbackKind::Function:
                return Rescheduled(e, clock, e.ptr3());
            case CallbackKind::FunctionOnObject:
                return Rescheduled(e, clock, e.ptr4(e.obj));
            default:
                return RepeatRule(e, clock);
        }
    } catch (...) {
        // The event stays as it was: still due, so it runs again at the next pass.
        LogTimerFailure(std::current_exception());
        return Outcome::Keep;
    }
}

TimerEvent::Worker TimerEvent::WorkerOf(CallbackKind kind) {
    switch (kind) {
        case CallbackKind::Action:
            return &TimerEvent::WorkExecute1;
        case CallbackKind::ActionOnObject:
            return &TimerEvent::WorkExecute2;
        case CallbackKind::Function:
            return &TimerEvent::WorkExecute3;
        default:
            return &TimerEvent::WorkExecute4;
    }
}

TimerEvent::Outcome TimerEvent::Rescheduled(Event& ev, uint64_t clock, bool again) {
    // A function that answers true runs again one period later; false ends it by the repeat rule.
    if (!again) return RepeatRule(ev, clock);
    ev.time.Reschedule(clock + ev.timeMax.load());
    return Outcome::Keep;
}

TimerEvent::Outcome TimerEvent::RepeatRule(Event& ev, uint64_t clock) {
    if (ev.invokeNum.load() == -1) {
        ev.time.Reschedule(clock + ev.timeMax.load());
        return Outcome::Keep;
    }
    if (ev.invokeNum.fetch_sub(1) - 1 > 0) {
        ev.time.Reschedule(clock + ev.timeMax.load());
        return Outcome::Keep;
    }
    return Outcome::Remove;
}

void TimerEvent::QueueWorker(const EventPtr& ev, Worker work) {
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
    changes_.fetch_add(1);    // the worker's writes to the event: the next pass reads every event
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
            state->time.Reschedule(time.load() + state->timeMax.load());
        } else {
            state->isRemove.store(true);
        }
    });
    FinishWorker(*state);
}

void TimerEvent::WorkExecute4(const EventPtr& state) {
    RunWorker([&] {
        if (state->ptr4(state->obj)) {
            state->time.Reschedule(time.load() + state->timeMax.load());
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
