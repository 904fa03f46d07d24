// ServerCore: registering, switching, leaving and removing scenes, the main scene, placing a logged-in
// player, the scene and notice relays and the default routing of a received operation batch.

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"

namespace Net::Server {

using Event::NDebug;

namespace {
// Keeps the registry of named scenes and moves players between them. Creating, switching and
// removing all check the name or target first and touch the player's membership only afterwards,
// so a refused request leaves the player where it was. A move is a RemoveBase on the old scene
// followed by an AddPlayerBase on the new one. The relays and the operation routing at the end use
// the same current-scene lookup to choose who receives a message.
constexpr const char* kSceneNeedsName = "创建的场景必须给名称,场景名称必须是唯一的!";
}

// Gives the player's scene only if IsServerScene accepts it; a null player, no scene or a scene it
// rejects all give null, which callers treat as being in no scene.
ServerCore::ScenePtr ServerCore::CurrentScene(const PlayerPtr& player) const {
    if (!player) return nullptr;
    ScenePtr scene = player->Scene();
    return scene && IsServerScene(scene.get()) ? scene : nullptr;
}

void ServerCore::InstallEncoders(const ScenePtr& scene) {
    // Looks the encoder up through the server on each call, unlike the call encoder below. The raw
    // this means the scene must not encode after the server is gone.
    scene->onSerializeOpt = [this](const Share::OperationList& list) { return OnSerializeOpt(list); };
    // The call encoder of this moment: a later change of OnSerializeRPC does not reach the scene.
    scene->onSerializeRpc =
        OnSerializeRPC ? OnSerializeRPC : Client::CodecHooks::SerializeRpc(OnSerializeRpcInternal);
}

// ---- registration ----

ServerCore::ScenePtr ServerCore::CreateScene(const ScenePtr& scene) {
    if (!scene || scene->Name.empty()) {
        NDebug::LogError(kSceneNeedsName);
        return nullptr;
    }
    // The insert is itself the uniqueness test: with a taken name the registered scene stays and
    // the new one gets neither group nor encoders.
    if (!Scenes.TryAdd(scene->Name, scene)) return nullptr;
    OnSceneGroupSet(scene);
    InstallEncoders(scene);
    return scene;
}

ServerCore::ScenePtr ServerCore::CreateScene(const std::string& name) {
    return CreateScene(name, NewScene());
}

ServerCore::ScenePtr ServerCore::CreateScene(const std::string& name, const ScenePtr& scene) {
    // The name must be set before registering, since it is the registry key; it stays changed even
    // if registration is refused.
    if (scene) scene->Name = name;
    return CreateScene(scene);
}

ServerCore::ScenePtr ServerCore::CreateScene(const PlayerPtr& player, const ScenePtr& scene,
                                             ScenePtr& oldScene) {
    // Filled before any check, so the caller learns the current scene even when the creation is
    // refused.
    oldScene = CurrentScene(player);
    if (!player || !scene || scene->Name.empty()) return nullptr;
    // Registering precedes the leave: a taken name returns here with the player still in its old
    // scene.
    if (!Scenes.TryAdd(scene->Name, scene)) return nullptr;
    if (oldScene) oldScene->RemoveBase(player);
    OnSceneGroupSet(scene);
    scene->AddPlayerBase(player);
    InstallEncoders(scene);
    return scene;
}

ServerCore::ScenePtr ServerCore::CreateScene(const PlayerPtr& player, const std::string& name) {
    ScenePtr scene = NewScene();
    scene->Name = name;
    return CreateScene(player, scene);
}

ServerCore::ScenePtr ServerCore::CreateScene(const PlayerPtr& player, const ScenePtr& scene) {
    ScenePtr oldScene;
    return CreateScene(player, scene, oldScene);
}

ServerCore::ScenePtr ServerCore::CreateScene(const PlayerPtr& player, const std::string& name,
                                             const ScenePtr& scene) {
    if (scene) scene->Name = name;
    return CreateScene(player, scene);
}

// ---- the main scene ----

void ServerCore::AddDefaultScene() {
    const ScenePtr scene = OnAddDefaultScene();
    // A null scene from the hook means the server starts without one and the main scene name is
    // left as it was.
    if (!scene) return;
    SetMainSceneName(scene->Name);
    CreateScene(scene);
}

void ServerCore::OnAddPlayerToScene(const PlayerPtr& client) {
    ScenePtr main;
    // Without a registered main scene the player is simply placed nowhere, and nothing is logged.
    if (Scenes.TryGetValue(MainSceneName(), main)) main->AddPlayerBase(client);
}

// ---- switching ----

ServerCore::ScenePtr ServerCore::SwitchScene(const PlayerPtr& player, const std::string& name,
                                             ScenePtr& oldScene) {
    oldScene = CurrentScene(player);
    if (!player || name.empty()) return nullptr;
    // By name, switching to the scene the player is already in does nothing: no leave, no entry,
    // no hooks. The overload taking a scene pointer re-enters instead.
    if (oldScene && oldScene->Name == name) return oldScene;
    ScenePtr scene;
    // Looked up before the leave, so an unknown name does not take the player out of its scene.
    if (!Scenes.TryGetValue(name, scene)) return nullptr;
    // This picks the overload without the out parameter, so the oldScene read above is kept.
    return SwitchScene(player, scene);
}

ServerCore::ScenePtr ServerCore::SwitchScene(const PlayerPtr& player, const std::string& name) {
    ScenePtr oldScene;
    return SwitchScene(player, name, oldScene);
}

ServerCore::ScenePtr ServerCore::SwitchScene(const PlayerPtr& player, const ScenePtr& enterScene,
                                             ScenePtr& oldScene) {
    oldScene = CurrentScene(player);
    // With no player the target is returned although nobody entered it, so a non-null result alone
    // does not prove a switch.
    if (!player || !enterScene) return enterScene;
    // Entering the scene it is in is a leave and a new entry, hooks included.
    if (oldScene) oldScene->RemoveBase(player);
    enterScene->AddPlayerBase(player);
    return enterScene;
}

ServerCore::ScenePtr ServerCore::SwitchScene(const PlayerPtr& player, const ScenePtr& enterScene) {
    ScenePtr oldScene;
    return SwitchScene(player, enterScene, oldScene);
}

// ---- leaving and removing ----

bool ServerCore::RemoveScenePlayer(const PlayerPtr& player, bool isEntMain, const SceneCallback& call) {
    if (!player) return false;
    const std::string sceneName = player->SceneName();
    if (sceneName.empty()) return false;
    ScenePtr scene;
    if (!Scenes.TryGetValue(sceneName, scene)) return false;
    ScenePtr main;
    // Main is resolved before the player leaves, so a missing one refuses the whole request. When
    // isEntMain is false, main stays null and the entry below is skipped.
    if (isEntMain && !Scenes.TryGetValue(MainSceneName(), main)) {
        NDebug::LogError(fmt::format("[{0}]没有主场景[{1}], 不能离开场景[{2}]进入主场景!", player->ToString(),
                                     MainSceneName(), sceneName));
        return false;
    }
    scene->RemoveBase(player);
    // The callback runs between the leave and the entry: the player is out of the old scene and
    // not yet in main.
    if (call) call(scene);
    if (main) main->AddPlayerBase(player);
    return true;
}

bool ServerCore::RemoveScene(const std::string& name, bool addToMainScene, const SceneCallback& call) {
    ScenePtr main;
    if (addToMainScene) {
        const std::string mainName = MainSceneName();
        // The main scene cannot take in its own players, so removing it with addToMainScene set is
        // refused just like a missing main scene.
        if (mainName == name || !Scenes.TryGetValue(mainName, main)) {
            // An unknown scene fails quietly; the error is logged only when a real scene had to be
            // kept.
            if (!IsHasScene(name)) return false;
            NDebug::LogError(
                fmt::format("没有主场景[{0}]可以接收场景[{1}]的玩家, 场景未移除!", mainName, name));
            return false;
        }
    }
    ScenePtr scene;
    if (!Scenes.TryRemove(name, scene)) return false;
    // The callback sees the scene already out of the registry but before its players are handed to
    // main.
    if (call) call(scene);
    // A locked snapshot: the removed scene's own list may still change under its lock meanwhile.
    if (main)
        for (const PlayerPtr& player : scene->PlayerList()) main->AddPlayerBase(player);
    // Comes last because the callback and the transfer above still work with the scene and its
    // player list.
    scene->RemoveScene();
    return true;
}

// ---- relays and operation batches ----

namespace {
// The received bytes as they came, under the received command, kind and method number.
Share::RPCModel RelayMessage(const Share::RPCModel& model) {
    // The false is the serialize flag: the record writer encodes a model only if both kernel and
    // serialize are set, so these bytes go out without a second encoding.
    return Share::RPCModel(model.cmd, model.Buffer(), model.kernel, false, model.methodHash);
}
}  // namespace

void ServerCore::OnSceneRelay(const PlayerPtr& client, const Share::RPCModel& model, bool reliable) {
    const Share::RPCModel message = RelayMessage(model);
    if (const ScenePtr scene = CurrentScene(client)) {
        // The sender is not filtered out of the list. A sender without a scene gets its own
        // message back through the sends below.
        Multicast(scene->PlayerList(), reliable, message);
        return;
    }
    // Queued as any send is: the queue limit and a stopped sender apply.
    if (reliable)
        SendRT(client, message);
    else
        Send(client, message);
}

void ServerCore::OnNoticeRelay(const PlayerPtr&, const Share::RPCModel& model, bool reliable) {
    // Goes to the server's whole client list whatever scene each client is in, again without
    // leaving out the sender.
    Multicast(Clients(), reliable, RelayMessage(model));
}

void ServerCore::OnOperationSync(const PlayerPtr& client, const Share::OperationList& list) {
    // The player's own handler goes first, and true ends the routing. Otherwise the batch goes to
    // its scene, or is dropped if it has none. The client must not be null here.
    if (client->OnOperationSync(list)) return;
    if (const ScenePtr scene = CurrentScene(client)) scene->OnOperationSyncBase(client, list);
}

}  // namespace Net::Server
