#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/client/adapters/RPCPTR.h"
#include "framework/client/rpc/RPCData.h"
#include "framework/client/rpc/RPCMethod.h"
#include "framework/client/rpc/RpcTarget.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// The call-site adapter's method entry: a registered target with its handler's typed invoker. The
// handler runs only while the target's lifeline holds (pinned for the length of the call); a target
// that has gone is skipped. Immutable once built; any thread.
class RPCMethodPtr final : public IRPCMethod {
public:
    RPCMethodPtr(RpcTarget target, const platform::MethodInfo* method, uint8_t cmd,
                 std::shared_ptr<const Adapter::RPCPTR<>> ptr)
        : target_(std::move(target)), method_(method), cmd_(cmd), ptr(std::move(ptr)) {}

    uint8_t cmd() const override { return cmd_; }
    const platform::Boxed& target() const override { return target_.object; }
    const platform::MethodInfo* method() const override { return method_; }
    const RpcTarget& rpcTarget() const { return target_; }
    // Runs the invoker on this entry's target; the result is always null.
    platform::Boxed Invoke(std::span<const platform::Boxed> pars) const override {
        std::shared_ptr<void> pin = target_.lifeline.Pin();
        if (pin && ptr) ptr->Invoke(target_.object, pars);
        return {};
    }
    using IRPCMethod::Invoke;

private:
    RpcTarget target_;
    const platform::MethodInfo* method_;
    uint8_t cmd_;

public:
    const std::shared_ptr<const Adapter::RPCPTR<>> ptr;
};

// A call queued on the handler's RpcWorkQueue by the call-site adapter: `name` is the method's text
// form. Without an invoker, or once the target has gone, running it does nothing. Immutable.
class RPCDataPtr final : public IRPCData {
public:
    RPCDataPtr(RpcTarget target, const platform::MethodInfo* method,
               std::shared_ptr<const Adapter::RPCPTR<>> ptr, std::vector<platform::Boxed> pars)
        : name(RPCMethod::MethodText(method)),
          pars(std::move(pars)),
          ptr(std::move(ptr)),
          target_(std::move(target)),
          method_(method) {}

    const std::string name;
    const std::vector<platform::Boxed> pars;
    const std::shared_ptr<const Adapter::RPCPTR<>> ptr;

    const platform::Boxed& target() const override { return target_.object; }
    const platform::MethodInfo* method() const override { return method_; }
    void Invoke() const override {
        std::shared_ptr<void> pin = target_.lifeline.Pin();
        if (pin && ptr) ptr->Invoke(target_.object, pars);
    }
    // "{0}->{1}" with the target's text form and name.
    std::string ToString() const { return target_.object.ToString() + "->" + name; }

private:
    RpcTarget target_;
    const platform::MethodInfo* method_;
};

}  // namespace Net::Share
