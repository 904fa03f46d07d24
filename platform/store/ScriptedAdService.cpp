/*
 * Plays prepared scripts in place of a real ad service: calls are noted in a shared recorder and
 * answers are scheduled on a timeline. Each load takes the next load script, which decides its
 * delay and outcome, and the next show script, which the returned ad keeps until Show schedules
 * its events. Disposal is checked when a scheduled answer fires, so an ad can be silenced at any
 * point before that.
 */
#include "platform/store/ScriptedAdService.h"

#include <utility>

namespace platform::store {

// A loaded ad: plays its scripted events when shown, unless disposed (or its service is gone) by then.
class ScriptedAdService::Ad final : public IRewardVideoAd, public std::enable_shared_from_this<Ad> {
public:
    Ad(std::weak_ptr<ScriptedTimeline> timeline, std::shared_ptr<CallRecorder> calls,
       std::vector<ScriptedAdEvent> events)
        : timeline_(std::move(timeline)), calls_(std::move(calls)), events_(std::move(events)) {}

    std::string Kind() const override { return "RewardVideo"; }

    void Show(AdInteractionListener listener) override {
        // Recorded before the check below, so a Show on a disposed ad still appears among the
        // calls although nothing plays.
        calls_->Record("Show");
        auto timeline = timeline_.lock();
        if (disposed_ || !timeline) return;
        // One listener object serves all the scheduled events, so state held inside its callbacks
        // carries over from one event to the next.
        auto shared = std::make_shared<AdInteractionListener>(std::move(listener));
        // The service holds a shown ad until its events are played, as a store's ad service does.
        std::shared_ptr<Ad> self = shared_from_this();
        for (const ScriptedAdEvent& event : events_) {
            // Every atMs is passed on as it stands, not added to the previous event's. events_ is
            // left intact, so another Show schedules the script again.
            timeline->After(event.atMs, [self, shared, event] {
                if (!self->disposed_) Deliver(*shared, event);
            });
        }
    }

    void Dispose() override {
        // Only the first Dispose is recorded. Events already scheduled stay on the timeline and do
        // nothing when they fire.
        if (!disposed_) calls_->Record("Dispose");
        disposed_ = true;
    }
    bool IsDisposed() const override { return disposed_; }

private:
    static void Deliver(const AdInteractionListener& listener, const ScriptedAdEvent& event) {
        auto call = [](const std::function<void()>& f) {
            if (f) f();
        };
        switch (event.kind) {
            case ScriptedAdEvent::Kind::Shown:
                return call(listener.onShown);
            case ScriptedAdEvent::Kind::VideoComplete:
                return call(listener.onVideoComplete);
            case ScriptedAdEvent::Kind::VideoError:
                return call(listener.onVideoError);
            case ScriptedAdEvent::Kind::Skipped:
                return call(listener.onSkipped);
            case ScriptedAdEvent::Kind::Closed:
                return call(listener.onClosed);
            case ScriptedAdEvent::Kind::RewardVerified:
                // Takes the scripted reward as an argument, so it cannot go through call and needs
                // its own test for an empty function.
                if (listener.onRewardVerified) listener.onRewardVerified(event.reward);
                return;
        }
    }

    // Weak because scheduled events hold the ad: a strong pointer would close a cycle between the
    // timeline and the ad.
    std::weak_ptr<ScriptedTimeline> timeline_;
    std::shared_ptr<CallRecorder> calls_;
    std::vector<ScriptedAdEvent> events_;
    bool disposed_ = false;
};

void ScriptedAdService::Init(const StoreSettings& settings, const AdPrivacy& privacy,
                             std::function<void()> onInited) {
    calls_->Record("Init", settings.adMediaName, settings.adChannel);
    settings_ = settings;
    privacy_ = privacy;
    timeline_->After(initDelayMs, [this, onInited = std::move(onInited)] {
        // Set before onInited runs, so whatever the callback does already finds start-up complete.
        initialised_ = true;
        if (onInited) onInited();
    });
}

std::shared_ptr<IRewardVideoAd> ScriptedAdService::LoadRewardVideo(const RewardAdRequest& request,
                                                                   AdLoadListener listener) {
    calls_->Record("LoadRewardVideo", request.rewardName, request.rewardAmount);
    requests_.push_back(request);
    LoadScript load;
    if (!loads_.empty()) {
        load = std::move(loads_.front());
        loads_.pop_front();
    }
    // Without a queued show script the ad only reports Shown at 0 ms: no completion, reward or
    // close. A queued script is used up by the load itself, even one that fails, so scripts pair
    // with loads in order.
    std::vector<ScriptedAdEvent> events{{ScriptedAdEvent::Kind::Shown, 0, {}}};
    if (!shows_.empty()) {
        events = std::move(shows_.front());
        shows_.pop_front();
    }
    auto ad = std::make_shared<Ad>(timeline_, calls_, std::move(events));
    // Capturing the ad keeps it alive until the load is answered, even if the caller drops it.
    timeline_->After(load.delayMs, [ad, listener = std::move(listener), error = std::move(load.error)] {
        if (ad->IsDisposed()) return;
        // A scripted error replaces the success callbacks; otherwise onCached comes before
        // onLoaded.
        if (error) {
            if (listener.onError) listener.onError(error->first, error->second);
            return;
        }
        if (listener.onCached) listener.onCached();
        if (listener.onLoaded) listener.onLoaded();
    });
    return ad;
}

}  // namespace platform::store
