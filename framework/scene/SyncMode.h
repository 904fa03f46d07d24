#pragma once

#include <cstdint>

namespace Net::Component {

// Who sends a networked transform and how a receiver applies what it gets; travels in `cmd1` of a
// Transform operation as its number.
enum class SyncMode : int32_t {
    Local = 0,            // checks and sends; received poses are recorded only
    Control = 1,          // checks and sends; received poses are snapped to
    Authorize = 2,        // checks and sends; received poses are recorded only
    Synchronized = 3,     // never sends; follows received poses by interpolation
    SynchronizedAll = 4,  // checks and sends; received poses are snapped to
    None = 5,             // nothing yet: takes a mode from the first received operation
};

// Whether a byte read from the wire names a mode.
constexpr bool IsSyncMode(uint8_t value) {
    return value <= static_cast<uint8_t>(SyncMode::None);
}

// Whether a receiver in this mode snaps to received poses.
constexpr bool SnapsToReceived(SyncMode mode) {
    return mode == SyncMode::Control || mode == SyncMode::SynchronizedAll;
}

// The mode a remote copy takes from its sender's mode: it snaps along with a sender that snaps, and
// follows by interpolation any other.
constexpr SyncMode ModeAdoptedFrom(SyncMode senderMode) {
    return SnapsToReceived(senderMode) ? SyncMode::SynchronizedAll : SyncMode::Synchronized;
}

}  // namespace Net::Component
