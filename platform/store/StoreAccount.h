#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/NoticeBoard.h"
#include "platform/store/StoreSettings.h"

namespace platform::store {

// The player's profile at the store.
struct StoreProfile {
    std::string openId;
    std::string unionId;
    std::string name;
    std::string avatarUrl;

    // {"openId":..., "unionId":..., "name":..., "avatarUrl":...}, as the login note prints it.
    std::string ToJson() const;
};

// A failure the store reports, with its code and message.
struct StoreError {
    int32_t code = 0;
    std::string message;
};

// The store's account service: start-up, the signed-in user, login, profile and logout. Answers come
// later, on the main thread. Main thread only.
class IStoreAccount {
public:
    using LoginDone = std::function<void(const std::optional<StoreError>& error)>;
    using ProfileDone = std::function<void(const std::optional<StoreProfile>& profile,
                                           const std::optional<StoreError>& error)>;

    virtual ~IStoreAccount() = default;
    virtual void Init(const StoreSettings& settings, const NoticeBoardConfig& noticeBoard) = 0;
    // Whether a user is signed in already (from an earlier run).
    virtual bool HasCurrentUser() const = 0;
    // Signs in at the store asking for `permissions`; `done` gets nothing on success or the error.
    virtual void Login(const std::vector<std::string>& permissions, LoginDone done) = 0;
    virtual void FetchProfile(ProfileDone done) = 0;
    virtual void Logout() = 0;
};

}  // namespace platform::store
