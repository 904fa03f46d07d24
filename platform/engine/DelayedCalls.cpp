/*
 * Keeps pending named calls in one list, in the order they were asked for, and works through it
 * from a step the engine runs after the update pass. Requests append an entry, cancels erase
 * entries by owner address, and RunDue walks a copied selection while looking each live entry up
 * again, because the methods it calls may change the list.
 */
#include "platform/engine/DelayedCalls.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NamedMethods.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

DelayedCalls::DelayedCalls(Engine& engine)
    : engine_(engine),
      step_(engine.AddFrameStep(FramePhase::AfterUpdate, "delayed calls", [this] { RunDue(); })) {}

DelayedCalls::~DelayedCalls() {
    // The step captures this, so it must be removed before the members go, and engine_ must still
    // exist here.
    engine_.Steps().Remove(step_);
}

void DelayedCalls::CallLater(Component& component, std::string_view methodName, float delaySeconds) {
    Add(component, methodName, delaySeconds, 0);
}

void DelayedCalls::CallRepeating(Component& component, std::string_view methodName, float delaySeconds,
                                 float intervalSeconds) {
    // The negated comparison also rejects NaN, which a plain test for 0 or less would let through.
    if (!(intervalSeconds > 0) || std::isinf(intervalSeconds)) {
        Console::LogError(
            fmt::format("The repeat interval {} of '{}' on '{}' is not above 0; nothing is scheduled.",
                        intervalSeconds, methodName, component.Name()));
        return;
    }
    Add(component, methodName, delaySeconds, intervalSeconds);
}

void DelayedCalls::Add(Component& component, std::string_view methodName, float delaySeconds,
                       float intervalSeconds) {
    const MethodInfo* method = FindNamedMethod(component, methodName);
    if (method == nullptr) {
        Console::LogError(
            fmt::format("'{}' has no method '{}' that can be called by name; nothing is scheduled.",
                        component.Name(), methodName));
        return;
    }
    const double delay = delaySeconds > 0 ? delaySeconds : 0;
    const FrameClock& clock = engine_.Time();
    // At time 10 a delay of 0.5 gives a due time of 10.5. A delay of 0 is due at once, and only
    // the stored frame number holds it back until the next frame.
    calls_.push_back({++lastOrder_, Handle<Component>(component), &component, std::string(methodName), method,
                      clock.Time() + delay, intervalSeconds, clock.FrameCount()});
}

void DelayedCalls::Cancel(const Component& component) {
    std::erase_if(calls_, [&](const Call& call) { return call.owner == &component; });
}

void DelayedCalls::Cancel(const Component& component, std::string_view methodName) {
    std::erase_if(
        calls_, [&](const Call& call) { return call.owner == &component && call.methodName == methodName; });
}

bool DelayedCalls::IsPending(const Component& component) const {
    // The address alone could belong to a new component placed where a destroyed one was, so the
    // handle must also be alive.
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& call) { return call.owner == &component && call.target.Alive(); });
}

bool DelayedCalls::IsPending(const Component& component, std::string_view methodName) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return call.owner == &component && call.methodName == methodName && call.target.Alive();
    });
}

void DelayedCalls::RunDue() {
    std::erase_if(calls_, [](const Call& call) { return !call.target.Alive(); });
    const FrameClock& clock = engine_.Time();
    const double now = clock.Time();
    // This frame's due calls, chosen before any runs: a method may ask for, or cancel, calls.
    std::vector<Call> due;
    for (const Call& call : calls_) {
        if (call.due <= now && call.askedInFrame < clock.FrameCount()) due.push_back(call);
    }
    std::stable_sort(due.begin(), due.end(), [](const Call& x, const Call& y) { return x.due < y.due; });
    for (const Call& chosen : due) {
        auto pending = std::find_if(calls_.begin(), calls_.end(),
                                    [&](const Call& call) { return call.order == chosen.order; });
        if (pending == calls_.end()) continue;  // cancelled by a call that ran before it
        Component* target = pending->target.Get();
        if (pending->interval == 0) {
            // The entry is erased or rescheduled before the method runs: the method may then ask
            // for itself again or cancel its own repeats, and pending, which such changes can
            // invalidate, is not used after the call.
            calls_.erase(pending);
        } else {
            pending->due += pending->interval;
            // With interval 1 and due 10, running at 10.2 gives 11. Running at 13.5 also gives 11
            // first, which has passed, so the next is 14.5.
            if (pending->due <= now) pending->due = now + pending->interval;
        }
        if (target == nullptr) continue;
        try {
            CallNamedMethod(*target, *chosen.method);
        } catch (...) {
            Console::LogError(fmt::format("The delayed call of '{}' on '{}' failed: {}", chosen.methodName,
                                          target->Name(), FullTextOf(std::current_exception())));
        }
    }
}

}  // namespace platform
