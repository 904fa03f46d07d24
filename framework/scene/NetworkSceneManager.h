#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/component/SingleCase.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkIdentityRange.h"
#include "framework/scene/NetworkObject.h"
#include "platform/engine/Handle.h"

namespace Net::Component {

// The scene's operation dispatcher. It waits up to 10 s of wall clock for a connected client, then
// sets this client's identity range (capacity 5000; taken again when the client reconnects under
// another user id) and subscribes to its operation batches; every received operation is dispatched by
// command on the main thread. Operations naming an identity this client does not hold create a remote
// copy of the registered template named by `index` (and nothing that is not a registered template, nor
// anything for an operation carrying this client's own user id); component operations then reach the
// slot named by `index1`. A copy that fails to bind is destroyed and its identity makes no copy for
// kRefusedCopySeconds; a copy of another template than the operation names is stale (its user id was
// handed on) and is replaced. Only the owner destroys: a Destroy for a local object is ignored, a player
// exit destroys copies only, and one naming this client's own user id is ignored. On
// every send tick each registered object sends its changed variables and polls its components; the
// identities of destroyed objects are released one second of frame time after their destruction.
// The identity map holds handles, which read empty once their object is destroyed.
//
// Templates are inactive scene objects (so that they never run) carrying a NetworkObject. One manager
// serves a game; objects below a manager's own scene object belong to that manager, so tests run two
// peers in one process. Main thread only.
class NetworkSceneManager : public SingleCase<NetworkSceneManager> {
public:
    static constexpr int32_t kIdentityCapacity = 5000;
    static constexpr uint64_t kConnectWaitMs = 10000;
    static constexpr double kReleaseDelaySeconds = 1.0;
    // How long an identity whose copy failed to bind makes no new copy (frame time).
    static constexpr double kRefusedCopySeconds = 10.0;

    using ClientProvider = std::function<std::shared_ptr<ISceneClient>()>;

    ~NetworkSceneManager() override;

    // The client this manager works with: the provider's (by default a view of ClientBase::Instance()).
    void SetClientProvider(ClientProvider provider) { clientProvider_ = std::move(provider); }
    ISceneClient* ClientView() { return ClientViewShared().get(); }
    std::shared_ptr<ISceneClient> ClientViewShared();

    NetworkIdentityRange& Identities() { return identities_; }

    // Runs `onInitComplete` now when the identity range is set, else right after the connection.
    virtual void WaitNetworkIdentityInit(std::function<void()> onInitComplete);

    // The handler of the client's operation-sync event: each operation in list order.
    void OperationSync(const Share::OperationList& list);
    void OnNetworkOperSync(const Share::Operation& opt);
    void OnPlayerDestroy(NetworkObject* identity, bool isPlayer);
    void RemoveIdentity(int32_t identity) { identitys.Remove(identity); }
    // Sets the identity of every mapped object to -1, so that their destruction releases nothing.
    void ExitSceneHandler();

    std::vector<platform::Handle<NetworkObject>> registerObjects;
    System::MyDictionary<int32_t, platform::Handle<NetworkObject>> identitys;
    bool onExitDelectAll = true;
    std::vector<WaitDestroy> waitDestroyList;
    std::deque<std::function<void()>> waitNetworkIdentityQueue;

protected:
    void OnCreate() override {}
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnQuit() override { ExitSceneHandler(); }

    // One wait step: true once connected (or given up).
    virtual bool WaitConnecting();
    virtual void OnConnected();
    virtual NetworkObject* OnCheckIdentity(const Share::Operation& opt);
    virtual void OnBuildOrTransformSync(const Share::Operation& opt);
    virtual void OnSyncVarHandler(const Share::Operation& opt);
    virtual void SyncVarGetHandler(const Share::Operation& opt);
    virtual void OnNetworkObjectDestroy(const Share::Operation& opt);
    virtual void OnPlayerExit(const Share::Operation& opt);
    virtual void OnNetworkObjectCreate(const Share::Operation& opt, NetworkObject& identity) {
        (void)opt;
        (void)identity;
    }
    virtual void OnOtherDestroy(NetworkObject& identity);
    virtual void OnOtherExit(NetworkObject& identity) { (void)identity; }
    virtual void OnOtherOperator(const Share::Operation& opt) { (void)opt; }

private:
    // The client subscribed to, else the provider's.
    ISceneClient* Client();
    void OnCallRpc(const Share::Operation& opt);
    bool IsRefused(int32_t identity) const;
    // The live, not disposed object of `opt`, created from its template when needed; null otherwise.
    NetworkObject* LiveObjectOf(const Share::Operation& opt);
    void ReleaseDueIdentities();
    // The client reconnected under another user id: the range is taken again from it.
    void RetakeRange(int32_t uid);
    bool InRetiredRange(int32_t identity) const;
    void Unsubscribe();

    ClientProvider clientProvider_;
    std::shared_ptr<ISceneClient> clientView_;
    // The client subscribed to, once connected.
    std::shared_ptr<ISceneClient> client_;
    ISceneClient::Subscription subscription_ = 0;
    NetworkIdentityRange identities_;
    // Identities whose copy failed to bind, with the frame time until which they make none.
    std::unordered_map<int32_t, double> refusedCopies_;
    bool waiting_ = false;
    bool connected_ = false;
    // The user id the identity range was taken from.
    int32_t rangeUid_ = 0;
    // The starts of the ranges of earlier user ids of this client.
    std::vector<int32_t> retiredRangeStarts_;
    uint64_t connectDeadline_ = 0;
};

}  // namespace Net::Component
