/*
 * Keeps the steps of all phases in one vector in the order added, and Run picks out those of its
 * phase. While any Run is active, removal only marks an entry, and the outermost Run erases the
 * marked ones at its end.
 */
#include "platform/engine/FrameSteps.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

FrameSteps::Token FrameSteps::Add(FramePhase phase, std::string name, std::function<void()> step) {
    if (!step) throw ArgumentNullException("step");
    const Token token = ++lastToken_;
    steps_.push_back(Step{token, phase, std::move(name), std::move(step), false});
    return token;
}

bool FrameSteps::Remove(Token token) {
    for (auto& step : steps_) {
        if (step.token == token && !step.removed) {
            step.removed = true;
            // Erasing during a run would shift later entries under the loop's index, so it waits
            // until no run is active.
            if (running_ == 0) std::erase_if(steps_, [](const Step& s) { return s.removed; });
            return true;
        }
    }
    return false;
}

void FrameSteps::Run(FramePhase phase) {
    ++running_;
    // Taken once, so steps added from here on lie past the end of this pass.
    const size_t count = steps_.size();
    for (size_t i = 0; i < count; ++i) {
        if (steps_[i].phase != phase || steps_[i].removed) continue;
        // Copied: the step may add steps, which may move the vector.
        std::function<void()> run = steps_[i].run;
        try {
            run();
        } catch (...) {
            // The index still names the same step, even if the callback added or removed steps.
            Console::LogError(fmt::format("Frame step '{}' failed: {}", steps_[i].name,
                                          FullTextOf(std::current_exception())));
        }
    }
    if (--running_ == 0) std::erase_if(steps_, [](const Step& s) { return s.removed; });
}

std::vector<std::string> FrameSteps::Names(FramePhase phase) const {
    std::vector<std::string> names;
    for (const auto& step : steps_) {
        if (step.phase == phase && !step.removed) names.push_back(step.name);
    }
    return names;
}

}  // namespace platform
