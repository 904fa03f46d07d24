/*
 * Plays rewarded videos as a chain of callbacks: PlayAd starts a load, the load listener calls
 * OnLoaded, which shows the video, and the listener made for that showing decides whether reward_
 * runs. The steps share _tapRewardAd, which each play replaces. PlayAd turns back until the
 * service reports itself initialised, so InitAd has to come first. The helper must be owned by a
 * shared_ptr, because weak_from_this is otherwise empty and the callbacks that need the helper
 * would do nothing.
 */
#include "game/shell/TapAdHelper.h"

#include <fmt/format.h>

#include "game/shell/PopMessageMananger.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/store/StoreServices.h"

namespace game {

using platform::Console;
namespace store = platform::store;

namespace {

// As the service's notes print a flag.
const char* Flag(bool value) {
    return value ? "True" : "False";
}

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

}  // namespace

TapAdHelper::~TapAdHelper() {
    // CurrentAd hands out the shared pointer, so dropping this share alone might not end the ad;
    // Dispose does so whoever else still holds it.
    if (_tapRewardAd) _tapRewardAd->Dispose();
}

store::IAdService& TapAdHelper::Ads() {
    return store::StoreServices::Of(engine_).Ads();
}

void TapAdHelper::InitAd() {
    store::StoreServices& services = store::StoreServices::Of(engine_);
    // The settings go to the service only; its debug log would print the media key, so it stays off.
    store::StoreSettings settings = services.Settings();
    // Changed on a local copy, so the service's own settings keep their flag.
    settings.adDebugLog = false;
    // Location is neither used nor given; phone and Wi-Fi state, storage and the Android id may be used;
    // the IMEI is empty; no OAID or custom user.
    const store::AdPrivacy privacy{};
    std::weak_ptr<TapAdHelper> weak = weak_from_this();
    // Permission is asked for from this callback and also right after Init returns, so
    // RequestPermission can run twice for one InitAd.
    services.Ads().Init(settings, privacy, [weak] {
        if (auto self = weak.lock()) self->RequestPermission();
    });
    Console::Log("Tap广告:初始化完成");
    RequestPermission();
}

void TapAdHelper::RequestPermission() {
    Ads().RequestPermissionIfNecessary();
    Console::Log("Tap广告:请求权限完成");
}

void TapAdHelper::PlayAd() {
    store::IAdService& ads = Ads();
    if (!ads.IsInitialised()) {
        Console::Log("TapAd:加载广告需要先初始化");
        return;
    }
    BaseAdHelper::PlayAd();
    if (_tapRewardAd) {
        _tapRewardAd->Dispose();
        _tapRewardAd.reset();
    }
    const store::RewardAdRequest request{store::StoreServices::Of(engine_).Settings().adRewardPlacementId,
                                         kRewardName, kRewardAmount};
    std::weak_ptr<TapAdHelper> weak = weak_from_this();
    store::AdLoadListener listener;
    // Captures nothing, so a load error is logged and shown even when the helper has gone in the
    // meantime.
    listener.onError = [](int32_t code, const std::string& message) {
        Console::LogError(fmt::format("加载激励视频错误! 错误 code: {0} message: {1}", code,
                                      message.empty() ? "NULL" : message));
        Toast(message + ", 请稍后重试!");
    };
    listener.onCached = [weak] {
        if (auto self = weak.lock(); self && self->_tapRewardAd)
            Console::Log(
                fmt::format("{0}素材 Cached 完毕! ad != null: {1}", self->_tapRewardAd->Kind(), Flag(true)));
    };
    listener.onLoaded = [weak] {
        if (auto self = weak.lock()) self->OnLoaded();
    };
    // The member is set only once LoadRewardVideo has returned. A callback made before that finds
    // it null: onCached then logs nothing, and OnLoaded stops at its error line without showing a
    // video.
    _tapRewardAd = ads.LoadRewardVideo(request, std::move(listener));
}

void TapAdHelper::OnLoaded() {
    if (_tapRewardAd)
        Console::Log(fmt::format("{0}素材 Load 完毕! ad != null: {1}", _tapRewardAd->Kind(), Flag(true)));
    // Loading takes time, so the service's state is checked again here and not taken over from
    // PlayAd.
    if (!Ads().IsInitialised()) {
        Console::Log("TapAd:播放广告需要先初始化");
        return;
    }
    if (!_tapRewardAd) {
        Console::LogError("TapAd:未加载好视频,无法播放!");
        return;
    }
    _tapRewardAd->Show(InteractionListener());
}

// Needs a loaded ad, since it reads the kind at once. The kind is copied into each callback, so
// their log lines depend on neither the ad nor the helper.
store::AdInteractionListener TapAdHelper::InteractionListener() {
    const std::string kind = _tapRewardAd->Kind();
    // Builds one logging callback per event. `what` is kept as a bare pointer, which holds because
    // each call below passes a string literal.
    auto note = [kind](const char* what) {
        return [kind, what] { Console::Log(fmt::format("[TapTapAD] {0} {1}", kind, what)); };
    };
    store::AdInteractionListener listener;
    listener.onShown = note("OnAdShow");
    listener.onClosed = note("OnAdClose");
    listener.onVideoComplete = note("OnVideoComplete");
    listener.onVideoError = note("OnVideoError");
    listener.onSkipped = note("OnSkippedVideo");
    std::weak_ptr<TapAdHelper> weak = weak_from_this();
    listener.onRewardVerified = [weak, kind](const store::RewardVerification& reward) {
        Console::Log(fmt::format(
            "[TapTapAD] {0} OnRewardVerify rewardVerify: {1} rewardAmount: {2} rewardName: {3} code: {4} "
            "msg: {5}",
            kind, Flag(reward.verified), reward.amount, reward.name, reward.code, reward.message));
        if (auto self = weak.lock()) self->OnRewardVerified(reward);
    };
    return listener;
}

void TapAdHelper::OnRewardVerified(const store::RewardVerification&) {
    // The verification flag and amount are only noted: a reward is granted once the video has run long
    // enough, whatever the service says of it.
    if ((platform::DateTime::Now() - startTime).TotalSeconds() < kMinWatchSeconds) {
        Toast("出现未知错误!");
        return;
    }
    // Calling an empty std::function throws, so a helper built without a reward action just ends
    // here.
    if (reward_) reward_();
}

}  // namespace game
