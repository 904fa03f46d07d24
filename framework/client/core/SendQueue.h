#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "framework/base/collections/QueueSafe.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {

// A send queue of the client that also tells, at the cost of one load, whether the send pass may find
// a model in it: every Enqueue through it sets its bit in a mark word, and the pass takes the bit down
// when it empties the queue (and sets it again when it leaves models behind). The client keeps the
// marks of its queues in one word beside its send counters, so that the pass of an idle client, every
// millisecond, reads one word instead of walking each queue's segments.
class SendQueue : public System::QueueSafe<Share::RPCModel> {
public:
    // `marks` outlives the queue; `bit` is this queue's own.
    SendQueue(std::atomic<uint32_t>& marks, uint32_t bit) : marks_(marks), bit_(bit) {}

    void Enqueue(Share::RPCModel model) {
        QueueSafe::Enqueue(std::move(model));
        marks_.fetch_or(bit_);
    }
    // True when a model may be waiting; the mark is taken down.
    bool TakeMark() {
        return (marks_.load(std::memory_order_relaxed) & bit_) != 0 && (marks_.fetch_and(~bit_) & bit_) != 0;
    }
    // Marks it again (models were left behind).
    void Mark() { marks_.fetch_or(bit_); }
    // Where the queue keeps what TakeMark reads before the mark word (the reference and the bit), for
    // callers that ask for that memory ahead of a run.
    const void* MarkFields() const { return &bit_; }

private:
    std::atomic<uint32_t>& marks_;
    const uint32_t bit_;
};

}  // namespace Net::Client
