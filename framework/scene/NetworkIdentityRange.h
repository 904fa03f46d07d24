#pragma once

#include <cstdint>
#include <deque>

namespace Net::Component {

// The identities one client hands out: the range Capacity x (UID - 9999) + 10000 .. + Capacity, a
// counter through it and a first-in-first-out pool of released identities. Owned by the scene
// manager (one per process in a game; one per peer when tests run two in one process). All range
// arithmetic is unsigned 32-bit, so a user id or capacity from the network cannot overflow; results
// are read back as 32-bit identities. Main thread.
class NetworkIdentityRange {
public:
    // The first identity of the range of the client with `uid`.
    static int32_t Offset(int32_t uid, int32_t capacity) {
        return static_cast<int32_t>(static_cast<uint32_t>(uid - 9999u) * static_cast<uint32_t>(capacity) +
                                    10000u);
    }
    // Whether `identity` lies in the `capacity` identities from `start` (wrap-safe).
    static bool InRange(int32_t identity, int32_t start, int32_t capacity) {
        return static_cast<uint32_t>(identity) - static_cast<uint32_t>(start) <
               static_cast<uint32_t>(capacity);
    }

    // Sets the range of user id `uid` and empties the pool.
    void Init(int32_t capacity, int32_t uid);
    void UnInit();
    bool IsInitIdentity() const { return initialised_; }
    int32_t GetUserIdOffset(int32_t uid) const { return Offset(uid, Capacity); }

    // The next identity: the oldest pooled one, else the counter's; false when the range is used up.
    bool Take(int32_t& identity);
    // Returns an identity to the pool; dropped while the range is not initialised.
    void PushIdentity(int32_t identity);

    // Next identity of the counter; -1 while not initialised.
    int32_t IDENTITY = -1;
    // First identity after the range.
    int32_t IDENTITY_MAX = 0;
    int32_t Capacity = 0;
    std::deque<int32_t> IDENTITY_POOL;

private:
    int32_t start_ = 0;
    bool initialised_ = false;
};

}  // namespace Net::Component
