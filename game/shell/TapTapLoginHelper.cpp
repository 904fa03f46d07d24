/*
 * Signs the player in at the store and starts the real-name check that opens the login window to
 * them. OnStart prepares the check and the account service before it opens the notice board.
 * LoginAsync turns the store's callbacks into steps it can await: a login if nobody is signed in,
 * then the profile, then the start of the check. The check's answer does not come back through
 * LoginAsync but through the callback given in InitAntiAddiction.
 */
#include "game/shell/TapTapLoginHelper.h"

#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "game/shell/UI_Login.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/store/StoreServices.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

using platform::Console;
using SrcFramework::Runtime::Component::UIComponent;
namespace store = platform::store;

namespace {

constexpr int32_t kLoginCancelled = 80002;
constexpr int32_t kRealNameVerified = 500;
constexpr int32_t kPlayTimeLimited = 1050;

// Both accepted real-name answers end here. The answer can arrive when no login window is open, so
// the toast is shown in any case and the flag is set only if the panel is found.
void LetIn(const char* toast) {
    PopMessageMananger::I()->ShowTextMsg(toast);
    if (UI_Login* login = UIComponent::GetPanel<UI_Login>()) login->isAnti = true;
}

// Error 80002 writes the code line, the cancel line and then both error lines; another code leaves
// out only the cancel line. A cancelled login is thus still reported as a failed one.
void LogStoreError(const store::StoreError& error) {
    Console::Log(fmt::format("encounter exception:{0} message:{1}", error.code, error.message));
    if (error.code == kLoginCancelled) Console::Log("登录取消");
    Console::LogError(error.message);
    Console::LogError("登录失败!");
}

}  // namespace

void TapTapLoginHelper::OnStart() {
    InitAntiAddiction();
    InitTapTapLogin();
    OpenBillborad();
}

void TapTapLoginHelper::InitAntiAddiction() {
    store::StoreServices& services = store::StoreServices::Of(GetEngine());
    // The callback captures nothing, so it does not depend on this component staying alive. Codes
    // other than 500 and 1050 are only logged and leave isAnti as it was.
    services.RealName().Init(services.Settings().clientId, true,
                             [](int32_t code, const std::string& message) {
                                 Console::Log(fmt::format("code: {0} error Message: {1}", code, message));
                                 if (code == kPlayTimeLimited) LetIn("时长限制, 请合理安排游戏时间!");
                                 if (code == kRealNameVerified) LetIn("实名认证成功!");
                             });
}

void TapTapLoginHelper::InitTapTapLogin() {
    store::StoreServices& services = store::StoreServices::Of(GetEngine());
    const store::StoreSettings& settings = services.Settings();
    const store::NoticeBoardConfig noticeBoard{
        {{"platform", "TapTap"}, {"location", "CN"}}, "navigate", settings.noticeBoardUrl};
    services.Account().Init(settings, noticeBoard);
}

void TapTapLoginHelper::OpenBillborad() {
    store::StoreServices::Of(GetEngine()).NoticeBoard().OpenPanel([](int32_t, const std::string&) {}, [] {});
}

void TapTapLoginHelper::Logout() {
    // The real-name check was started for the open id of the signed-in user, so it is ended
    // together with the account's session.
    store::StoreServices& services = store::StoreServices::Of(GetEngine());
    services.Account().Logout();
    services.RealName().Exit();
}

std::string TapTapLoginHelper::RedactedProfile(const store::StoreProfile& profile) {
    // Going through JSON escapes quotes and line breaks in the name: A"B becomes {"name":"A\"B"}.
    // By default dump throws on a name that is not valid UTF-8.
    return nlohmann::ordered_json{{"name", profile.name}}.dump();
}

platform::Task<std::optional<store::StoreProfile>> TapTapLoginHelper::LoginAsync() {
    store::StoreServices& services = store::StoreServices::Of(GetEngine());
    store::IStoreAccount& account = services.Account();
    if (!account.HasCurrentUser()) {
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // an error: empty means still waiting, holding nullopt means signed in. The shared pointer
        // gives the callback a valid place to write even if the coroutine is gone.
        auto answer = std::make_shared<std::optional<std::optional<store::StoreError>>>();
        account.Login({"public_profile"},
                      [answer](const std::optional<store::StoreError>& error) { *answer = error; });
        // A named awaiter: GCC 12 destroys a temporary awaiter that owns a capture twice.
        auto answered = platform::WaitUntil([answer] { return answer->has_value(); });
        co_await answered;
        if (const auto& error = **answer) {
            LogStoreError(*error);
            co_return std::nullopt;
        }
    }
    // `done` is separate from the data because a callback with neither profile nor error must also
    // end the wait; that case is logged below as code -1, "no profile".
    struct Fetched {
        bool done = false;
        std::optional<store::StoreProfile> profile;
        std::optional<store::StoreError> error;
    };
    auto fetched = std::make_shared<Fetched>();
    account.FetchProfile([fetched](const std::optional<store::StoreProfile>& profile,
                                   const std::optional<store::StoreError>& error) {
        fetched->profile = profile;
        fetched->error = error;
        fetched->done = true;
    });
    auto fetchedNow = platform::WaitUntil([fetched] { return fetched->done; });
    co_await fetchedNow;
    // Only the profile decides: one that arrives together with an error still counts as success.
    if (!fetched->profile) {
        LogStoreError(fetched->error.value_or(store::StoreError{-1, "no profile"}));
        co_return std::nullopt;
    }
    Console::Log("TapTap 登录成功 profile: " + RedactedProfile(*fetched->profile));
    // Not awaited, so the caller gets the profile without learning the outcome of the check.
    services.RealName().Startup(fetched->profile->openId, false);
    co_return fetched->profile;
}

}  // namespace game
