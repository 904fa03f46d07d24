#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/engine/Handle.h"

namespace platform {

class Component;
class Engine;
class MethodInfo;

// The calls of component methods by name that wait for a later frame: once after a delay, or after a
// delay and then at a repeat interval until cancelled. Delays and intervals are game time of the frame
// clock (a time scale of 0 holds them). Only a parameterless method registered for the component's type
// can be called this way, as with message sends; asking for any other name logs an error and schedules
// nothing. Due calls run after the update pass, in the order they fall due (calls due together in the
// order they were asked for), at most once per call per frame, never in the frame that asked for them;
// a repeating call that fell behind runs once and resumes its interval from that frame. A call runs
// whether or not its component is enabled; the calls of a destroyed component are dropped. An error
// raised by the method is logged and the other calls run. Reached through the component's own
// Invoke, InvokeRepeating, CancelInvoke and IsInvoking; one per engine, main thread only.
class DelayedCalls {
public:
    explicit DelayedCalls(Engine& engine);
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // A delay below 0 (or NaN) counts as 0. A repeat interval must be above 0 and finite, else it is
    // logged as an error and nothing is scheduled.
    void CallLater(Component& component, std::string_view methodName, float delaySeconds);
    void CallRepeating(Component& component, std::string_view methodName, float delaySeconds,
                       float intervalSeconds);
    // Every pending call of the component, or only those of one method name.
    void Cancel(const Component& component);
    void Cancel(const Component& component, std::string_view methodName);
    bool IsPending(const Component& component) const;
    bool IsPending(const Component& component, std::string_view methodName) const;

private:
    struct Call {
        uint64_t order;
        Handle<Component> target;
        const Component* owner;  // identity only: also matches once the component is gone
        std::string methodName;
        const MethodInfo* method;
        double due;
        float interval;  // 0: once
        int32_t askedInFrame;
    };

    void Add(Component& component, std::string_view methodName, float delaySeconds, float intervalSeconds);
    void RunDue();

    Engine& engine_;
    FrameSteps::Token step_;
    std::vector<Call> calls_;
    uint64_t lastOrder_ = 0;
};

}  // namespace platform
