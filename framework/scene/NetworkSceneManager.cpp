/*
 * Connects a scene to a client and turns received operations into calls on network objects.
 * OnStart begins the wait, OnFrame repeats it, and OnConnected sets the identity range, subscribes
 * and then runs the queued actions. Each operation goes through OnNetworkOperSync to a handler;
 * those that need an object get it from LiveObjectOf, which may create a copy through
 * OnCheckIdentity. The identitys map is the shared state: creation fills it, sending walks it, and
 * destroyed objects stay in it until ReleaseDueIdentities clears their entries.
 */
#include "framework/scene/NetworkSceneManager.h"

#include <fmt/format.h>

#include <exception>

#include "framework/client/manager/NetworkTime.h"
#include "framework/scene/ClientSceneView.h"
#include "framework/scene/Command.h"
#include "framework/scene/NetworkBehaviour.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

NetworkSceneManager::~NetworkSceneManager() {
    Unsubscribe();
}

std::shared_ptr<ISceneClient> NetworkSceneManager::ClientViewShared() {
    // The provider is asked on every call, so a replaced client is noticed; storing the result
    // keeps the raw pointer from ClientView valid until the next call.
    clientView_ = clientProvider_ ? clientProvider_() : ClientSceneView::OfCurrent();
    return clientView_;
}

void NetworkSceneManager::OnStart() {
    waiting_ = true;
    // The deadline has to be set before the first WaitConnecting call, which compares against it.
    // A start at 2000 ms gives 12000, and the first check after that gives up.
    connectDeadline_ = platform::Clock::Milliseconds() + kConnectWaitMs;
    WaitConnecting();
    if (NetworkTime::Instance() == nullptr) GetSceneObject().AddComponent<NetworkTime>();
}

bool NetworkSceneManager::WaitConnecting() {
    if (!waiting_) return true;
    ISceneClient* client = ClientView();
    if (client != nullptr && client->Connected()) {
        // Cleared before OnConnected so that later frames do not connect a second time.
        waiting_ = false;
        OnConnected();
        return true;
    }
    if (platform::Clock::Milliseconds() > connectDeadline_) {
        waiting_ = false;
        platform::Console::Log("连接超时!");
        return true;
    }
    return false;
}

void NetworkSceneManager::OnConnected() {
    ISceneClient* client = ClientView();
    // The range is set before the queue is drained, because the waiting actions expect to be able
    // to take identities.
    identities_.Init(kIdentityCapacity, client->UID());
    rangeUid_ = client->UID();
    client_ = clientView_;
    connected_ = true;
    // The callback holds a handle instead of a plain this, so a batch that arrives after the
    // manager is destroyed does nothing.
    subscription_ = client_->SubscribeOperationSync(
        [handle = platform::Handle<NetworkSceneManager>(this)](const Share::OperationList& list) {
            if (NetworkSceneManager* self = handle.Get()) self->OperationSync(list);
        });
    while (!waitNetworkIdentityQueue.empty()) {
        // The action leaves the queue before it runs. If it calls WaitNetworkIdentityInit itself,
        // the range is already set and the nested action runs at once instead of being queued.
        std::function<void()> action = std::move(waitNetworkIdentityQueue.front());
        waitNetworkIdentityQueue.pop_front();
        if (action) action();
    }
}

void NetworkSceneManager::WaitNetworkIdentityInit(std::function<void()> onInitComplete) {
    if (identities_.IsInitIdentity()) {
        if (onInitComplete) onInitComplete();
        return;
    }
    waitNetworkIdentityQueue.push_back(std::move(onInitComplete));
}

void NetworkSceneManager::OperationSync(const Share::OperationList& list) {
    for (const Share::Operation& opt : list.operations) OnNetworkOperSync(opt);
}

void NetworkSceneManager::OnNetworkOperSync(const Share::Operation& opt) {
    switch (opt.cmd) {
        case Command::CallRpc:
            OnCallRpc(opt);
            break;
        case Command::SyncVarGet:
            SyncVarGetHandler(opt);
            break;
        case Command::SyncVarNetObj:
            OnSyncVarHandler(opt);
            break;
        case Command::Transform:
        case Command::BuildComponent:
            OnBuildOrTransformSync(opt);
            break;
        case Command::Destroy:
            OnNetworkObjectDestroy(opt);
            break;
        case Command::OnPlayerExit:
            OnPlayerExit(opt);
            break;
        default:
            OnOtherOperator(opt);
            break;
    }
}

ISceneClient* NetworkSceneManager::Client() {
    return client_ ? client_.get() : ClientView();
}

void NetworkSceneManager::OnCallRpc(const Share::Operation& opt) {
    ISceneClient* client = Client();
    if (client == nullptr) return;
    const auto buffer = System::NewByteArray(opt.buffer);
    Share::FuncData call = client->DeserializeRpc(buffer, 0, static_cast<int32_t>(opt.buffer.size()));
    if (call.error) {
        platform::Console::Log("场景操作中的远程调用无法解析, 已忽略.");
        return;
    }
    // A name takes precedence over a hash; a call with neither is dropped.
    if (!call.name.empty()) {
        client->DispatchRpc(call.name, std::move(call.pars));
    } else if (call.hash != 0) {
        client->DispatchRpc(call.hash, std::move(call.pars));
    }
}

NetworkObject* NetworkSceneManager::OnCheckIdentity(const Share::Operation& opt) {
    platform::Handle<NetworkObject> known;
    if (identitys.TryGetValue(opt.identity, known)) {
        NetworkObject* object = known.Get();
        // An entry whose object is already destroyed returns null here, so late operations that
        // arrive during the release delay do not bring the object back.
        if (object == nullptr || object->registerObjectIndex == opt.index) return object;
        if (object->IsLocal()) {
            platform::Console::Log(fmt::format("identity:{0} 是本地模板{1}的对象, 模板{2}的操作已忽略.",
                                               opt.identity, object->registerObjectIndex, opt.index));
            return nullptr;
        }
        // The identity names another object now (its user id was handed on): the stale copy goes and
        // a copy of the operation's template takes its place.
        platform::Console::Log(fmt::format("identity:{0} 的副本是模板{1}, 操作是模板{2}: 旧副本已销毁.",
                                           opt.identity, object->registerObjectIndex, opt.index));
        // With -1 the old copy's OnDestroy queues no release, which would otherwise concern the
        // identity its replacement is about to use.
        object->m_identity = -1;
        identitys.Remove(opt.identity);
        OnOtherDestroy(*object);
    }
    if (opt.index < 0 || static_cast<size_t>(opt.index) >= registerObjects.size()) {
        platform::Console::Log(
            fmt::format("identity:{0} 的模板索引{1}超出注册模板范围, 操作已忽略.", opt.identity, opt.index));
        return nullptr;
    }
    NetworkObject* prototype = registerObjects[static_cast<size_t>(opt.index)].Get();
    if (prototype == nullptr) return nullptr;
    // -1 means "no identity" and 0 "none preset": neither can name a remote object.
    if (opt.identity <= 0) {
        platform::Console::Log(fmt::format("网络标识{0}无效, 操作已忽略.", opt.identity));
        return nullptr;
    }
    // A late echo of this client's own operation names an object released here: no copy of it.
    if (ISceneClient* client = Client(); client != nullptr && opt.uid != 0 && opt.uid == client->UID()) {
        platform::Console::Log(
            fmt::format("identity:{0} 的操作来自本客户端, 对象已释放, 不创建副本.", opt.identity));
        return nullptr;
    }
    // Tested after the lookup, so a refusal blocks new copies but not operations for an object
    // that is already mapped.
    if (IsRefused(opt.identity)) return nullptr;
    NetworkObject* created = nullptr;
    GetEngine().Objects().InstantiateTemplate(prototype->GetSceneObject(), &GetSceneObject(),
                                              [&](platform::SceneObject& copy) {
                                                  created = copy.GetComponent<NetworkObject>();
                                                  if (created == nullptr) return;
                                                  // The copy inherits the template's isLocal, which
                                                  // defaults to true, so it is cleared here. Setting
                                                  // isInit makes Init return early: the copy neither
                                                  // takes an identity from this client's range nor
                                                  // enters the map before its components are bound.
                                                  created->isLocal = false;
                                                  created->m_identity = opt.identity;
                                                  created->isInit = true;
                                              });
    if (created == nullptr) return nullptr;
    try {
        created->InitAll(opt);
    } catch (const std::exception& error) {
        // A copy that cannot bind would stay unmapped, and each later operation would make another.
        platform::Console::LogError(
            fmt::format("identity:{0} 的副本(模板{1})无法初始化, 已销毁, {2}秒内不再创建: {3}", opt.identity,
                        opt.index, kRefusedCopySeconds, platform::FullTextOf(error)));
        // Clearing the identity first keeps the failed copy's OnDestroy from queuing a release for
        // it.
        created->m_identity = -1;
        GetEngine().Destroy(created->GetSceneObject());
        refusedCopies_[opt.identity] = GetEngine().Time().Time() + kRefusedCopySeconds;
        return nullptr;
    }
    // Mapped before the creation hook runs, so an override can already find the object by its
    // identity.
    identitys.Set(opt.identity, platform::Handle<NetworkObject>(created));
    OnNetworkObjectCreate(opt, *created);
    return created;
}

bool NetworkSceneManager::IsRefused(int32_t identity) const {
    const auto refused = refusedCopies_.find(identity);
    // A copy that failed at frame time 42.0 is refused until 52.0; at exactly 52.0 a new attempt
    // is allowed.
    return refused != refusedCopies_.end() && GetEngine().Time().Time() < refused->second;
}

NetworkObject* NetworkSceneManager::LiveObjectOf(const Share::Operation& opt) {
    NetworkObject* object = OnCheckIdentity(opt);
    if (object == nullptr || object->IsDispose) return nullptr;
    return object;
}

void NetworkSceneManager::OnBuildOrTransformSync(const Share::Operation& opt) {
    // The object may be created by this lookup even when the operation is then dropped because its
    // component slot is out of bounds or empty.
    NetworkObject* object = LiveObjectOf(opt);
    if (object == nullptr) return;
    const auto& slots = object->networkBehaviours;
    if (opt.index1 < 0 || static_cast<size_t>(opt.index1) >= slots.size()) return;
    if (NetworkBehaviour* behaviour = slots[static_cast<size_t>(opt.index1)].Get()) {
        behaviour->OnNetworkOperationHandler(opt);
    }
}

void NetworkSceneManager::OnSyncVarHandler(const Share::Operation& opt) {
    if (NetworkObject* object = LiveObjectOf(opt)) object->SyncVarHandler(opt);
}

void NetworkSceneManager::SyncVarGetHandler(const Share::Operation& opt) {
    NetworkObject* object = LiveObjectOf(opt);
    // A request for a variable concerns the owner's value, so copies ignore it. Here index1 is the
    // variable's key, not a component slot.
    if (object == nullptr || !object->IsLocal()) return;
    std::shared_ptr<Share::SyncVarInfo> info;
    if (object->syncVarInfos.TryGetValue(static_cast<uint16_t>(opt.index1), info) && info) {
        info->SetDefaultValue();
    }
}

void NetworkSceneManager::OnNetworkObjectDestroy(const Share::Operation& opt) {
    platform::Handle<NetworkObject> known;
    // Looks in the map directly and not through LiveObjectOf, so a Destroy for an unknown identity
    // does not first create a copy.
    if (!identitys.TryGetValue(opt.identity, known)) return;
    NetworkObject* object = known.Get();
    // Only the owner destroys an object; this client is its owner.
    if (object != nullptr && object->IsLocal() && !object->IsDispose) {
        platform::Console::Log(fmt::format("identity:{0} 是本客户端的对象, 销毁操作已忽略.", opt.identity));
        return;
    }
    OnPlayerDestroy(object, false);
}

void NetworkSceneManager::OnPlayerExit(const Share::Operation& opt) {
    // The user id of a player who left may already be this client's.
    if (ISceneClient* client = Client(); client != nullptr && opt.identity == client->UID()) {
        platform::Console::Log(fmt::format("玩家{0}的退出操作指向本客户端, 已忽略.", opt.identity));
        return;
    }
    // What a player left behind are copies here; this client's own objects stay whatever their identity.
    const auto copyOf = [](const platform::Handle<NetworkObject>& handle) {
        NetworkObject* object = handle.Get();
        return object != nullptr && !object->IsLocal() ? object : nullptr;
    };
    platform::Handle<NetworkObject> known;
    // In this operation the identity field holds the user id of the player who left. An object
    // mapped under that number itself counts as the player, so OnOtherExit runs for it before it
    // is destroyed.
    if (identitys.TryGetValue(opt.identity, known)) OnPlayerDestroy(copyOf(known), true);
    if (!onExitDelectAll) return;
    // The leaver's range is computed with this client's capacity, so clients must agree on it.
    // User id 10001 with capacity 5000 gives 2 * 5000 + 10000 = 20000, covering 20000 to 24999.
    const int32_t start = identities_.GetUserIdOffset(opt.identity);
    // Handles are collected first because destroying objects, or an override of OnOtherDestroy,
    // could change the map during the walk. Each handle is read again afterwards, so an object
    // that has gone meanwhile is skipped.
    std::vector<platform::Handle<NetworkObject>> inRange;
    for (const auto& entry : identitys) {
        if (NetworkIdentityRange::InRange(entry.Key, start, identities_.Capacity))
            inRange.push_back(entry.Value);
    }
    for (const auto& object : inRange) OnPlayerDestroy(copyOf(object), false);
}

void NetworkSceneManager::OnPlayerDestroy(NetworkObject* identity, bool isPlayer) {
    // A repeated destroy or exit for the same object ends here.
    if (identity == nullptr || identity->IsDispose) return;
    if (isPlayer) OnOtherExit(*identity);
    OnOtherDestroy(*identity);
}

void NetworkSceneManager::OnOtherDestroy(NetworkObject& identity) {
    // The map entry stays for now: the object's OnDestroy queues the release, and
    // ReleaseDueIdentities removes the entry later.
    GetEngine().Destroy(identity.GetSceneObject());
}

void NetworkSceneManager::ExitSceneHandler() {
    for (const auto& entry : identitys) {
        if (NetworkObject* object = entry.Value.Get()) object->m_identity = -1;
    }
}

void NetworkSceneManager::OnFrame() {
    if (waiting_) WaitConnecting();
    // Checked before anything is sent, so a reconnect under another user id moves the range first.
    if (client_ && client_->Connected() && client_->UID() != rangeUid_) RetakeRange(client_->UID());
    if (NetworkTime::CanSent()) {
        std::vector<platform::Handle<NetworkObject>> objects;
        // Sending and polling run component code that may create or destroy objects, so the loop
        // works on a copy of the handles and not on the live map.
        for (const auto& entry : identitys) objects.push_back(entry.Value);
        for (const auto& handle : objects) {
            NetworkObject* object = handle.Get();
            if (object == nullptr || !object->IsActiveAndEnabled() || object->IsDispose) continue;
            object->CheckSyncVar();
            object->PropertyAutoCheckHandler();
        }
    }
    // Runs on every frame, not just on send ticks.
    ReleaseDueIdentities();
}

void NetworkSceneManager::ReleaseDueIdentities() {
    const double now = GetEngine().Time().Time();
    for (size_t i = 0; i < waitDestroyList.size();) {
        // Copied because the erase below would invalidate a reference. After an erase the index
        // stays put, since the next entry moves into its place.
        const WaitDestroy entry = waitDestroyList[i];
        if (now < entry.time) {
            ++i;
            continue;
        }
        waitDestroyList.erase(waitDestroyList.begin() + static_cast<std::ptrdiff_t>(i));
        // An object that registered under the identity meanwhile keeps it: its entry stays and the
        // identity is not handed out a second time.
        platform::Handle<NetworkObject> holder;
        if (identitys.TryGetValue(entry.identity, holder) && holder.Alive() && !holder->IsDispose) continue;
        identitys.Remove(entry.identity);
        // Entries without isPush, such as those of remote copies, just lose their map entry.
        // Identities of an earlier user id are not pooled either, as they lie outside the current
        // range.
        if (entry.isPush && !InRetiredRange(entry.identity)) identities_.PushIdentity(entry.identity);
    }
    // Drops refusals once their time is over, so the map does not grow with old identities.
    std::erase_if(refusedCopies_, [now](const auto& refused) { return now >= refused.second; });
}

void NetworkSceneManager::RetakeRange(int32_t uid) {
    platform::Console::Log(fmt::format("用户ID由{0}变为{1}, 网络标识范围已按新ID重新分配.", rangeUid_, uid));
    // Identities of the old range belong to the old user id: once released they are not reused.
    retiredRangeStarts_.push_back(identities_.GetUserIdOffset(rangeUid_));
    identities_.Init(kIdentityCapacity, uid);
    rangeUid_ = uid;
}

bool NetworkSceneManager::InRetiredRange(int32_t identity) const {
    const int32_t start = identities_.GetUserIdOffset(rangeUid_);
    // The current range is tested first because a client may get an earlier user id back. After
    // 10000, 10003 and 10000 again, 15000 is both retired and current: 15007 may be pooled, while
    // 30007 may not.
    if (NetworkIdentityRange::InRange(identity, start, identities_.Capacity)) return false;
    for (int32_t retired : retiredRangeStarts_) {
        if (NetworkIdentityRange::InRange(identity, retired, kIdentityCapacity)) return true;
    }
    return false;
}

void NetworkSceneManager::Unsubscribe() {
    if (client_ && subscription_ != 0) client_->UnsubscribeOperationSync(subscription_);
    // Resetting both members makes a second call harmless; the destructor calls this again after
    // OnDestroy.
    subscription_ = 0;
    client_.reset();
}

void NetworkSceneManager::OnDestroy() {
    // From here on Take fails and returned identities are dropped, so objects that outlive the
    // manager get nothing from its range.
    identities_.UnInit();
    Unsubscribe();
    clientView_.reset();
}

}  // namespace Net::Component
