/*
 * Registers the game's templates and scenes with the engine and builds the first scene in code
 * instead of loading it from an asset. GameScenes::Register is the entry: it registers the shell
 * and lobby templates, lets the battle scene register itself, and hands the scene loader one
 * builder each for the first scene and the lobby. BuildFirstScene creates the shell's objects,
 * adds their components and connects them by assigning public fields. The host, port and version
 * travel from the settings into the network and global components.
 */
#include "game/scenes/GameScenes.h"

#include <memory>
#include <vector>

#include "framework/client/manager/ClientManager.h"
#include "game/scenes/ShellTemplates.h"
#include "game/shell/AudioComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/Global.h"
#include "game/shell/PoolManager.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/TapTapLoginHelper.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/BattleScene.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/ui/PopMsg.h"
#include "game/windows/LobbyTemplates.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::Engine;
using platform::SceneObject;

// The roles the career choice of a new player offers, one per career, in toggle order.
constexpr int32_t kCareerRoles[] = {1000, 1001, 1002};

// Serves children that need just one component. Where the object itself is used again, as with the
// dialog's buttons, it is created separately.
template <class W>
W& Widget(Engine& engine, const char* name, SceneObject& parent) {
    return engine.CreateObject(name, &parent).AddComponent<W>();
}

std::shared_ptr<platform::AudioMixer> MakeMixer() {
    auto mixer = std::make_shared<platform::AudioMixer>();
    // Groups and exposed volumes are identified by these strings, so code that addresses them must
    // use the same spelling.
    for (const char* group : {"Music", "Effect", "Interface"}) mixer->AddGroup(group);
    for (const char* volume :
         {"BGM_GROUPMIXERVolume", "EFFECT_GROUPMIXERVolume", "UIEFFECT_GROUPMIXERVolume"})
        mixer->ExposeParameter(volume);
    return mixer;
}

// The toasts and the one confirm dialog with its title, text and two captioned buttons.
void BuildToasts(Engine& engine) {
    using platform::ui::Button;
    using platform::ui::Text;
    SceneObject& object = engine.CreateObject("PopMessageMananger");
    auto& toasts = object.AddComponent<PopMessageMananger>();
    toasts.msgTextMsg = Widget<platform::FloatingNumberDisplay>(engine, "MsgText", object);
    SceneObject& dialog = engine.CreateObject("Dialog", &object);
    // The dialog starts inactive, so it stays hidden until something activates it.
    dialog.SetActive(false);
    toasts.DialogGo = dialog;
    toasts.Dialog_Title_Text = Widget<Text>(engine, "Title", dialog);
    toasts.Dialog_Content_Text = Widget<Text>(engine, "Content", dialog);
    // The button's object is kept in a variable because it carries the Button and is also the
    // parent of its caption.
    SceneObject& ok = engine.CreateObject("Ok", &dialog);
    toasts.Dialog_Ok_Btn = ok.AddComponent<Button>();
    toasts.Dialog_Ok_Text = Widget<Text>(engine, "Text", ok);
    SceneObject& cancel = engine.CreateObject("Cancel", &dialog);
    toasts.Dialog_Cancel_Btn = cancel.AddComponent<Button>();
    toasts.Dialog_Cancel_Text = Widget<Text>(engine, "Text", cancel);
}

void BuildFirstScene(Engine& engine, const GameSceneSettings& settings) {
    using SrcFramework::Runtime::Component::AudioComponent;
    using SrcFramework::Runtime::Component::UIComponent;
    engine.CreateObject("GameEntry").AddComponent<SrcFramework::GameEntry>();

    SceneObject& uiRoot = engine.CreateObject("UIRoot");
    // These names are looked up later: the PopMsg widget below is attached to the child called
    // "Top".
    for (const char* layer : {"Top", "Middle", "Bottom"}) engine.CreateObject(layer, &uiRoot);
    uiRoot.AddComponent<UIComponent>()._uiRoot = uiRoot;
    engine.CreateObject("Audio").AddComponent<AudioComponent>().audioMixer = MakeMixer();

    BuildToasts(engine);
    SceneObject& pools = engine.CreateObject("PoolManager");
    auto& messagePool = Widget<platform::SpawnedObjectPool>(engine, "MsgPool", pools);
    // The pool is told which template it spawns before the pool manager receives it.
    messagePool.SetTemplatePath("UI/PopMsgItem");
    pools.AddComponent<PoolManager>().msgPools = messagePool;
    // FindChild's result is dereferenced without a check, which relies on the "Top" layer created
    // above. Renaming that layer means changing this line too.
    Widget<PopMsg>(engine, "PopMsg", *uiRoot.FindChild("Top"));

    auto& network = engine.CreateObject("Network").AddComponent<Net::Component::ClientManager>();
    network.ip = settings.host;
    network.port = settings.port;
    engine.CreateObject("Global").AddComponent<Global>().Version = settings.version;
    engine.CreateObject("TapTapLoginHelper").AddComponent<TapTapLoginHelper>();
    auto& manager = engine.CreateObject("GameManager").AddComponent<SrcFramework::GameManager>();
    manager.openLoginOnStart = true;
}

// Collects the role data the lobby templates need for the career choice, in the order of
// kCareerRoles.
LobbyTemplateData LobbyData(Engine& engine) {
    platform::DataAssets& assets = engine.Assets().Data();
    // The battle assets are registered into this same store first, because the loads below look
    // their paths up in it.
    SrcFramework::BattleAssets::Register(assets);
    LobbyTemplateData data;
    for (const int32_t id : kCareerRoles) {
        // For id 1000 the path is the role folder followed by "/1000".
        const std::string path =
            std::string(SrcFramework::BattleAssets::kRoleFolder) + "/" + std::to_string(id);
        // A role whose data does not load is left out, so the list can be shorter than
        // kCareerRoles and an index into it need not match the index there.
        if (auto role = assets.Load<SrcFramework::RoleEntityData>(path))
            data.careers.push_back(std::move(role));
    }
    return data;
}

}  // namespace

void GameScenes::Register(Engine& engine, const GameSceneSettings& settings) {
    RegisterShellTemplates(engine.Assets());
    // LobbyData runs during this call, so the career roles are loaded at registration, not when
    // the lobby opens.
    RegisterLobbyTemplates(engine.Assets(), LobbyData(engine));
    SrcFramework::BattleScene::Register(engine);
    // The settings are captured by value because the builder can run after this function has
    // returned, when the caller's object may be gone.
    engine.Scenes().Register(kFirstScene, [settings](Engine& built) { BuildFirstScene(built, settings); });
    // The lobby's windows are templates opened over the kept UI root; the scene itself holds nothing.
    engine.Scenes().Register(kLobbyScene, [](Engine&) {});
}

}  // namespace game
