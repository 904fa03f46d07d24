/*
 * Runs a list of client groups as one singleton component. The static operations all go through
 * ForClients, which finds the instance, picks one group or all of them, and hands each client to a
 * small action. The life cycle methods work on the component's own list instead, and a component
 * that isn't the singleton instance binds no logs and opens no connections at start.
 */
#include "framework/client/manager/NetworkManager.h"

#include <fmt/format.h>

#include "framework/client/manager/ManagerSupport.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() = default;

ClientGourp& NetworkManager::Group(int32_t index) {
    // The negative test comes first because a cast of -1 to size_t would give a huge number.
    if (index < 0 || static_cast<size_t>(index) >= clients.size())
        throw platform::ArgumentOutOfRangeException(
            "index", fmt::format("客户端组索引{0}超出范围(共{1}组)", index, clients.size()));
    return clients[static_cast<size_t>(index)];
}

const std::shared_ptr<Client::ClientBase>& NetworkManager::operator[](int32_t index) {
    return Group(index).Client();
}

void NetworkManager::SetClient(int32_t index, std::shared_ptr<Client::ClientBase> client) {
    Group(index).SetClient(std::move(client));
}

void NetworkManager::ForClients(int32_t index, const std::function<void(Client::ClientBase&)>& action) {
    NetworkManager* self = Instance();
    if (self == nullptr) return;
    // A single index is checked by Group and may throw, whereas a negative one walks the list and
    // does nothing when it is empty.
    if (index >= 0) {
        action(*self->Group(index).Client());
        return;
    }
    for (auto& group : self->clients) action(*group.Client());
}

void NetworkManager::BindNetworkAll(const std::shared_ptr<Share::INetworkHandle>& handle) {
    ForClients(-1, [&](Client::ClientBase& client) { client.BindNetworkHandle(handle); });
}

void NetworkManager::AddRpc(int32_t clientIndex, const platform::Boxed& target) {
    ForClients(clientIndex, [&](Client::ClientBase& client) { client.AddRpcHandle(target); });
}

void NetworkManager::RemoveRpc(int32_t clientIndex, const platform::Boxed& target) {
    ForClients(clientIndex, [&](Client::ClientBase& client) { client.RemoveRpc(target); });
}

void NetworkManager::Close(bool await, int32_t millisecondsTimeout) {
    ForClients(-1, [&](Client::ClientBase& client) { client.Close(await, millisecondsTimeout); });
}

void NetworkManager::CallMainThread(std::function<void()> action) {
    // Moving the captured action is sound only because index 0 selects a single group, so the
    // lambda runs at most once.
    ForClients(0, [&](Client::ClientBase& client) { client.WorkerQueue.Enqueue(std::move(action)); });
}

void NetworkManager::DispatcherRpc(uint16_t hash, std::vector<platform::Boxed> parms) {
    const NetworkManager* self = Instance();
    if (self == nullptr) return;
    // With one group the call goes to 0; with two or more, or with an empty list, it goes to 1,
    // which raises the range exception when the list is empty.
    const int32_t group = self->clients.size() == 1 ? 0 : 1;  // the only group is the default one
    ForClients(group, [&](Client::ClientBase& client) { client.DispatchRpc(hash, std::move(parms)); });
}

// ---- life cycle ----

void NetworkManager::OnCreate() {
    SingleCase<NetworkManager>::OnCreate();
    // The base call must come first, as instance is compared with this afterwards.
    duplicate_ = instance.Get() != this;
    if (duplicate_) return;
    if (dontDestroyOnLoad) GetEngine().KeepAcrossLoads(GetSceneObject());
    GetEngine().App().SetRunInBackground(true);
}

void NetworkManager::OnStart() {
    if (duplicate_) return;
    ManagerSupport::BindLogs(logMode, this);
    // logMode is public and may change while running, so the mode actually bound is remembered for
    // OnDestroy.
    boundMode_ = logMode;
    logsBound_ = true;
    for (auto& group : clients) {
        if (group.startConnect) group.Connect();
    }
}

void NetworkManager::OnFrame() {
    for (auto& group : clients) {
        // HasClient is tested first because Client() would make a client just to tick it.
        if (group.HasClient()) group.Client()->NetworkTick();
    }
}

void NetworkManager::OnDestroy() {
    if (duplicate_) return;
    for (auto& group : clients) {
        // The closes run one after another, so three groups can hold up destruction for about 3
        // seconds. Logs are unbound only afterwards, so lines written while closing still have
        // their handlers.
        if (group.HasClient()) group.Client()->Close(true, 1000);
    }
    if (logsBound_) ManagerSupport::UnbindLogs(boundMode_, this);
    logsBound_ = false;
}

}  // namespace Net::Component
