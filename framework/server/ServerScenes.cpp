// ServerCore: registering scenes, the main scene, placing a logged-in player and the default routing of
// a received operation batch.

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"

namespace Net::Server {

using Event::NDebug;

ServerCore::ScenePtr ServerCore::CreateScene(const ScenePtr& scene) {
    if (!scene || scene->Name.empty()) {
        NDebug::LogError("创建的场景必须给名称,场景名称必须是唯一的!");
        return nullptr;
    }
    if (!Scenes.TryAdd(scene->Name, scene)) return nullptr;
    OnSceneGroupSet(scene);
    scene->onSerializeOpt = [this](const Share::OperationList& list) { return OnSerializeOpt(list); };
    // The call encoder of this moment: a later change of OnSerializeRPC does not reach the scene.
    scene->onSerializeRpc =
        OnSerializeRPC ? OnSerializeRPC : Client::CodecHooks::SerializeRpc(OnSerializeRpcInternal);
    return scene;
}

void ServerCore::AddDefaultScene() {
    const ScenePtr scene = OnAddDefaultScene();
    if (!scene) return;
    SetMainSceneName(scene->Name);
    CreateScene(scene);
}

void ServerCore::OnAddPlayerToScene(const PlayerPtr& client) {
    ScenePtr main;
    if (Scenes.TryGetValue(MainSceneName(), main)) main->AddPlayerBase(client);
}

void ServerCore::OnOperationSync(const PlayerPtr& client, const Share::OperationList& list) {
    if (client->OnOperationSync(list)) return;
    const ScenePtr scene = client->Scene();
    if (scene && IsServerScene(scene.get())) scene->OnOperationSyncBase(client, list);
}

}  // namespace Net::Server
