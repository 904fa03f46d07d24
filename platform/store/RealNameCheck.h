#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::store {

// The store's real-name verification and play-time limit service. Its callback gets (code, message).
class IRealNameCheck {
public:
    using Callback = std::function<void(int32_t code, const std::string& message)>;

    virtual ~IRealNameCheck() = default;
    virtual void Init(const std::string& gameId, bool showSwitchAccount, Callback callback) = 0;
    // Starts the check for a signed-in user.
    virtual void Startup(const std::string& userId, bool isStoreUser) = 0;
    virtual void Exit() = 0;
};

}  // namespace platform::store
