#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/CallRecorder.h"
#include "platform/store/RealNameCheck.h"
#include "platform/store/ScriptedTimeline.h"
#include "platform/store/StoreAccount.h"

namespace platform::store {

// The store stand-in: account, real-name check and notice board, answering as a test scripts it, each
// answer a chosen number of milliseconds after the call it answers (see ScriptedTimeline). Unscripted
// calls get the defaults: login succeeds, the profile is DefaultProfile(), the real-name check says
// nothing. Calls are recorded by name (secrets are not: Init records only which settings it received,
// which SettingsReceived returns for assertions). Main thread only.
class ScriptedStore final : public IStoreAccount, public IRealNameCheck, public INoticeBoard {
public:
    explicit ScriptedStore(Engine& engine) : timeline_(engine) {}

    static StoreProfile DefaultProfile() { return {"test-open-id", "test-union-id", "测试玩家", ""}; }

    // --- script ---
    void SetCurrentUser(bool signedIn) { signedIn_ = signedIn; }
    // The next Login answers after `delayMs`: success, or the error.
    void ScriptLogin(uint64_t delayMs, std::optional<StoreError> error = std::nullopt);
    // The next FetchProfile answers after `delayMs` with `profile`.
    void ScriptProfile(uint64_t delayMs, StoreProfile profile);
    // The real-name callback gets (code, message) `delayMs` after the next Startup.
    void ScriptRealName(uint64_t delayMs, int32_t code, std::string message = {});
    // The next opened notice board closes after `delayMs`.
    void ScriptNoticeBoardClose(uint64_t delayMs);

    // --- IStoreAccount ---
    void Init(const StoreSettings& settings, const NoticeBoardConfig& noticeBoard) override;
    bool HasCurrentUser() const override { return signedIn_; }
    void Login(const std::vector<std::string>& permissions, LoginDone done) override;
    void FetchProfile(ProfileDone done) override;
    void Logout() override;

    // --- IRealNameCheck ---
    void Init(const std::string& gameId, bool showSwitchAccount, Callback callback) override;
    void Startup(const std::string& userId, bool isStoreUser) override;
    void Exit() override;

    // --- INoticeBoard ---
    void OpenPanel(std::function<void(int32_t, const std::string&)> onResult,
                   std::function<void()> onClose) override;

    const std::optional<StoreSettings>& SettingsReceived() const { return settings_; }
    const NoticeBoardConfig& NoticeBoardReceived() const { return noticeBoard_; }
    const std::string& RealNameGameId() const { return realNameGameId_; }
    ScriptedTimeline& Timeline() { return timeline_; }

    CallRecorder calls;

private:
    struct LoginScript {
        uint64_t delayMs;
        std::optional<StoreError> error;
    };
    struct ProfileScript {
        uint64_t delayMs;
        StoreProfile profile;
    };
    struct RealNameScript {
        uint64_t delayMs;
        int32_t code;
        std::string message;
    };

    ScriptedTimeline timeline_;
    std::deque<LoginScript> logins_;
    std::deque<ProfileScript> profiles_;
    std::deque<RealNameScript> realNames_;
    std::deque<uint64_t> noticeCloses_;
    std::optional<StoreSettings> settings_;
    NoticeBoardConfig noticeBoard_;
    std::string realNameGameId_;
    Callback realNameCallback_;
    bool signedIn_ = false;
};

}  // namespace platform::store
