/*
 * Hands out 32-bit identities for one client, first from the pool of returned ones, then from a
 * counter that runs to the end of the range. Take yields nothing and PushIdentity drops its
 * argument until Init has run, and again after UnInit.
 */
#include "framework/scene/NetworkIdentityRange.h"

namespace Net::Component {

void NetworkIdentityRange::Init(int32_t capacity, int32_t uid) {
    Capacity = capacity;
    // User id 10000 with capacity 5000 gives (10000 - 9999) * 5000 + 10000 = 15000, so the counter
    // yields 15000 to 19999.
    start_ = Offset(uid, capacity);
    IDENTITY = start_;
    IDENTITY_MAX = static_cast<int32_t>(static_cast<uint32_t>(start_) + static_cast<uint32_t>(capacity));
    IDENTITY_POOL.clear();
    initialised_ = true;
}

void NetworkIdentityRange::UnInit() {
    IDENTITY = -1;
    IDENTITY_MAX = 0;
    Capacity = 0;
    start_ = 0;
    IDENTITY_POOL.clear();
    initialised_ = false;
}

bool NetworkIdentityRange::Take(int32_t& identity) {
    if (!IDENTITY_POOL.empty()) {
        identity = IDENTITY_POOL.front();
        IDENTITY_POOL.pop_front();
        return true;
    }
    // Counted from the start, so a range that wraps past the end of the 32-bit values ends where it should.
    const uint32_t used = static_cast<uint32_t>(IDENTITY) - static_cast<uint32_t>(start_);
    if (Capacity <= 0 || used >= static_cast<uint32_t>(Capacity)) return false;
    identity = IDENTITY;
    IDENTITY = static_cast<int32_t>(static_cast<uint32_t>(IDENTITY) + 1u);
    return true;
}

void NetworkIdentityRange::PushIdentity(int32_t identity) {
    if (initialised_) IDENTITY_POOL.push_back(identity);
}

}  // namespace Net::Component
