#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/component/SingleCase.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/manager/ClientGourp.h"
#include "framework/client/manager/LogMode.h"
#include "platform/runtime/Boxed.h"

namespace Net::Component {

// A scene component that owns several clients, one per group (ClientGourp), for a scene that talks to
// several servers. When it starts it binds the framework log to the console by `logMode` and connects
// every group marked to connect at start, in list order; every frame it ticks each group's client; when
// destroyed it closes them (waiting up to 1000 ms each) and removes its log handlers.
//
// The static operations reach the manager through the singleton base and do nothing when there is
// none; an index beyond the group list raises ArgumentOutOfRangeException. Main thread only.
class NetworkManager : public SingleCase<NetworkManager> {
public:
    LogMode logMode = LogMode::Default;
    bool dontDestroyOnLoad = true;
    std::vector<ClientGourp> clients;

    NetworkManager();
    ~NetworkManager() override;

    // The client of group `index` (made if needed); the setter replaces it.
    const std::shared_ptr<Client::ClientBase>& operator[](int32_t index);
    void SetClient(int32_t index, std::shared_ptr<Client::ClientBase> client);

    // Binds `handle` to every group's client (made if needed).
    static void BindNetworkAll(const std::shared_ptr<Share::INetworkHandle>& handle);
    // Registers `target`'s handlers with group 0's, group 1's, every group's (index negative) or group
    // `clientIndex`'s client.
    static void AddRpcOne(const platform::Boxed& target) { AddRpc(0, target); }
    static void AddRpcTwo(const platform::Boxed& target) { AddRpc(1, target); }
    static void AddRpc(int32_t clientIndex, const platform::Boxed& target);
    template <class T>
    static void AddRpc(int32_t clientIndex, const std::shared_ptr<T>& target) {
        ForClients(clientIndex, [&](Client::ClientBase& client) { client.AddRpcHandle(target); });
    }
    static void RemoveRpcOne(const platform::Boxed& target) { RemoveRpc(0, target); }
    static void RemoveRpcTwo(const platform::Boxed& target) { RemoveRpc(1, target); }
    static void RemoveRpc(int32_t clientIndex, const platform::Boxed& target);
    // Closes every group's client in list order (a group without one gets one made first).
    static void Close(bool await, int32_t millisecondsTimeout);
    // Runs `action` at the next tick of group 0's client.
    static void CallMainThread(std::function<void()> action);
    // Runs a local call by number on group 1's client (group 0's when it is the only one), as if it had
    // been received.
    static void DispatcherRpc(uint16_t hash, std::vector<platform::Boxed> parms);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    ClientGourp& Group(int32_t index);
    // Runs `action` on the client of every group (index negative) or of group `index`.
    static void ForClients(int32_t index, const std::function<void(Client::ClientBase&)>& action);

    bool duplicate_ = false;
    bool logsBound_ = false;
    LogMode boundMode_ = LogMode::None;
};

}  // namespace Net::Component
