#pragma once

#include <cstdint>
#include <memory>

#include "framework/serialization/share/Operation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Net::Component {

class ISceneClient;
class NetworkObject;

// Base of every networked component. It binds to the NetworkObject of its scene object or nearest
// parent, takes the component id that names it within that object on every peer (0 to 10: slot of
// networkBehaviours), registers its RPC methods and synchronised variables with the client's registry
// and receives the operations the dispatcher routes to it. The variables of component c take the ids
// c x 50 + k in the order they are collected; a remote copy asks the owner for each one's value. A
// subclass that declares RPC methods or synchronised variables is registered with the platform type
// registry under its own name. Main thread only.
class NetworkBehaviour : public platform::Component {
public:
    // Highest component id; an object holds at most kMaxComponentId + 1 networked components.
    static constexpr int32_t kMaxComponentId = 10;
    // Synchronised-variable ids per component.
    static constexpr int32_t kSyncVarBlock = 50;

    NetworkBehaviour() = default;
    // A copy of a template keeps the authored component id and starts unbound.
    NetworkBehaviour(const NetworkBehaviour& other)
        : platform::Component(other), netComponentID(other.netComponentID) {}

    // The authored id when it is at most 10, else -1; setting a value above 10 raises
    // "组件最多不能超过10个".
    int32_t NetComponentID() const { return netComponentID <= kMaxComponentId ? netComponentID : -1; }
    void SetNetComponentID(int32_t value);
    int32_t SyncVarID() const { return syncVarID_; }
    void SetSyncVarID(int32_t value) { syncVarID_ = value; }
    bool IsLocal() const;
    NetworkObject* NetObj() const;

    // Binds the component (once; later calls do nothing).
    void Init(const Share::Operation& opt);

    virtual void OnNetworkObjectInit(int32_t identity) { (void)identity; }
    virtual void OnNetworkObjectCreate(const Share::Operation& opt) { (void)opt; }
    virtual void OnNetworkOperationHandler(const Share::Operation& opt) { (void)opt; }
    virtual void OnPropertyAutoCheck() {}
    virtual bool CheckEnabled() { return isEnabled; }

    platform::Handle<NetworkObject> netObj;
    // Authored component id; -1 (or above 10) appends the component as the next slot.
    int32_t netComponentID = -1;
    bool isInit = false;
    bool isEnabled = false;

protected:
    void OnStart() override { Init(Share::Operation()); }
    void OnEnable() override { isEnabled = true; }
    void OnDisable() override { isEnabled = false; }
    void OnDestroy() override;

private:
    friend class NetworkObject;

    void TakeSlot();
    // Registration with the client (NetworkObject::AddSyncVar): variables without an id are numbered
    // in this component's block and filed in the object's table; a remote copy asks for each value.
    void RegisterWithClient();

    int32_t syncVarID_ = 0;
    // The client registered with; the registration is removed with the component, so no call reaches
    // a destroyed component. Held until then: a client view outlives its client safely (it sees it go),
    // and the view must still be there to undo the registration.
    std::shared_ptr<ISceneClient> registeredWith_;
};

}  // namespace Net::Component
