/*
 * Builds the game's scenes and window templates in code. Register hands the engine builder
 * functions, which run later, when a template or scene is needed; the lobby's career data is
 * loaded at once. The first scene's builder creates the long-lived objects: entry, UI root, audio,
 * toasts, pool, network and game state. Each builder adds a component and then links its fields to
 * widgets on child objects, so the names and nesting here form the layout those components work
 * with.
 */
#include "game/windows/GameScenes.h"

#include <memory>
#include <string>

#include "framework/client/manager/ClientManager.h"
#include "game/shell/AudioComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/Global.h"
#include "game/shell/PoolManager.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/TapTapLoginHelper.h"
#include "game/shell/UIComponent.h"
#include "game/shell/UI_Login.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/BattleScene.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/ui/PopMsg.h"
#include "game/shell/ui/PopMsgItem.h"
#include "game/windows/EquipTemplates.h"
#include "game/windows/LobbyTemplates.h"
#include "game/windows/PropTemplates.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectangleTransform.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

// The careers the career choice offers: the first roles of the role folder.
constexpr size_t kCareers = 3;
// Used both to register the template and as the pool's template path, so the two cannot drift
// apart.
constexpr const char* kIconToast = "UI/PopMsgItem";

using parts::Child;
using parts::Widget;

// Fills the root of a login window and links each field to the widget on the child of the same
// name. The logout button and the avatar start inactive.
void BuildLoginWindow(SceneObject& root) {
    auto& login = root.AddComponent<UI_Login>();
    login.Tex_Info = &Widget<ui::Text>(root, "Tex_Info");
    login.Tex_NickName = &Widget<ui::Text>(root, "Tex_NickName");
    // The store's nickname is the player's own text.
    login.Tex_NickName->richText = false;
    login.Tex_GameVersion = &Widget<ui::Text>(root, "Tex_GameVersion");
    login.Btn_Login = &Widget<ui::Button>(root, "Btn_Login");
    login.Btn_Logout = &Widget<ui::Button>(root, "Btn_Logout");
    login.Btn_Logout->GetSceneObject().SetActive(false);
    login.Btn_EnterGame = &Widget<ui::Button>(root, "Btn_EnterGame");
    login.Btn_JoinQQ = &Widget<ui::Button>(root, "Btn_JoinQQ");
    login.Btn_Billboard = &Widget<ui::Button>(root, "Btn_Billboard");
    login.Img_Avatar = &Widget<ui::Image>(root, "Img_Avatar");
    login.Img_Avatar->GetSceneObject().SetActive(false);
}

// The group and the transform sit on the toast's root, so they cover the whole toast; the icon and
// both texts are children.
void BuildIconToast(SceneObject& root) {
    auto& item = root.AddComponent<PopMsgItem>();
    item._group = &root.AddComponent<ui::CanvasGroup>();
    item.trans = &root.AddComponent<ui::RectangleTransform>();
    item.Icon = &Widget<ui::Image>(root, "Icon");
    item.TitleText = &Widget<ui::Text>(root, "Title");
    item.MsgText = &Widget<ui::Text>(root, "Msg");
}

void BuildToasts(platform::Engine& engine) {
    SceneObject& object = engine.CreateObject("PopMessageMananger");
    auto& toasts = object.AddComponent<PopMessageMananger>();
    toasts.msgTextMsg = &Widget<platform::FloatingNumberDisplay>(object, "MsgText");
    SceneObject& dialog = Child(object, "Dialog");
    // The dialog's object starts inactive, which also keeps its texts and buttons hidden, as they
    // are its children.
    dialog.SetActive(false);
    toasts.DialogGo = dialog;
    toasts.Dialog_Title_Text = &Widget<ui::Text>(dialog, "Title");
    toasts.Dialog_Content_Text = &Widget<ui::Text>(dialog, "Content");
    // Each button sits on its own child with the label one level deeper, so both labels can be
    // called "Text" without clashing.
    SceneObject& ok = Child(dialog, "Ok");
    toasts.Dialog_Ok_Btn = &ok.AddComponent<ui::Button>();
    toasts.Dialog_Ok_Text = &Widget<ui::Text>(ok, "Text");
    SceneObject& cancel = Child(dialog, "Cancel");
    toasts.Dialog_Cancel_Btn = &cancel.AddComponent<ui::Button>();
    toasts.Dialog_Cancel_Text = &Widget<ui::Text>(cancel, "Text");
}

// Each call makes a new mixer. The groups and the exposed volume parameters are separate sets of
// names, added independently.
std::shared_ptr<platform::AudioMixer> Mixer() {
    auto mixer = std::make_shared<platform::AudioMixer>();
    for (const char* group : {"Music", "Effect", "Interface"}) mixer->AddGroup(group);
    for (const char* name : {"BGM_GROUPMIXERVolume", "EFFECT_GROUPMIXERVolume", "UIEFFECT_GROUPMIXERVolume"})
        mixer->ExposeParameter(name);
    return mixer;
}

// Creates the objects in a fixed order. The layers must exist before the message and popup
// builders, which attach to the top one. Connection settings and the version are written right
// after each component is added.
void BuildFirstScene(platform::Engine& engine, const GameScenes::Settings& settings) {
    using SrcFramework::Runtime::Component::AudioComponent;
    using SrcFramework::Runtime::Component::UIComponent;
    engine.CreateObject("GameEntry").AddComponent<SrcFramework::GameEntry>();
    SceneObject& uiRoot = engine.CreateObject("UIRoot");
    SceneObject* top = nullptr;
    for (const char* layer : {"Top", "Middle", "Bottom"}) {
        SceneObject& made = Child(uiRoot, layer);
        // The first name in the list becomes `top`, so reordering the layers would move the
        // messages and popups to another layer. The list must not be empty, because `top` is
        // dereferenced below.
        if (top == nullptr) top = &made;
    }
    uiRoot.AddComponent<UIComponent>()._uiRoot = uiRoot;
    engine.CreateObject("Audio").AddComponent<AudioComponent>().audioMixer = Mixer();
    BuildToasts(engine);
    SceneObject& pools = engine.CreateObject("PoolManager");
    auto& pool = Widget<platform::SpawnedObjectPool>(pools, "MsgPool");
    // The pool names its template by path; Register adds that template before it registers this
    // scene, so the path is known by the time the scene is built.
    pool.SetTemplatePath(kIconToast);
    pools.AddComponent<PoolManager>().msgPools = &pool;
    Widget<PopMsg>(*top, "PopMsg");
    // The lobby's popups stay with the UI root across scene loads, hidden until something opens them.
    BuildPopEquip(*top);
    BuildPopProp(*top);
    auto& client = engine.CreateObject("Network").AddComponent<Net::Component::ClientManager>();
    client.ip = settings.host;
    client.port = settings.port;
    client.startConnect = settings.connectAtStart;
    engine.CreateObject("Global").AddComponent<Global>().Version = settings.version;
    engine.CreateObject("TapTapLoginHelper").AddComponent<TapTapLoginHelper>();
    engine.CreateObject("GameManager").AddComponent<SrcFramework::GameManager>().openLoginOnStart = true;
}

LobbyTemplateData LobbyData(platform::Resources& resources) {
    // The battle assets are registered first, since the role folder loaded next is named by them.
    SrcFramework::BattleAssets::Register(resources.Data());
    LobbyTemplateData data;
    for (auto& role :
         resources.LoadAllObjects<SrcFramework::RoleEntityData>(SrcFramework::BattleAssets::kRoleFolder)) {
        // Tested before adding, so with five roles the first three in load order are kept, and
        // with two both are. Fewer than three is not an error.
        if (data.careers.size() == kCareers) break;
        data.careers.push_back(std::move(role));
    }
    return data;
}

}  // namespace

// Must run before the first scene is loaded, as it supplies the builders and templates that
// loading relies on.
void GameScenes::Register(platform::Engine& engine, const Settings& settings) {
    platform::Resources& resources = engine.Assets();
    resources.RegisterTemplate("UI/UI_Login", BuildLoginWindow);
    resources.RegisterTemplate(kIconToast, BuildIconToast);
    RegisterLobbyTemplates(resources, LobbyData(resources));
    // The settings are captured by copy, so the builder can run after the caller's object is gone;
    // later changes to that object have no effect.
    engine.Scenes().Register(kFirstScene,
                             [settings](platform::Engine& target) { BuildFirstScene(target, settings); });
    // The lobby's windows live on the UI root, which the first scene keeps across loads.
    engine.Scenes().Register(kLobbyScene, [](platform::Engine&) {});
    SrcFramework::BattleScene::Register(engine);
}

}  // namespace game
