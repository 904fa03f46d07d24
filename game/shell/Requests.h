#pragma once

#include <optional>
#include <vector>

#include "framework/serialization/share/RPCModel.h"
#include "game/shell/ProtoType.h"
#include "platform/runtime/Boxed.h"
#include "platform/tasks/Task.h"

namespace Net::Client {
class ClientBase;
}

namespace game {

using RequestPars = std::vector<platform::Boxed>;

// The client that requests go through: the current client, else the client manager's (made on first
// use); null when there is neither.
Net::Client::ClientBase* RequestClient();

// An awaited request: the client's Call(number, pars) (command CallRpc, the answer under the same
// number, consumed by this request, 5000 ms). Gives the reply with its read cursor at the result code,
// or nothing when no answer came in time (a request dropped while not connected ends so too). The
// continuation runs on the main thread.
platform::Task<std::optional<Net::Share::RPCModel>> Request(ProtoType type, RequestPars pars);

// A one-way request: the number and values on the reliable queue, command CallRpc; no answer.
void SendOneWay(ProtoType type, RequestPars pars);

}  // namespace game
