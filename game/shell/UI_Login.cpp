/*
 * Drives the login window from button clicks to the lobby. OnStart wires the buttons; OnLoginClick
 * is a coroutine that gets a store profile, connects to the game server, sends the login request
 * and acts on the reply code. Success sets isLogin, stores the player record in Global and
 * switches the buttons through SignedIn. OnEnterGameBtnClick reads isLogin together with isAnti,
 * and OnLogoutClick clears both.
 */
#include "game/shell/UI_Login.h"

#include <fmt/format.h>

#include "framework/client/manager/ClientManager.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/TapTapLoginHelper.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/StoreServices.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

using platform::Console;
using SrcFramework::Runtime::Component::UIComponent;
using SrcFramework::UI::UILayerType;

namespace {

constexpr int32_t kAvatarSize = 270;

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

// A button the template leaves unset is skipped, so callers need no test of their own.
void SetShown(const platform::Handle<platform::ui::Button>& button, bool shown) {
    if (button.Alive()) button->GetSceneObject().SetActive(shown);
}

const platform::store::StoreSettings& Settings() {
    return platform::store::StoreServices::Of(platform::Engine::Current()).Settings();
}

}  // namespace

void UI_Login::OnStart() {
    m_TapTapLogin = GetEngine().FindComponent<TapTapLoginHelper>(true);
    AdsManager::I()->InitAd();
    if (Tex_GameVersion.Alive()) Tex_GameVersion->text = "游戏版本号:" + Global::I()->Version;
    // The listeners capture this handle rather than the bare pointer and ask Alive() before they
    // use a member, because a click may arrive after the window is gone.
    platform::Handle<UI_Login> self(this);
    if (Btn_Billboard.Alive())
        Btn_Billboard->onClick.AddListener([self] {
            if (self.Alive() && self->m_TapTapLogin.Alive()) self->m_TapTapLogin->OpenBillborad();
        });
    if (Btn_Login.Alive())
        Btn_Login->onClick.AddListener([self] {
            // Storing the task in login_ lets LastLogin hand it out; a further click puts its own
            // sequence in its place.
            if (self.Alive()) self->login_ = self->OnLoginClick();
        });
    if (Btn_Logout.Alive())
        Btn_Logout->onClick.AddListener([self] {
            if (self.Alive()) self->OnLogoutClick();
        });
    if (Btn_EnterGame.Alive())
        Btn_EnterGame->onClick.AddListener([self] {
            if (self.Alive()) self->OnEnterGameBtnClick();
        });
    if (Btn_JoinQQ.Alive())
        Btn_JoinQQ->onClick.AddListener(
            [] { platform::Engine::Current().App().OpenURL(Settings().supportGroupLink); });
}

void UI_Login::ShowInfo(const std::string& text) {
    if (Tex_Info.Alive()) Tex_Info->text = text;
}

platform::Task<> UI_Login::OnLoginClick() {
    // The window may be destroyed during any of the awaits below, which would leave `this`
    // dangling. This handle lives in the coroutine itself, so it can still be asked after each
    // resume, before a member is touched.
    platform::Handle<UI_Login> self(this);
    if (!m_TapTapLogin.Alive()) {
        Console::LogError("UI_Login: no store login component in the scene");
        co_return;
    }
    const std::optional<platform::store::StoreProfile> profile = co_await m_TapTapLogin->LoginAsync();
    if (!self.Alive()) co_return;
    const std::string& group = Settings().supportGroupNumber;
    if (!profile) {
        self->ShowInfo(
            "出现此情况大概率是因为用了低版本的云手机、模拟器等，请更换手机设备，如有问题可以加Q群" + group +
            "询问!");
        Toast("请重新登录!");
        if (self->m_TapTapLogin.Alive()) self->m_TapTapLogin->Logout();
        co_return;
    }
    // Signed in already: connecting again would close the identified connection for one that never
    // sends its login.
    if (self->isLogin) co_return;
    Net::Component::ClientManager* manager = Net::Component::ClientManager::I();
    // Awaited on its own line: GCC 12 mishandles a co_await inside a larger expression.
    bool connected = false;
    if (manager != nullptr) connected = co_await manager->Connect();
    if (!self.Alive()) co_return;
    if (!connected) {
        PopMessageMananger::I()->ShowDialog("服务器连接失败,请重试", "", {}, {}, "确定", "取消");
        co_return;
    }
    // Tested a second time because another sequence may have signed in while this one waited for
    // the connection.
    if (self->isLogin) co_return;
    // In test mode _TapTapAccount keeps its present value; otherwise each login overwrites it with
    // the store's open id.
    if (!self->_IsTestMode) self->_TapTapAccount = profile->openId;
    RequestPars pars{platform::Boxed::From(self->_TapTapAccount),
                     platform::Boxed::From(Global::I()->Version)};
    std::optional<Net::Share::RPCModel> reply = co_await Request(ProtoType::Login, std::move(pars));
    if (!self.Alive()) co_return;
    // An empty reply is taken as a timeout: it is only logged, and isLogin stays false, so the
    // player can click again.
    if (!reply) {
        Console::LogError("登陆超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    switch (code) {
        case 0: {
            auto record = reply->To<std::shared_ptr<Ashgrove::UserinfoData>>();
            if (!record) {
                Console::LogError("登录回复中没有玩家数据");
                co_return;
            }
            // Set before the avatar is awaited, so a click during that wait already ends at the
            // isLogin tests above.
            self->isLogin = true;
            Global::SetPlayer(record);
            self->SignedIn(*profile);
            AdsManager::I()->isFree = record->Ad_isfree() != 0;
            // Comes last because the sign-in does not depend on it: the flag, the record and the
            // buttons are already set if the window disappears meanwhile.
            auto avatar = co_await DownSprite(profile->avatarUrl);
            if (self.Alive() && self->Img_Avatar.Alive()) self->Img_Avatar->sprite = std::move(avatar);
            co_return;
        }
        case -201:
            // ShowInfo returns void, so co_return runs it and then ends the sequence; isLogin
            // stays false for every code but 0.
            co_return self->ShowInfo("出现此情况大概率是因为网络、设备等出现问题，重试无效果请考虑更换设备!");
        case -200:
            co_return self->ShowInfo("该账号已被封禁，详情请加Q群" + group + "了解!");
        case -100:
            co_return self->ShowInfo("游戏正在维护或更新审核中，Q群" + group +
                                     "可第一时间体验新版，请耐心等待!");
        default:
            Toast("登录失败!");
    }
}

void UI_Login::SignedIn(const platform::store::StoreProfile& profile) {
    ShowInfo("欢迎您![" + profile.name + "]!");
    if (Tex_NickName.Alive()) Tex_NickName->text = profile.name;
    if (Img_Avatar.Alive()) Img_Avatar->GetSceneObject().SetActive(true);
    SetShown(Btn_Login, false);
    SetShown(Btn_Logout, true);
}

platform::Task<std::shared_ptr<const platform::Sprite>> UI_Login::DownSprite(std::string url) {
    std::shared_ptr<const platform::Sprite> sprite;
    if (url.rfind("https://", 0) == 0)
        sprite = std::make_shared<const platform::Sprite>(
            platform::Sprite{fmt::format("avatar {0}x{0}", kAvatarSize), url});
    // Awaited with or without a sprite, so the result comes no earlier than the next frame in both
    // cases.
    co_await platform::NextFrame();
    co_return sprite;
}

void UI_Login::OnLogoutClick() {
    if (m_TapTapLogin.Alive()) m_TapTapLogin->Logout();
    SetShown(Btn_Login, true);
    SetShown(Btn_Logout, false);
    // Both flags are dropped, so the enter button refuses until each is set again.
    isLogin = false;
    isAnti = false;
}

void UI_Login::OnEnterGameBtnClick() {
    if (isLogin && isAnti) {
        Global::I()->StartRpc();
        // Has to precede the OpenUI below, or the window just opened would be hidden too. This
        // login window is among those closed.
        UIComponent::CloseAllUI();
        GetEngine().Scenes().Load("Lobby");
        const auto& player = Global::player();
        // A missing record, an absent nickname and an empty one all count as a new player and lead
        // to "UI_Nick".
        const bool newPlayer = player == nullptr || !player->Nick() || player->Nick()->empty();
        UIComponent::OpenUI(newPlayer ? "UI_Nick" : "UI_Main", UILayerType::Middle);
    }
    // Two separate tests, so a player lacking both gets both messages; after a successful entry
    // both flags are true and neither shows.
    if (!isLogin) Toast("请先登录账号!");
    if (!isAnti) Toast("请先完成实名认证!");
}

}  // namespace game
