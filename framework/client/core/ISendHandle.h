#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/client/rpc/RPCModelTask.h"
#include "framework/serialization/ByteArray.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// The send operations a game object can be handed without knowing what carries them: the client
// (ClientBase) and the scene's client manager (which forwards to its client) both offer them. Calls go
// by method name; the forms without a command byte use CallRpc (1) for calls and OtherCmd (12) for raw
// bytes. SendRT forms go on the reliable queue, the others on the unreliable one; the callback forms
// run `callback` on the main thread with the answer's arguments (see ClientBase). Any thread.
class ISendHandle {
public:
    using Pars = std::vector<platform::Boxed>;
    using Callback = RPCModelTask::Callback;

    virtual ~ISendHandle() = default;

    virtual void Send(const System::ByteArray& buffer) = 0;
    virtual void Send(uint8_t cmd, const System::ByteArray& buffer) = 0;
    virtual void Send(const std::string& func, Pars pars) = 0;
    virtual void Send(uint8_t cmd, const std::string& func, Pars pars) = 0;
    virtual void CallRpc(const std::string& func, Pars pars) = 0;
    virtual void CallRpc(uint8_t cmd, const std::string& func, Pars pars) = 0;
    virtual void Request(const std::string& func, Pars pars) = 0;
    virtual void Request(uint8_t cmd, const std::string& func, Pars pars) = 0;
    virtual void SendRT(const std::string& func, Pars pars) = 0;
    virtual void SendRT(uint8_t cmd, const std::string& func, Pars pars) = 0;
    virtual void SendRT(const System::ByteArray& buffer) = 0;
    virtual void SendRT(uint8_t cmd, const System::ByteArray& buffer) = 0;
    virtual void SendRT(const std::string& func, const std::string& funcCB, Callback callback, Pars pars) = 0;
    virtual void SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                        int32_t millisecondsDelay, Pars pars) = 0;
    virtual void SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                        int32_t millisecondsDelay, std::function<void()> outTimeAct, Pars pars) = 0;
    virtual void SendRT(uint8_t cmd, const std::string& func, const std::string& funcCB, Callback callback,
                        int32_t millisecondsDelay, std::function<void()> outTimeAct, Pars pars) = 0;
};

}  // namespace Net::Share
