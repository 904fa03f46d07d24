#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "game/shell/BaseAdHelper.h"
#include "game/shell/SrcMonoSingleton.h"
#include "platform/tasks/Task.h"

namespace game {

// The game's entry to rewarded videos: a window hands it the grant (AddListener) and asks for an ad
// (PlayAd). Ad-free players get the grant at once; otherwise an ad may start only while CanShow is set,
// which a play clears for 5 s of game time. The ad itself goes through the ad helper (a TapAdHelper made
// with the manager). Daily limits are the windows' business. Main thread only.
class AdsManager final : public SrcFramework::SrcMonoSingleton<AdsManager> {
public:
    static constexpr std::string_view kFullTypeName = "AdsManager";
    using Action = std::function<void()>;
    // Game time between two ads.
    static constexpr double kCooldownSeconds = 5;

    // The grant of the current ad; kept after it ran, replaced by the next AddListener.
    Action RewardCallBack;
    // An ad may start now (scene data).
    bool CanShow = true;
    // The player skips ads (the record's ad_isfree, set at login).
    bool isFree = false;
    std::shared_ptr<BaseAdHelper> m_AdHelper;

    AdsManager() = default;
    // Its helper answers to this manager alone.
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    void InitAd() { m_AdHelper->InitAd(); }
    void AddListener(Action action) { RewardCallBack = std::move(action); }
    void RemoveAllListener() { RewardCallBack = nullptr; }
    void PlayAd();

protected:
    // Makes the ad helper when no scene gave one.
    void OnCreate() override;

private:
    platform::Task<> Cooldown();

    platform::Task<> cooldown_;
};

}  // namespace game
