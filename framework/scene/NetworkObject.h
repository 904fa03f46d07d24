#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/client/sync/SyncVarHelper.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/Operation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Net::Component {

class NetworkBehaviour;
class NetworkSceneManager;
class ISceneClient;

// A deferred release of a destroyed object's identity, kept by the scene manager.
struct WaitDestroy {
    int32_t identity = 0;
    // Return the identity to the pool when released.
    bool isPush = false;
    // Engine frame time (seconds) at which the release is due.
    double time = 0;

    WaitDestroy() = default;
    WaitDestroy(int32_t identity, bool isPush, double time)
        : identity(identity), isPush(isPush), time(time) {}
};

// The network identity of one scene object (with its children): registered with the scene manager's
// identity map when it starts, owner of the object's networked components (by component id) and of
// their synchronised variables, which it sends and applies for the whole object. Local objects take an
// identity from this client's range; remote ones are made by the dispatcher from a template. The
// manager is the nearest NetworkSceneManager above the object, else the scene's. Main thread only.
class NetworkObject : public platform::Component {
public:
    NetworkObject() = default;
    // A copy of a template: the authored values (preset identity, template index, local flag), none of
    // the registration state.
    NetworkObject(const NetworkObject& other)
        : platform::Component(other),
          identity(other.identity),
          registerObjectIndex(other.registerObjectIndex),
          isLocal(other.isLocal) {}

    int32_t Identity() const { return m_identity; }
    void SetIdentity(int32_t value) { m_identity = value; }
    bool IsLocal() const { return isLocal; }
    bool IsInitialize() const { return isInit; }

    // Registration (runs when the object starts); ReInit clears the flag and registers again.
    void Init();
    void ReInit();
    // Registration, then every networked component of the object and its children (inactive ones
    // too) binds with `opt`. Used for remote objects.
    void InitAll(const Share::Operation& opt);

    // Registration of a component's RPC methods and synchronised variables (see NetworkBehaviour).
    void AddSyncVar(NetworkBehaviour& networkBehaviour);
    void RemoveSyncVar(NetworkBehaviour& target);

    // Sends the changed variables (all for the owner, authorised ones for a copy) in one operation.
    void CheckSyncVar();
    void SyncVarSend(const System::ByteArray& buffer);
    // Applies a received SyncVarNetObj operation unless it carries this client's own user id; a
    // payload that cannot be read is logged and dropped.
    void SyncVarHandler(const Share::Operation& opt);
    // Polls OnPropertyAutoCheck of every enabled component, in id order.
    void PropertyAutoCheckHandler();

    // The manager this object registers with, or null.
    NetworkSceneManager* FindManager() const;
    // The manager's client view, or null.
    ISceneClient* FindClient() const;
    std::shared_ptr<ISceneClient> FindClientShared() const;

    int32_t m_identity = -1;
    // Preset identity authored on the object; 0 = none.
    int32_t identity = 0;
    // Index of the object's template in the manager's registerObjects; authored with the template.
    int32_t registerObjectIndex = 0;
    bool isLocal = true;
    // The networked components by component id; a slot may be empty.
    std::vector<platform::Handle<NetworkBehaviour>> networkBehaviours;
    Helper::SyncVarHelper::SyncVarMap syncVarInfos;
    bool isInit = false;
    bool IsDispose = false;

protected:
    void OnStart() override { Init(); }
    void OnDestroy() override;
};

}  // namespace Net::Component
