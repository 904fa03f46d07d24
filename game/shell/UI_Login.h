#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Handle.h"
#include "platform/store/StoreAccount.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class TapTapLoginHelper;

// The login window: signs the player in at the store, then at the game server (request 286 [account,
// version]), whose reply carries the whole player record; with the real-name check answered too, the
// enter button loads the lobby and opens the nickname window for a new player or the main window. A
// click after a successful sign-in does nothing more (it neither reconnects nor sends 286 again). Test
// mode sends the account set in the template instead of the store's open id; it is off unless a
// developer template sets it. Main thread only.
class UI_Login final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Login";

    platform::Handle<TapTapLoginHelper> m_TapTapLogin;
    std::string _TapTapAccount;
    bool _IsTestMode = false;
    platform::Handle<platform::ui::Text> Tex_Info;
    platform::Handle<platform::ui::Text> Tex_NickName;
    platform::Handle<platform::ui::Text> Tex_GameVersion;
    platform::Handle<platform::ui::Button> Btn_Login;
    platform::Handle<platform::ui::Button> Btn_Logout;
    platform::Handle<platform::ui::Button> Btn_EnterGame;
    platform::Handle<platform::ui::Button> Btn_JoinQQ;
    platform::Handle<platform::ui::Button> Btn_Billboard;
    platform::Handle<platform::ui::Image> Img_Avatar;
    bool isLogin = false;
    bool isAnti = false;

    // The login sequence; the click starts it and returns.
    platform::Task<> OnLoginClick();
    void OnLogoutClick();
    void OnEnterGameBtnClick();
    // The image-download stand-in: a sprite of 270 x 270 named after the address for an https address,
    // none otherwise (nothing is fetched).
    static platform::Task<std::shared_ptr<const platform::Sprite>> DownSprite(std::string url);

    // The last login sequence started by the button (tests await it).
    const platform::Task<>& LastLogin() const { return login_; }

protected:
    void OnStart() override;

private:
    void ShowInfo(const std::string& text);
    void SignedIn(const platform::store::StoreProfile& profile);

    platform::Task<> login_;
};

}  // namespace game
