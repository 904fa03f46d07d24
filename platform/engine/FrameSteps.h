#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Where an inserted step runs within a frame (see Engine::RunFrame for the whole order).
enum class FramePhase {
    BeforeUpdate,     // after posted work, before the start and update passes
    AfterUpdate,      // after the update pass: the frame-loop coroutines run here
    AfterLateUpdate,  // after the late update pass
    EndOfFrame,       // last, after end-of-frame destruction and scene loads
};

// The steps inserted into the frame loop (the framework's main-thread tick, the coroutine scheduler).
// Steps of one phase run in the order added; an error of any type is logged and the next step runs. Steps
// added while a phase runs wait for the next frame. Main thread only.
class FrameSteps {
public:
    using Token = uint64_t;

    Token Add(FramePhase phase, std::string name, std::function<void()> step);
    bool Remove(Token token);
    void Run(FramePhase phase);
    std::vector<std::string> Names(FramePhase phase) const;

private:
    struct Step {
        Token token;
        FramePhase phase;
        std::string name;
        std::function<void()> run;
        bool removed;
    };
    std::vector<Step> steps_;
    Token lastToken_ = 0;
    int running_ = 0;
};

}  // namespace platform
