#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "framework/client/rpc/RPCData.h"
#include "framework/client/rpc/RPCModelTask.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A queued run of a request's callback with the answer's arguments (the dispatcher puts it on the
// handler's RpcWorkQueue; the handler's loop runs it on the main thread). Immutable.
class RpcCallbackData : public IRPCData {
public:
    RpcCallbackData(RPCModelTask::Callback callback, std::vector<platform::Boxed> pars)
        : callback_(std::move(callback)), pars(std::move(pars)) {}

    const platform::Boxed& target() const override { return target_; }
    const platform::MethodInfo* method() const override { return nullptr; }
    void Invoke() const override {
        if (callback_) callback_(pars);
    }

private:
    RPCModelTask::Callback callback_;
    platform::Boxed target_;

public:
    const std::vector<platform::Boxed> pars;
};

// A queued run of a registered method entry. Unlike RPCData it goes through the entry, so a target
// destroyed between queueing and running is skipped instead of called.
class RpcMethodCall : public IRPCData {
public:
    RpcMethodCall(std::shared_ptr<IRPCMethod> entry, std::vector<platform::Boxed> pars)
        : entry_(std::move(entry)), pars(std::move(pars)) {}

    const platform::Boxed& target() const override { return entry_->target(); }
    const platform::MethodInfo* method() const override { return entry_->method(); }
    void Invoke() const override { entry_->Invoke(pars); }
    const std::shared_ptr<IRPCMethod>& entry() const { return entry_; }

private:
    std::shared_ptr<IRPCMethod> entry_;

public:
    const std::vector<platform::Boxed> pars;
};

}  // namespace Net::Share
