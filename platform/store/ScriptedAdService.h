#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/CallRecorder.h"
#include "platform/store/AdService.h"
#include "platform/store/ScriptedTimeline.h"

namespace platform::store {

// One scripted happening while an ad is shown, `atMs` milliseconds after Show.
struct ScriptedAdEvent {
    enum class Kind { Shown, VideoComplete, VideoError, Skipped, RewardVerified, Closed };
    Kind kind;
    uint64_t atMs;
    RewardVerification reward{};
};

// The ad stand-in, answering as a test scripts it at chosen clock offsets (see ScriptedTimeline): start-up
// finishes `initDelayMs` after Init; each load answers with the next scripted outcome (default: cached,
// then loaded, at once); each loaded ad takes the next scripted list of events and plays it when shown
// (default: shown at once). A disposed ad hears nothing more, nor does one whose service is gone. Calls
// (the service's and its ads') are recorded without the settings' ids and keys. Must not outlive its
// engine. Main thread only.
class ScriptedAdService final : public IAdService {
public:
    struct LoadScript {
        uint64_t delayMs = 0;
        // Set: the load fails with this code and message.
        std::optional<std::pair<int32_t, std::string>> error;
    };

    explicit ScriptedAdService(Engine& engine) : timeline_(std::make_shared<ScriptedTimeline>(engine)) {}

    // --- script ---
    uint64_t initDelayMs = 0;
    void ScriptLoad(LoadScript script) { loads_.push_back(std::move(script)); }
    void ScriptShow(std::vector<ScriptedAdEvent> events) { shows_.push_back(std::move(events)); }

    // --- IAdService ---
    void Init(const StoreSettings& settings, const AdPrivacy& privacy,
              std::function<void()> onInited) override;
    bool IsInitialised() const override { return initialised_; }
    void RequestPermissionIfNecessary() override { calls_->Record("RequestPermission"); }
    std::shared_ptr<IRewardVideoAd> LoadRewardVideo(const RewardAdRequest& request,
                                                    AdLoadListener listener) override;

    const std::optional<StoreSettings>& SettingsReceived() const { return settings_; }
    const std::optional<AdPrivacy>& PrivacyReceived() const { return privacy_; }
    const std::vector<RewardAdRequest>& Requests() const { return requests_; }

    const CallRecorder& Calls() const { return *calls_; }

private:
    class Ad;

    std::shared_ptr<ScriptedTimeline> timeline_;
    std::deque<LoadScript> loads_;
    std::deque<std::vector<ScriptedAdEvent>> shows_;
    std::optional<StoreSettings> settings_;
    std::optional<AdPrivacy> privacy_;
    std::vector<RewardAdRequest> requests_;
    std::shared_ptr<CallRecorder> calls_ = std::make_shared<CallRecorder>();
    bool initialised_ = false;
};

}  // namespace platform::store
