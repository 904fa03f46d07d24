/*
 * Holds answers in an unsorted list, each stamped with its due time and a rising number, and runs
 * the due ones from a frame step that lasts as long as the timeline.
 */
#include "platform/store/ScriptedTimeline.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/runtime/Clock.h"

namespace platform::store {

ScriptedTimeline::ScriptedTimeline(Engine& engine)
    : engine_(engine),
      step_(engine.AddFrameStep(FramePhase::BeforeUpdate, "Scripted store answers", [this] { Deliver(); })) {}

ScriptedTimeline::~ScriptedTimeline() {
    // The step's callback holds `this`, so it must go before the members do; the engine has to be
    // alive here.
    engine_.Steps().Remove(step_);
}

void ScriptedTimeline::After(uint64_t delayMs, std::function<void()> answer) {
    entries_.push_back({Clock::Milliseconds() + delayMs, nextOrder_++, std::move(answer)});
}

void ScriptedTimeline::Deliver() {
    const uint64_t now = Clock::Milliseconds();
    // An answer may schedule further answers; those wait for a later pass.
    std::vector<Entry> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // The number settles ties, which std::sort alone would not keep in order: (due 50, order 3),
    // (50, 1), (20, 5) run as 5, 1, 3.
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Entry& entry : due) entry.answer();
}

}  // namespace platform::store
