#pragma once

namespace Net::Component {

// Registers the networked-scene types with the platform type registry, once: NetworkBehaviour (under
// "Net.Component.NetworkBehaviour"), the type under which a networked component without a
// registration of its own is entered in the RPC registry. Any thread.
void RegisterSceneTypes();

}  // namespace Net::Component
