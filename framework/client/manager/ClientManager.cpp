/*
 * Ties one network client to the life of a scene component: OnStart binds the logs and connects,
 * OnFrame ticks the client, and OnDestroy closes it and unbinds the logs. The client is made on
 * first use and copies the settings at that moment, so later edits do not reach it, apart from ip
 * and port, which Connect reads again. The static helpers find the manager through the singleton
 * and act on its client.
 */
#include "framework/client/manager/ClientManager.h"

#include <mutex>
#include <utility>

#include "framework/base/logging/NDebug.h"
#include "framework/client/manager/ClientClassTable.h"
#include "framework/client/manager/ManagerSupport.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Component {

namespace {

// The manager is registered with its client as an RPC target, which needs its type in the registry.
void RegisterManagerType() {
    // Each constructed manager comes through here, but the type is built just once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule(Serialize::kFrameworkModule);
        platform::TypeBuilder<ClientManager>::Class(module, "Net.Component.ClientManager").Done();
    });
}

}  // namespace

ClientManager::ClientManager() { RegisterManagerType(); }

ClientManager::~ClientManager() = default;

const std::shared_ptr<Client::ClientBase>& ClientManager::client() {
    if (!_client) _client = CreateClient();
    return _client;
}

void ClientManager::SetClient(std::shared_ptr<Client::ClientBase> value) {
    // The token belongs to the old client, so it is released before the assignment below can
    // destroy that client. Clearing registeredWith_ also keeps a new client that lands at the same
    // address from passing as already registered.
    if (value.get() != registeredWith_) {
        registration_.Reset();
        registeredWith_ = nullptr;
    }
    _client = std::move(value);
}

std::shared_ptr<Client::ClientBase> ClientManager::CreateClient() const {
    auto made = Client::ClientClassTable::Create(protocol, true);
    ManagerSupport::Apply(
        *made, {ip, port, debugRpc, md5CRC, reconnectCount, reconnectInterval, heartLimit, heartInterval});
    return made;
}

platform::Task<bool> ClientManager::Connect() {
    Client::ClientBase& target = *client();
    // Resolved before registering, so a host that does not resolve leaves the registration as it
    // was.
    target.SetAddress(ManagerSupport::PickAddress(ip), port);
    RegisterWith(target);
    // The callback lives in the client's own queues, so the client outlives it.
    Client::ClientBase* self = &target;
    return target.Connect([self](bool ok) {
        if (ok) self->Send(System::NewByteArray(size_t{1}));
    });
}

void ClientManager::RegisterWith(Client::ClientBase& target) {
    // Registering again with the same client changes nothing in its tables; keep the first token.
    if (registeredWith_ == &target && registration_.IsActive()) return;
    registration_.Reset();
    registration_ = target.Register(*this);
    registeredWith_ = &target;
}

// ---- life cycle ----

void ClientManager::OnCreate() {
    SingleCase<ClientManager>::OnCreate();
    // Read after the base step, which settles which component is the instance.
    duplicate_ = instance.Get() != this;
    mainInstance = true;
    if (dontDestroyOnLoad) GetEngine().KeepAcrossLoads(GetSceneObject());
    GetEngine().App().SetRunInBackground(true);
}

void ClientManager::OnStart() {
    if (duplicate_) return;
    BindLogs();
    if (startConnect) Connect();
}

void ClientManager::OnFrame() {
    // Tests _client instead of calling client(), so a frame does not create a client by itself.
    if (_client) _client->NetworkTick();
}

void ClientManager::OnDestroy() {
    if (!mainInstance) return;
    // This step and UnbindLogs each check their own state, so a duplicate that made no client and
    // bound no logs has nothing to undo.
    if (_client) _client->Close(true, 1000);
    UnbindLogs();
}

void ClientManager::BindLogs() {
    if (logsBound_) return;
    ManagerSupport::BindLogs(logMode, this);
    // logMode is public and may change while running, so the mode actually bound is kept for
    // UnbindLogs to remove the same handlers.
    boundMode_ = logMode;
    logsBound_ = true;
}

void ClientManager::UnbindLogs() {
    if (!logsBound_) return;
    ManagerSupport::UnbindLogs(boundMode_, this);
    logsBound_ = false;
}

// ---- static helpers ----

ClientManager& ClientManager::RequireInstance() {
    ClientManager* manager = Instance();
    if (manager == nullptr)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    return *manager;
}

std::string ClientManager::Identify() { return RequireInstance().client()->Identify(); }

int32_t ClientManager::UID() { return RequireInstance().client()->UID.load(); }

void ClientManager::AddOperation(const Share::Operation& operation) {
    RequireInstance().client()->AddOperation(operation);
}

void ClientManager::AddRpc(const platform::Boxed& target) { RequireInstance().client()->AddRpcHandle(target, false); }

void ClientManager::RemoveRpc(const platform::Boxed& target) { RequireInstance().client()->RemoveRpc(target); }

void ClientManager::CallMainThread(std::function<void()> action) {
    RequireInstance().client()->WorkerQueue.Enqueue(std::move(action));
}

// Reads _client directly, so asking does not create a client; until one exists the answer is
// false.
bool ClientManager::IsLocal(const std::string& name) {
    ClientManager* manager = Instance();
    return manager != nullptr && manager->_client && manager->_client->Identify() == name;
}

bool ClientManager::IsLocal(int32_t uid) {
    ClientManager* manager = Instance();
    return manager != nullptr && manager->_client && manager->_client->UID.load() == uid;
}

}  // namespace Net::Component
