// ClientBase: requests and awaited answers. The one-way send forms, the callback form of SendRT and Call.
// A waiting request is an RPCModelTask filed under its answer key before the request is queued; the
// dispatcher (receive thread) completes it, the waiting side looks at it once per frame.

#include <mutex>
#include <utility>

#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/serialization/RpcFrame.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/tasks/FrameAwaiters.h"

namespace Net::Client {

using Share::NetCmd;
using Share::RPCMethodBody;
using Share::RPCModelTask;

namespace {

// The body of an answer key in the client's own tables: by number when not 0, else by name. The
// dispatcher reads these tables on the receive thread, so a new body is added under the registry lock.
std::shared_ptr<RPCMethodBody> AnswerBody(Share::IRpcHandler& handler, const std::string& name,
                                          uint16_t number) {
    std::lock_guard lock(handler.RpcSyncRoot());
    return Helper::RpcHelper::BodyOf(handler, number, name);
}

}  // namespace

uint32_t ClientBase::DeadlineOf(int32_t timeoutMilliseconds) {
    if (timeoutMilliseconds == -1) timeoutMilliseconds = kNoTimeoutMs;
    if (timeoutMilliseconds == 0) timeoutMilliseconds = kCallTimeoutMs;
    return platform::Clock::TickCount() + static_cast<uint32_t>(timeoutMilliseconds);
}

// ---- one-way sends ----

void ClientBase::Send(const std::string& func, CallPars pars) {
    Send(NetCmd::CallRpc, func, std::move(pars));
}

void ClientBase::Send(uint16_t methodHash, CallPars pars) {
    Send(NetCmd::CallRpc, methodHash, std::move(pars));
}

void ClientBase::Send(RPCModel model) {
    if (!Admit(rPCModels)) return;
    rPCModels.Enqueue(std::move(model));
}

void ClientBase::SendRT(const std::string& func, CallPars pars) {
    SendRT(NetCmd::CallRpc, func, std::move(pars));
}

void ClientBase::SendRT(uint16_t methodHash, CallPars pars) {
    SendRT(NetCmd::CallRpc, methodHash, std::move(pars));
}

// ---- sends with a callback for the answer ----

void ClientBase::SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                        CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), kCallbackTimeoutMs, nullptr, std::move(pars));
}

void ClientBase::SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                        int32_t timeoutMilliseconds, CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), timeoutMilliseconds, nullptr, std::move(pars));
}

void ClientBase::SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                        int32_t timeoutMilliseconds, std::function<void()> outTimeAct, CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), timeoutMilliseconds, std::move(outTimeAct),
           std::move(pars));
}

void ClientBase::SendRT(uint8_t cmd, const std::string& func, const std::string& funcCB,
                        AnswerCallback callback, int32_t timeoutMilliseconds,
                        std::function<void()> outTimeAct, CallPars pars) {
    SendRT(RPCModel(cmd, func, std::move(pars)), funcCB, 0, std::move(callback), timeoutMilliseconds,
           std::move(outTimeAct))
        .Forget();
}

void ClientBase::SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), kCallbackTimeoutMs, nullptr, std::move(pars));
}

void ClientBase::SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, int32_t timeoutMilliseconds,
                        CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), timeoutMilliseconds, nullptr, std::move(pars));
}

void ClientBase::SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, int32_t timeoutMilliseconds,
                        std::function<void()> outTimeAct, CallPars pars) {
    SendRT(NetCmd::CallRpc, func, funcCB, std::move(callback), timeoutMilliseconds, std::move(outTimeAct),
           std::move(pars));
}

void ClientBase::SendRT(uint8_t cmd, uint16_t func, uint16_t funcCB, AnswerCallback callback,
                        int32_t timeoutMilliseconds, std::function<void()> outTimeAct, CallPars pars) {
    SendRT(RPCModel(cmd, func, std::move(pars)), std::string(), funcCB, std::move(callback),
           timeoutMilliseconds, std::move(outTimeAct))
        .Forget();
}

// Parameters are values: the coroutine frame keeps them. `this` is used only before the first
// suspension and, after it, through the lifeline (the client may be gone by the deadline).
platform::Task<void> ClientBase::SendRT(RPCModel model, std::string cb, uint16_t cb1, AnswerCallback callback,
                                        int32_t timeoutMilliseconds, std::function<void()> outTimeAct) {
    if (!Admit(rtRPCModels)) co_return;
    auto body = AnswerBody(*this, cb, cb1);
    auto task = std::make_shared<RPCModelTask>();
    task->callback = std::move(callback);
    task->tick = DeadlineOf(timeoutMilliseconds);
    body->TaskQueue.Enqueue(task);
    rtRPCModels.Enqueue(std::move(model));
    if (!outTimeAct) co_return;

    const std::shared_ptr<Lifeline> life = lifeline_;
    const uint32_t deadline = task->tick;
    while (!task->IsCompleted()) {
        if (platform::TickReached(platform::Clock::TickCount(), deadline)) {
            if (life->Enter()) {
                WorkerQueue.Enqueue(std::move(outTimeAct));
                life->Leave();
            }
            co_return;
        }
        co_await platform::NextFrame();
    }
}

// ---- awaited requests ----

ClientBase::CallTask ClientBase::Call(uint8_t cmd, std::string func, std::string callbackFunc, uint16_t func1,
                                      uint16_t callbackFunc1, int32_t timeoutMilliseconds, bool intercept,
                                      CallPars pars) {
    std::shared_ptr<RPCMethodBody> body;
    if (const auto registerTask = OnRpcTaskRegister.Get()) {
        body = (*registerTask)(callbackFunc1, callbackFunc);
        if (!body) throw platform::NullReferenceException();
    } else {
        body = AnswerBody(*this, callbackFunc, callbackFunc1);
    }
    auto task = std::make_shared<RPCModelTask>();
    // Room for the answer's arguments, so that the receive thread copies them in without allocating.
    task->model.pars.reserve(Serialize::RpcFrame::kTypicalParameters);
    task->intercept = intercept;
    task->tick = DeadlineOf(timeoutMilliseconds);
    body->TaskQueue.Enqueue(task);
    // Registered first, so an answer never arrives before its task. A request the admission drops
    // ends by the deadline.
    if (func1 != 0)
        SendRT(cmd, func1, std::move(pars));
    else
        SendRT(cmd, func, std::move(pars));

    // From here on only the task and its deadline: the client may go while this waits.
    const uint32_t deadline = task->tick;
    while (!platform::TickReached(platform::Clock::TickCount(), deadline)) {
        co_await platform::NextFrame();
        if (task->IsCompleted()) break;
    }
    co_return task;
}

}  // namespace Net::Client
