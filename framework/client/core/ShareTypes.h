#pragma once

namespace Net::Share {

// Registers the shared message model with the runtime's type registry, once per process:
// "Net.Share.Operation" (its 16 fields in declaration order), "Net.Share.Operation[]",
// "Net.Share.OperationList" (frame, operations) and the RPC attributes "Net.Share.RPCFun",
// "Net.Share.Rpc", "Net.Share.rpc". The serializers' default type table names the first three, so
// start-up code (client, server, tests) calls this before the first serialization. Any thread.
void RegisterShareTypes();

}  // namespace Net::Share
