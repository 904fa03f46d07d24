/*
 * Gives a scene object its network identity, enters it in the manager's map and carries its
 * variables to and from other clients. A local object gets its identity in Init, while a remote
 * copy comes from the manager's OnCheckIdentity with identity and isInit already set, so Init
 * leaves it alone. CheckSyncVar sends through SyncVarSend, and the receiving manager passes the
 * operation to SyncVarHandler. OnDestroy queues the identity on the manager's waitDestroyList; an
 * m_identity of -1 means there is nothing to release.
 */
#include "framework/scene/NetworkObject.h"

#include <fmt/format.h>

#include "framework/scene/Command.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkBehaviour.h"
#include "framework/scene/NetworkSceneManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

NetworkSceneManager* NetworkObject::FindManager() const {
    if (auto* near = GetSceneObject().GetComponentInParent<NetworkSceneManager>()) return near;
    return NetworkSceneManager::I();
}

ISceneClient* NetworkObject::FindClient() const {
    // The manager's clientView_ keeps the object behind this raw pointer alive, but the next
    // ClientViewShared call may replace it. Use FindClientShared to hold the client for longer
    // than the current call.
    return FindClientShared().get();
}

std::shared_ptr<ISceneClient> NetworkObject::FindClientShared() const {
    NetworkSceneManager* manager = FindManager();
    return manager != nullptr ? manager->ClientViewShared() : nullptr;
}

void NetworkObject::Init() {
    if (isInit) return;
    isInit = true;
    NetworkSceneManager* manager = FindManager();
    if ((manager == nullptr || !manager->Identities().IsInitIdentity()) && identity == 0) {
        platform::Console::LogError("网络标识未初始化，请调用NetworkObject.Init(5000);初始化");
        GetEngine().Destroy(GetSceneObject());
        return;
    }
    if (manager == nullptr) {
        platform::Console::Log("没有找到NetworkSceneManager组件！NetworkIdentity组件无效！");
        GetEngine().Destroy(GetSceneObject());
        return;
    }
    if (isLocal && m_identity <= 0) {
        int32_t chosen = 0;
        // A preset identity is used as it stands and takes nothing from the range.
        if (identity > 0) {
            chosen = identity;
        } else if (!manager->Identities().Take(chosen)) {
            platform::Console::LogError(
                "网络标识已用完! 如果有需要请加大网络标识数量NetworkObject.Init(10000);");
            GetEngine().Destroy(GetSceneObject());
            return;
        }
        m_identity = chosen;
    }
    platform::Handle<NetworkObject> previous;
    if (manager->identitys.TryAdd(m_identity, platform::Handle<NetworkObject>(this), previous)) return;
    NetworkObject* older = previous.Get();
    // An entry whose object is gone, or this same object registering again through ReInit, is no
    // conflict.
    if (older == nullptr || older == this) return;
    // Two objects claim the identity: the newer keeps it; the older releases nothing when it goes.
    older->m_identity = -1;
    platform::Console::Log(
        fmt::format("uid:{0}发生了两次实例化! 本地的实例化和网络同步下来的identity冲突", m_identity));
    GetEngine().Destroy(older->GetSceneObject());
}

void NetworkObject::ReInit() {
    isInit = false;
    Init();
}

void NetworkObject::InitAll(const Share::Operation& opt) {
    Init();
    // An exception from a component's Init passes through to OnCheckIdentity, which then destroys
    // the copy.
    for (NetworkBehaviour* behaviour : GetSceneObject().GetComponentsInChildren<NetworkBehaviour>(true)) {
        behaviour->Init(opt);
    }
}

void NetworkObject::AddSyncVar(NetworkBehaviour& networkBehaviour) {
    networkBehaviour.RegisterWithClient();
}

void NetworkObject::RemoveSyncVar(NetworkBehaviour& target) {
    Helper::SyncVarHelper::RemoveSyncVar(syncVarInfos, platform::Boxed(Share::RpcTarget::BoxRef(target)));
}

void NetworkObject::CheckSyncVar() {
    if (syncVarInfos.Count() == 0) return;
    System::ByteArray buffer = Helper::SyncVarHelper::CheckSyncVar(isLocal, syncVarInfos);
    if (buffer) SyncVarSend(buffer);
}

void NetworkObject::SyncVarSend(const System::ByteArray& buffer) {
    ISceneClient* client = FindClient();
    if (client == nullptr) return;
    Share::Operation opt(Command::SyncVarNetObj, m_identity);
    // The user id lets SyncVarHandler skip the sender's own echo, and the template index lets a
    // receiver without this object create a copy of it.
    opt.uid = client->UID();
    opt.index = registerObjectIndex;
    opt.buffer = *buffer;
    client->AddOperation(opt);
}

void NetworkObject::SyncVarHandler(const Share::Operation& opt) {
    ISceneClient* client = FindClient();
    if (client == nullptr || opt.uid == client->UID()) return;
    try {
        Helper::SyncVarHelper::SyncVarHandler(syncVarInfos, System::NewByteArray(opt.buffer));
    } catch (const std::exception& error) {
        platform::Console::LogError(
            fmt::format("identity:{0} 同步变量数据无法解析: {1}", m_identity, platform::FullTextOf(error)));
    }
}

void NetworkObject::PropertyAutoCheckHandler() {
    // OnPropertyAutoCheck must not add or remove slots, since that would invalidate this loop over
    // the vector itself.
    for (const auto& slot : networkBehaviours) {
        NetworkBehaviour* behaviour = slot.Get();
        if (behaviour != nullptr && behaviour->CheckEnabled()) behaviour->OnPropertyAutoCheck();
    }
}

void NetworkObject::OnDestroy() {
    if (IsDispose) return;
    IsDispose = true;
    if (m_identity == -1) return;
    NetworkSceneManager* manager = FindManager();
    if (manager == nullptr) return;
    // Preset identities below 10000 lie under the first range and do not go to the pool: a local
    // object with preset 12 is queued with isPush false, so its map entry is removed later and no
    // Destroy is sent.
    const bool isPush = isLocal && m_identity >= 10000;
    manager->waitDestroyList.emplace_back(m_identity, isPush, GetEngine().Time().Time() + 1.0);
    ISceneClient* client = manager->ClientView();
    if (isPush && client != nullptr && client->Connected()) {
        client->AddOperation(Share::Operation(Command::Destroy, m_identity));
    }
}

}  // namespace Net::Component
