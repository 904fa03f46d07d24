/*
 * Numbers a client's outgoing messages per connection and judges each echo by what was sent and
 * what is expected next. WriteNumbered and ReadNumbered carry the number in a payload's first 16
 * bytes; EchoSequence keeps two counters per epoch, and the last epoch is the live one.
 */
#include "tools/load_generator/EchoSequence.h"

namespace LoadGenerator {

namespace {

void Put(std::span<uint8_t> out, size_t at, uint64_t value, size_t bytes) {
    // Lowest byte first: 0x0102 in four bytes becomes 02 01 00 00.
    for (size_t k = 0; k < bytes; ++k) out[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

uint64_t Get(std::span<const uint8_t> in, size_t at, size_t bytes) {
    uint64_t value = 0;
    for (size_t k = 0; k < bytes; ++k) value |= static_cast<uint64_t>(in[at + k]) << (8 * k);
    return value;
}

}  // namespace

void WriteNumbered(std::span<uint8_t> payload, const EchoNumber& number) {
    if (payload.size() < kNumberedHeadBytes) return;
    Put(payload, 0, number.client, 4);
    Put(payload, 4, number.epoch, 4);
    Put(payload, 8, number.number, 8);
}

bool ReadNumbered(std::span<const uint8_t> payload, EchoNumber& number) {
    if (payload.size() < kNumberedHeadBytes) return false;
    number.client = static_cast<uint32_t>(Get(payload, 0, 4));
    number.epoch = static_cast<uint32_t>(Get(payload, 4, 4));
    number.number = Get(payload, 8, 8);
    return true;
}

uint32_t EchoSequence::NewEpoch() {
    epochs_.emplace_back();
    return static_cast<uint32_t>(epochs_.size() - 1);
}

EchoNumber EchoSequence::NextToSend() {
    if (epochs_.empty()) NewEpoch();
    Epoch& current = epochs_.back();
    return {client_, static_cast<uint32_t>(epochs_.size() - 1), current.sent++};
}

EchoVerdict EchoSequence::Receive(const EchoNumber& echo) {
    if (echo.client != client_) return EchoVerdict::Misrouted;
    if (echo.epoch >= epochs_.size()) return EchoVerdict::Unknown;
    Epoch& epoch = epochs_[echo.epoch];
    if (echo.number >= epoch.sent) return EchoVerdict::Unknown;
    if (echo.number < epoch.expected) return EchoVerdict::Late;
    const bool live = echo.epoch + 1 == epochs_.size();
    // With 3 expected and 5 received, 2 were skipped and 6 is expected next; a 4 arriving after
    // that is Late.
    const uint64_t skipped = echo.number - epoch.expected;
    epoch.expected = echo.number + 1;
    // A gap in an earlier epoch moves its `expected` on but adds nothing to `lost_`.
    if (!live) return EchoVerdict::Carried;
    if (skipped == 0) return EchoVerdict::InOrder;
    lost_ += skipped;
    return EchoVerdict::Gap;
}

uint64_t EchoSequence::Outstanding() const {
    if (epochs_.empty()) return 0;
    // Skipped numbers no longer count as outstanding: with 8 sent and 6 expected next, 2 remain.
    return epochs_.back().sent - epochs_.back().expected;
}

}  // namespace LoadGenerator
