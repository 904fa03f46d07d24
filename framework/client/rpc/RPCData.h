#pragma once

#include <string>
#include <vector>

#include "framework/client/rpc/RPCMethod.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A queued invocation of a handler (the client's RPC work queue runs them on the main thread).
class IRPCData {
public:
    virtual ~IRPCData() = default;
    virtual const platform::Boxed& target() const = 0;
    virtual const platform::MethodInfo* method() const = 0;
    virtual void Invoke() const = 0;
};

// The plain queued invocation: `name` is the method's text form. A value.
class RPCData : public IRPCData {
public:
    RPCData() = default;
    RPCData(platform::Boxed target, const platform::MethodInfo* method, std::vector<platform::Boxed> pars)
        : name(RPCMethod::MethodText(method)),
          pars(std::move(pars)),
          target_(std::move(target)),
          method_(method) {}

    std::string name;
    std::vector<platform::Boxed> pars;

    const platform::Boxed& target() const override { return target_; }
    const platform::MethodInfo* method() const override { return method_; }
    // Calls the method on the target with pars; nothing without a method.
    void Invoke() const override {
        if (method_ != nullptr) method_->Invoke(target_, pars);
    }
    // "{0}->{1}" with the target's text form and name.
    std::string ToString() const { return target_.ToString() + "->" + name; }

private:
    platform::Boxed target_;
    const platform::MethodInfo* method_ = nullptr;
};

}  // namespace Net::Share
