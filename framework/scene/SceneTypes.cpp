/*
 * Enters the networked component type in the platform registry; std::call_once makes concurrent
 * callers wait, so registration is complete by the time a call returns.
 */
#include "framework/scene/SceneTypes.h"

#include <mutex>

#include "framework/client/sync/SyncTypes.h"
#include "framework/scene/NetworkBehaviour.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Component {

void RegisterSceneTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterSyncTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Tessera.Scene");
        platform::TypeBuilder<NetworkBehaviour>::Class(module, "Net.Component.NetworkBehaviour").Done();
    });
}

}  // namespace Net::Component
