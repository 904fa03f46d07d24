#pragma once

#include <atomic>
#include <utility>

#include "framework/base/collections/QueueSafe.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {

// A send queue of the client that also tells, at the cost of one load, whether the send pass may find
// a model in it: every Enqueue through it marks it, and the pass takes the mark down when it empties it
// (and sets it again when it leaves models behind). So the pass of an idle client, every millisecond,
// does not walk the queue's segments.
class SendQueue : public System::QueueSafe<Share::RPCModel> {
public:
    void Enqueue(Share::RPCModel model) {
        QueueSafe::Enqueue(std::move(model));
        marked_.store(true);
    }
    // True when a model may be waiting; the mark is taken down.
    bool TakeMark() { return marked_.load(std::memory_order_relaxed) && marked_.exchange(false); }
    // Marks it again (models were left behind).
    void Mark() { marked_.store(true); }

private:
    std::atomic<bool> marked_{false};
};

}  // namespace Net::Client
