#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// An awaited answer: created by the request code (main thread), completed by the dispatcher on the
// receive thread. The dispatcher writes `model` and then sets IsCompleted (release); the awaiting code
// reads IsCompleted (acquire) and then `model`, so the flag publishes the answer. Not copyable.
class RPCModelTask {
public:
    using Callback = std::function<void(const std::vector<platform::Boxed>& pars)>;

    RPCModelTask() = default;
    RPCModelTask(const RPCModelTask&) = delete;
    RPCModelTask& operator=(const RPCModelTask&) = delete;

    bool IsCompleted() const { return isCompleted_.load(std::memory_order_acquire); }
    void SetIsCompleted(bool value) { isCompleted_.store(value, std::memory_order_release); }

    // The answer once completed.
    RPCModel model;
    // True: the answer goes no further than this task.
    bool intercept = false;
    // When set, the dispatcher queues a call of it with the answer's arguments for the main thread.
    Callback callback;
    // Deadline on the millisecond tick counter; a task past it takes no answer.
    uint32_t tick = 0;

private:
    std::atomic<bool> isCompleted_{false};
};

}  // namespace Net::Share
