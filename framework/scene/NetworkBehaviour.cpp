/*
 * Binds a component to its NetworkObject and to the client's RPC registry. Init finds the object,
 * claims a slot in its networkBehaviours, hands the component over for variable registration and
 * then calls the hook for a local or a remote object. RegisterWithClient numbers the variables
 * from the slot's id, and OnDestroy undoes the registration through the client view kept in
 * registeredWith_.
 */
#include "framework/scene/NetworkBehaviour.h"

#include <fmt/format.h>

#include "framework/scene/Command.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkObject.h"
#include "framework/scene/SceneTypes.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

void NetworkBehaviour::SetNetComponentID(int32_t value) {
    if (value > kMaxComponentId) throw platform::Exception("组件最多不能超过10个");
    netComponentID = value;
}

NetworkObject* NetworkBehaviour::NetObj() const {
    return netObj.Get();
}

// A component not yet bound, or whose object has gone, counts as local.
bool NetworkBehaviour::IsLocal() const {
    NetworkObject* object = netObj.Get();
    return object == nullptr || object->IsLocal();
}

void NetworkBehaviour::Init(const Share::Operation& opt) {
    if (isInit) return;
    // Set before the hooks run, so a hook that calls Init again returns at once.
    isInit = true;
    NetworkObject* object = GetSceneObject().GetComponentInParent<NetworkObject>();
    if (object == nullptr) {
        throw platform::NullReferenceException(
            fmt::format("'{}' has no NetworkObject on itself or a parent.", Name()));
    }
    netObj = object;
    // The slot comes before the variables because their ids are computed from the component id,
    // and after netObj because TakeSlot reads the slots through it.
    TakeSlot();
    object->AddSyncVar(*this);
    if (object->IsLocal()) {
        OnNetworkObjectInit(object->Identity());
    } else {
        OnNetworkObjectCreate(opt);
    }
}

void NetworkBehaviour::TakeSlot() {
    auto& slots = netObj->networkBehaviours;
    if (netComponentID == -1 || netComponentID > kMaxComponentId) {
        // With two slots in use the component gets id 2. With eleven, the setter throws on 11
        // before anything is appended.
        SetNetComponentID(static_cast<int32_t>(slots.size()));
        slots.emplace_back(this);
        return;
    }
    const auto id = static_cast<size_t>(netComponentID);
    while (slots.size() <= id) slots.emplace_back();
    // Empty filler slots and slots of destroyed components may be taken; only a live occupant is a
    // conflict.
    if (slots[id].WasSet() && slots[id].Alive()) {
        throw platform::Exception(
            fmt::format("索引有冲突!打开预制体设置{0}组件的NetComponentID值为唯一ID!", Name()));
    }
    slots[id] = platform::Handle<NetworkBehaviour>(this);
}

void NetworkBehaviour::RegisterWithClient() {
    NetworkObject* object = netObj.Get();
    std::shared_ptr<ISceneClient> client = object != nullptr ? object->FindClientShared() : nullptr;
    if (client == nullptr) {
        throw platform::InvalidOperationException(
            fmt::format("'{}' cannot register its variables: there is no client.", Name()));
    }
    RegisterSceneTypes();
    // Component 2 starts at 100, so its first two variables get 100 and 101. It must stay within
    // 50 variables, since 150 is the first id of component 3.
    const int32_t block = NetComponentID() * kSyncVarBlock;
    // A box owning this component: the registry follows the component's life through it.
    auto self = std::static_pointer_cast<NetworkBehaviour>(shared_from_this());
    const platform::Boxed ref = Share::RpcTarget::BoxRef(*self);
    // The aliasing shared_ptr points at the data of ref but shares the reference count of self.
    const platform::Boxed owning =
        platform::Boxed::FromStorage(ref.Type(), std::shared_ptr<void>(self, ref.Data()));
    ISceneClient* sender = client.get();
    client->AddRpcHandle(owning,
                         [this, object, sender, block](const std::shared_ptr<Share::SyncVarInfo>& info) {
                             info->id = static_cast<uint16_t>(block + syncVarID_);
                             ++syncVarID_;
                             object->syncVarInfos.Add(info->id, info);
                             // The local copy is the owner and already has the value; a remote
                             // copy asks for it by object identity and variable id.
                             if (object->IsLocal()) return;
                             Share::Operation ask(Command::SyncVarGet, object->Identity());
                             ask.index = object->registerObjectIndex;
                             ask.index1 = info->id;
                             sender->AddOperation(ask);
                         });
    registeredWith_ = client;
}

void NetworkBehaviour::OnDestroy() {
    if (NetworkObject* object = netObj.Get()) object->RemoveSyncVar(*this);
    // Null when registration never took place. The slot is not cleared here; TakeSlot can reuse it
    // once its handle is dead.
    if (registeredWith_) registeredWith_->RemoveRpc(Share::RpcTarget::BoxRef(*this));
    registeredWith_.reset();
}

}  // namespace Net::Component
