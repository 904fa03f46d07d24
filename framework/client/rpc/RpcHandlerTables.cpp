/*
 * Hands a handler's target removal to the registry, which takes the lock.
 */
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/RpcHelper.h"

namespace Net::Share {

void RpcHandlerTables::RemoveRpc(const platform::Boxed& target) { Helper::RpcHelper::RemoveRpc(*this, target); }

}  // namespace Net::Share
