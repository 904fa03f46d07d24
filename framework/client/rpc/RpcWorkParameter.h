#pragma once

#include <memory>
#include <vector>

#include "framework/client/rpc/RPCMethod.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A server handler call handed to the worker pool: the calling player (boxed) goes first, then the
// call's arguments.
class RpcWorkParameter {
public:
    RpcWorkParameter(platform::Boxed client, std::shared_ptr<IRPCMethod> method,
                     std::vector<platform::Boxed> pars)
        : client(std::move(client)), method(std::move(method)), pars(std::move(pars)) {}

    platform::Boxed client;
    std::shared_ptr<IRPCMethod> method;
    std::vector<platform::Boxed> pars;

    void Invoke() const {
        std::vector<platform::Boxed> arguments;
        arguments.reserve(pars.size() + 1);
        arguments.push_back(client);
        arguments.insert(arguments.end(), pars.begin(), pars.end());
        method->Invoke(arguments);
    }
    // The worker-pool entry point; the state is not used.
    void RpcWorkCallback(const platform::Boxed& /*state*/) const { Invoke(); }
};

}  // namespace Net::Share
