// The numbering of one generator client's echo messages and the check of the echoes it gets back.
// Every connection is an epoch of its own, numbered from 0; a message carries the client's index, the
// epoch and its number. On the connection that sent them, echoes must come back exactly in order: a
// number above the next expected one means messages were lost, one at or below an already received one
// means a duplicate or a late (reordered) echo. Echoes of an earlier connection may still arrive on a
// later one (a resumed server record sends what it had queued): they must keep rising, and the gaps
// they leave are losses while no connection was live, which are not faults.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace LoadGenerator {

enum class EchoVerdict {
    InOrder,    // the next echo of the live connection
    Carried,    // a later echo of an earlier connection
    Gap,        // live connection: numbers were skipped (lost)
    Late,       // a number already passed: duplicated or reordered
    Misrouted,  // meant for another client
    Unknown,    // an epoch this client never opened, or a payload too short to carry a number
};

// The fixed head of a numbered payload: client index, epoch (32-bit each) and number (64-bit),
// little-endian.
constexpr size_t kNumberedHeadBytes = 16;

struct EchoNumber {
    uint32_t client = 0;
    uint32_t epoch = 0;
    uint64_t number = 0;
};

void WriteNumbered(std::span<uint8_t> payload, const EchoNumber& number);
bool ReadNumbered(std::span<const uint8_t> payload, EchoNumber& number);

class EchoSequence {
public:
    explicit EchoSequence(uint32_t client = 0) : client_(client) {}

    // Opens the next connection's epoch and returns it.
    uint32_t NewEpoch();
    // The number of the next message on the current epoch (and counts it as sent).
    EchoNumber NextToSend();
    EchoVerdict Receive(const EchoNumber& echo);

    // Messages of the current epoch sent and not yet echoed.
    uint64_t Outstanding() const;
    // Messages skipped by the live connection's echoes (the sum of every Gap's size).
    uint64_t Lost() const { return lost_; }

private:
    struct Epoch {
        uint64_t sent = 0;
        uint64_t expected = 0;
    };
    uint32_t client_;
    std::vector<Epoch> epochs_;
    uint64_t lost_ = 0;
};

}  // namespace LoadGenerator
