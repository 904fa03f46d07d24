#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/FrameSteps.h"

namespace platform {
class Engine;
}

namespace platform::store {

// The clock of the scripted stand-ins: answers due at a millisecond of platform::Clock, delivered on the
// main thread at the start of the first frame at or after that time (before the update pass), in order
// of due time and, for equal times, of scheduling. Tests move a ScopedManualClock and run frames.
class ScriptedTimeline {
public:
    explicit ScriptedTimeline(Engine& engine);
    ~ScriptedTimeline();
    ScriptedTimeline(const ScriptedTimeline&) = delete;
    ScriptedTimeline& operator=(const ScriptedTimeline&) = delete;

    // Runs `answer` `delayMs` milliseconds from now.
    void After(uint64_t delayMs, std::function<void()> answer);
    size_t Pending() const { return entries_.size(); }
    // Delivers what is due now (the frame step calls it).
    void Deliver();

private:
    struct Entry {
        uint64_t due;
        uint64_t order;
        std::function<void()> answer;
    };

    Engine& engine_;
    FrameSteps::Token step_;
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
};

}  // namespace platform::store
