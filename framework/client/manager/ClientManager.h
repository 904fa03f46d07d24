#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/component/SingleCase.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ISendHandle.h"
#include "framework/client/manager/LogMode.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/client/transports/TransportProtocol.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/Operation.h"
#include "platform/runtime/Boxed.h"

namespace Net::Component {

// The scene component that owns the game's one connection to its server. Its fields are the connection
// settings (set by the scene); the client of `protocol` is made on first use with those settings, the
// framework log is bound to the engine console by `logMode` when the component starts, the client
// connects at start when `startConnect`, is ticked every frame and is closed when the component is
// destroyed. The game reaches the client through client(), ClientBase::Instance() or the static helpers.
//
// Console outputs bound per log mode (info / warning / error lines of the framework log):
//   None -/-/-, Default info/warning/error, LogAll info/info/info (one handler for all three),
//   LogAndWarning info/info/error, WarnAndError info/error/error, OnlyError -/-/error,
//   OnlyWarnAndError -/error/error.
//
// Main thread only.
class ClientManager : public SingleCase<ClientManager>, public Share::ISendHandle {
public:
    ClientManager();
    ~ClientManager() override;
    ClientManager(const ClientManager&) = delete;
    ClientManager& operator=(const ClientManager&) = delete;

    // ---- settings ----
    TransportProtocol protocol = TransportProtocol::Tcp;
    std::string ip = "127.0.0.1";
    int32_t port = 9543;
    LogMode logMode = LogMode::Default;
    // Copied into the client's LogRpc.
    bool debugRpc = true;
    bool startConnect = true;
    // Copied into the client's MD5CRC (which also sets its head size).
    bool md5CRC = false;
    int32_t reconnectCount = 10;
    int32_t reconnectInterval = 2000;
    // Given to the client's SetHeartTime, overriding the transport's own heartbeat defaults.
    uint8_t heartLimit = 5;
    int32_t heartInterval = 1000;
    bool dontDestroyOnLoad = true;

    // Set when the component is created; guards the clean-up at its destruction.
    bool mainInstance = false;

    // The client, made on first use: the class "Net.Client.{0}Client" of `protocol` with the main-thread
    // flag on, and the settings copied into it. Raises "请导入:{0}协议!!!" when there is no such class.
    const std::shared_ptr<Client::ClientBase>& client();
    // Replaces the client (the manager does not close the one it drops).
    void SetClient(std::shared_ptr<Client::ClientBase> value);

    // Resolves `ip` (IPv4, blocking), picks one address at random, registers the manager with the client
    // and starts the client's connect; after each successful connect one OtherCmd packet holding the
    // single byte 0 is queued. Returns the client's own task (completed on the main thread). A host that does
    // not resolve raises SocketException before any connection attempt.
    platform::Task<bool> Connect();

    // ---- sends, forwarded to the existing client (nothing while there is none) ----
    void Send(const System::ByteArray& buffer) override;
    void Send(uint8_t cmd, const System::ByteArray& buffer) override;
    void Send(const std::string& func, std::vector<platform::Boxed> pars) override;
    void Send(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void CallRpc(const std::string& func, std::vector<platform::Boxed> pars) override;
    void CallRpc(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void Request(const std::string& func, std::vector<platform::Boxed> pars) override;
    void Request(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void SendRT(const std::string& func, std::vector<platform::Boxed> pars) override;
    void SendRT(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void SendRT(const System::ByteArray& buffer) override;
    void SendRT(uint8_t cmd, const System::ByteArray& buffer) override;
    // Reliable sends whose answer under `funcCB` runs `callback` on the main thread (see ClientBase).
    void SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                std::vector<platform::Boxed> pars) override;
    void SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                int32_t millisecondsDelay, std::vector<platform::Boxed> pars) override;
    void SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                int32_t millisecondsDelay, std::function<void()> outTimeAct,
                std::vector<platform::Boxed> pars) override;
    void SendRT(uint8_t cmd, const std::string& func, const std::string& funcCB, Callback callback,
                int32_t millisecondsDelay, std::function<void()> outTimeAct,
                std::vector<platform::Boxed> pars) override;

    // ---- static helpers: the registered manager's client (made if needed). Without a manager they
    // raise NullReferenceException, except IsLocal, which answers false. ----
    static std::string Identify();
    static int32_t UID();
    static void AddOperation(const Share::Operation& operation);
    // Registers a target's RPC handlers (no append, no sync-variable collector).
    static void AddRpc(const platform::Boxed& target);
    template <class T>
    static void AddRpc(const std::shared_ptr<T>& target) {
        RequireInstance().client()->AddRpcHandle(target, false, {});
    }
    static void RemoveRpc(const platform::Boxed& target);
    // Runs `action` at the client's next NetworkTick (the manager's next frame).
    static void CallMainThread(std::function<void()> action);
    // Whether a manager with a client exists whose client has that identity (or user id).
    static bool IsLocal(const std::string& name);
    static bool IsLocal(int32_t uid);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static ClientManager& RequireInstance();
    std::shared_ptr<Client::ClientBase> CreateClient() const;
    void RegisterWith(Client::ClientBase& target);
    void BindLogs();
    void UnbindLogs();

    std::shared_ptr<Client::ClientBase> _client;
    // Made by the singleton step's loser: it leaves at the end of the frame, so it binds and connects
    // nothing when it starts.
    bool duplicate_ = false;
    // The mode whose handlers were bound at start (removed at destruction), while bound.
    bool logsBound_ = false;
    LogMode boundMode_ = LogMode::None;
    // The manager as an RPC target of `registeredWith_`; declared after _client, so it is removed from
    // the client before the client goes.
    Client::ClientBase* registeredWith_ = nullptr;
    Helper::RpcRegistration registration_;
};

}  // namespace Net::Component
