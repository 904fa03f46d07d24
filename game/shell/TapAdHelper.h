#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/shell/BaseAdHelper.h"
#include "platform/store/AdService.h"

namespace platform {
class Engine;
}

namespace game {

// The ad helper over the store's ad service (StoreServices::Ads), started with the ad settings of the
// settings file. One rewarded video at a time: a new play disposes the previous one. A reward reported
// less than 10 s of wall-clock time after the play was asked for is refused with "出现未知错误!";
// otherwise `reward` runs, whether or not the service says the reward was verified. Nothing of the
// settings is logged, and the service's own debug log stays off, since it would print them. Listeners
// reach the helper through a weak handle, so a helper that is gone hears nothing. Main thread only.
class TapAdHelper final : public BaseAdHelper, public std::enable_shared_from_this<TapAdHelper> {
public:
    static constexpr const char* kRewardName = "VellmoorAndoird激励视频";
    static constexpr int32_t kRewardAmount = 1;
    // Shortest wall-clock time from the play to an accepted reward.
    static constexpr double kMinWatchSeconds = 10;

    TapAdHelper(platform::Engine& engine, std::function<void()> reward)
        : engine_(engine), reward_(std::move(reward)) {}
    ~TapAdHelper() override;

    void InitAd() override;
    void RequestPermission() override;
    void PlayAd() override;

    const std::shared_ptr<platform::store::IRewardVideoAd>& CurrentAd() const { return _tapRewardAd; }

private:
    platform::store::IAdService& Ads();
    void OnLoaded();
    void OnRewardVerified(const platform::store::RewardVerification& reward);
    platform::store::AdInteractionListener InteractionListener();

    platform::Engine& engine_;
    std::function<void()> reward_;
    std::shared_ptr<platform::store::IRewardVideoAd> _tapRewardAd;
};

}  // namespace game
