#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/StoreSettings.h"

namespace platform::store {

// The answers the game gives to the ad service's privacy questions.
struct AdPrivacy {
    bool canUseLocation = false;
    bool canUsePhoneState = true;
    bool canUseWifiState = true;
    bool canUseWriteExternal = true;
    bool canUseAndroidId = true;
    std::string deviceImei;
    bool alist = true;
};

struct RewardAdRequest {
    int64_t placementId = 0;
    std::string rewardName;
    int32_t rewardAmount = 1;
};

// What the ad service reports when a rewarded video has been watched.
struct RewardVerification {
    bool verified = false;
    int32_t amount = 0;
    std::string name;
    int32_t code = 0;
    std::string message;
};

// Listeners of one ad's loading.
struct AdLoadListener {
    std::function<void(int32_t code, const std::string& message)> onError;
    std::function<void()> onCached;
    std::function<void()> onLoaded;
};

// Listeners of one ad while it is shown.
struct AdInteractionListener {
    std::function<void()> onShown;
    std::function<void()> onClosed;
    std::function<void()> onVideoComplete;
    std::function<void()> onVideoError;
    std::function<void()> onSkipped;
    std::function<void(const RewardVerification&)> onRewardVerified;
};

// One rewarded-video ad. Nothing reaches its listeners once it is disposed.
class IRewardVideoAd {
public:
    virtual ~IRewardVideoAd() = default;
    // The ad's kind, as the ad notes print it.
    virtual std::string Kind() const = 0;
    virtual void Show(AdInteractionListener listener) = 0;
    virtual void Dispose() = 0;
    virtual bool IsDisposed() const = 0;
};

// The ad service: start-up with the ad settings, permissions, and rewarded videos. Answers come later,
// on the main thread. Main thread only.
class IAdService {
public:
    virtual ~IAdService() = default;
    virtual void Init(const StoreSettings& settings, const AdPrivacy& privacy,
                      std::function<void()> onInited) = 0;
    virtual bool IsInitialised() const = 0;
    virtual void RequestPermissionIfNecessary() = 0;
    virtual std::shared_ptr<IRewardVideoAd> LoadRewardVideo(const RewardAdRequest& request,
                                                            AdLoadListener listener) = 0;
};

}  // namespace platform::store
