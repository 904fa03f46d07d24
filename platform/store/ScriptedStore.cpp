/*
 * Answers the account, real-name and notice-board calls of a test from one queue for each kind of
 * script. A call takes the front entry of its queue when it is made, not when its answer falls
 * due, so a script must be queued before the call it serves. The answer then waits on the shared
 * timeline, and even a delay of 0 is never answered inside the call. Sign-in state and the
 * real-name callback are looked up when the answer is delivered, so whatever happened in between
 * counts.
 */
#include "platform/store/ScriptedStore.h"

#include <utility>

namespace platform::store {

void ScriptedStore::ScriptLogin(uint64_t delayMs, std::optional<StoreError> error) {
    logins_.push_back({delayMs, std::move(error)});
}

void ScriptedStore::ScriptProfile(uint64_t delayMs, StoreProfile profile) {
    profiles_.push_back({delayMs, std::move(profile)});
}

void ScriptedStore::ScriptRealName(uint64_t delayMs, int32_t code, std::string message) {
    realNames_.push_back({delayMs, code, std::move(message)});
}

void ScriptedStore::ScriptNoticeBoardClose(uint64_t delayMs) {
    noticeCloses_.push_back(delayMs);
}

void ScriptedStore::Init(const StoreSettings& settings, const NoticeBoardConfig& noticeBoard) {
    calls.Record("InitAccount", settings.region, noticeBoard.templateType);
    settings_ = settings;
    noticeBoard_ = noticeBoard;
}

void ScriptedStore::Login(const std::vector<std::string>& permissions, LoginDone done) {
    // Joined into one recorded argument: permissions "a" and "b" are recorded as "a,b", and an
    // empty list as an empty text.
    std::string asked;
    for (const std::string& permission : permissions) asked += (asked.empty() ? "" : ",") + permission;
    calls.Record("Login", asked);
    LoginScript script{0, std::nullopt};
    if (!logins_.empty()) {
        script = std::move(logins_.front());
        logins_.pop_front();
    }
    timeline_.After(script.delayMs, [this, done = std::move(done), error = std::move(script.error)] {
        // Set before the callback, so `done` already sees HasCurrentUser() as true and can fetch
        // the profile. A failed login leaves an earlier sign-in as it was.
        if (!error) signedIn_ = true;
        if (done) done(error);
    });
}

void ScriptedStore::FetchProfile(ProfileDone done) {
    calls.Record("FetchProfile");
    ProfileScript script{0, DefaultProfile()};
    if (!profiles_.empty()) {
        script = std::move(profiles_.front());
        profiles_.pop_front();
    }
    timeline_.After(script.delayMs, [this, done = std::move(done), profile = std::move(script.profile)] {
        if (!done) return;
        // Tested at delivery: with a login due after 100 ms and a profile due after 200 ms, both
        // called at once, the profile is delivered. A Logout made before the delivery turns it
        // into the error, and the scripted profile is used up all the same.
        if (signedIn_) {
            done(profile, std::nullopt);
        } else {
            done(std::nullopt, StoreError{-1, "not signed in"});
        }
    });
}

void ScriptedStore::Logout() {
    calls.Record("Logout");
    signedIn_ = false;
}

void ScriptedStore::Init(const std::string& gameId, bool showSwitchAccount, Callback callback) {
    calls.Record("InitRealName", showSwitchAccount);
    realNameGameId_ = gameId;
    // Init itself gives no answer. A second Init also redirects answers already scheduled, since
    // they read this member when they run.
    realNameCallback_ = std::move(callback);
}

void ScriptedStore::Startup(const std::string& userId, bool isStoreUser) {
    calls.Record("StartupRealName", userId, isStoreUser);
    if (realNames_.empty()) return;
    RealNameScript script = std::move(realNames_.front());
    realNames_.pop_front();
    timeline_.After(script.delayMs, [this, code = script.code, message = std::move(script.message)] {
        if (realNameCallback_) realNameCallback_(code, message);
    });
}

void ScriptedStore::Exit() {
    calls.Record("ExitRealName");
}

void ScriptedStore::OpenPanel(std::function<void(int32_t, const std::string&)> onResult,
                              std::function<void()> onClose) {
    calls.Record("OpenNoticeBoard");
    if (onResult) timeline_.After(0, [onResult = std::move(onResult)] { onResult(0, {}); });
    if (noticeCloses_.empty()) return;
    const uint64_t delay = noticeCloses_.front();
    // Taken even when `onClose` is empty, so each opening uses up one scripted close and later
    // ones stay matched. With delay 0 the close still follows the result, which was scheduled
    // first.
    noticeCloses_.pop_front();
    if (onClose) timeline_.After(delay, std::move(onClose));
}

}  // namespace platform::store
