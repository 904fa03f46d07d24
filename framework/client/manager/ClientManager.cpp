#include "framework/client/manager/ClientManager.h"

#include <mutex>
#include <utility>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <fmt/format.h>

#include "framework/base/helpers/RandomHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/manager/ClientClassTable.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Component {

namespace {

// The manager is registered with its client as an RPC target, which needs its type in the registry.
void RegisterManagerType() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule(Serialize::kFrameworkModule);
        platform::TypeBuilder<ClientManager>::Class(module, "Net.Component.ClientManager").Done();
    });
}

void ConsoleInfo(const std::string& line) { platform::Console::Log(line); }
void ConsoleWarning(const std::string& line) { platform::Console::LogWarning(line); }
void ConsoleError(const std::string& line) { platform::Console::LogError(line); }

using Event::LogHandler;

// The handlers of one mode. They carry the manager as their identity, so that a manager removes only
// what it bound itself.
struct LogBinding {
    LogHandler info, warning, error;
    bool all = false;  // one handler bound to the three levels in one call
};

LogBinding BindingOf(LogMode mode, const void* owner) {
    const LogHandler info(owner, &ConsoleInfo);
    const LogHandler warning(owner, &ConsoleWarning);
    const LogHandler error(owner, &ConsoleError);
    switch (mode) {
        case LogMode::Default: return {info, warning, error};
        case LogMode::LogAll: return {info, info, info, true};
        case LogMode::LogAndWarning: return {info, info, error};
        case LogMode::WarnAndError: return {info, error, error};
        case LogMode::OnlyError: return {{}, {}, error};
        case LogMode::OnlyWarnAndError: return {{}, error, error};
        case LogMode::None: break;
    }
    return {};
}

// The IPv4 addresses of `host` as text; an address resolves to itself.
std::vector<std::string> ResolveIPv4(const std::string& host) {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::error_code error;
    const auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", error);
    if (error) throw platform::SocketException(fmt::format("{0}: {1}", host, error.message()));
    std::vector<std::string> addresses;
    for (const auto& entry : results) addresses.push_back(entry.endpoint().address().to_string());
    return addresses;
}

}  // namespace

ClientManager::ClientManager() { RegisterManagerType(); }

ClientManager::~ClientManager() = default;

const std::shared_ptr<Client::ClientBase>& ClientManager::client() {
    if (!_client) _client = CreateClient();
    return _client;
}

void ClientManager::SetClient(std::shared_ptr<Client::ClientBase> value) {
    if (value.get() != registeredWith_) {
        registration_.Reset();
        registeredWith_ = nullptr;
    }
    _client = std::move(value);
}

std::shared_ptr<Client::ClientBase> ClientManager::CreateClient() const {
    auto made = Client::ClientClassTable::Create(protocol, true);
    made->SetAddress(ip, port);
    made->LogRpc = debugRpc;
    made->SetMD5CRC(md5CRC);
    made->ReconnectCount = reconnectCount;
    made->ReconnectInterval = reconnectInterval;
    made->SetHeartTime(heartLimit, heartInterval);
    return made;
}

platform::Task<bool> ClientManager::Connect() {
    Client::ClientBase& target = *client();
    const std::vector<std::string> addresses = ResolveIPv4(ip);
    std::string chosen = ip;
    if (!addresses.empty()) {
        const int32_t count = static_cast<int32_t>(addresses.size());
        chosen = addresses[static_cast<size_t>(Share::RandomHelper::Range(0, count))];
    }
    target.SetAddress(std::move(chosen), port);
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
    if (_client) _client->NetworkTick();
}

void ClientManager::OnDestroy() {
    if (!mainInstance) return;
    if (_client) _client->Close(true, 1000);
    UnbindLogs();
}

void ClientManager::BindLogs() {
    if (logsBound_) return;
    const LogBinding binding = BindingOf(logMode, this);
    if (binding.all) {
        Event::NDebug::BindLogAll(binding.info);
    } else {
        Event::NDebug::BindLogAll(binding.info, binding.warning, binding.error);
    }
    boundMode_ = logMode;
    logsBound_ = true;
}

void ClientManager::UnbindLogs() {
    if (!logsBound_) return;
    const LogBinding binding = BindingOf(boundMode_, this);
    if (binding.all) {
        Event::NDebug::RemoveLogAll(binding.info);
    } else {
        Event::NDebug::RemoveLogAll(binding.info, binding.warning, binding.error);
    }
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

bool ClientManager::IsLocal(const std::string& name) {
    ClientManager* manager = Instance();
    return manager != nullptr && manager->_client && manager->_client->Identify() == name;
}

bool ClientManager::IsLocal(int32_t uid) {
    ClientManager* manager = Instance();
    return manager != nullptr && manager->_client && manager->_client->UID.load() == uid;
}

}  // namespace Net::Component
