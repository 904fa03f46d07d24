#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/base/collections/MyDictionary.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/MemberData.h"
#include "framework/client/rpc/RpcTarget.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Server {
class NetPlayer;
}

namespace Net::Helper {

class RpcRegistration;

// The registry and dispatcher of remote-call handlers, shared by the client, the scene objects and the
// server. Stateless: every table belongs to the IRpcHandler passed in. A class declares its handler
// methods with TypeBuilder's Method(...).Attribute(Net::Share::Rpc{...}) and its synchronised variables
// as members (SyncVariable<T> fields, or plain members marked with Net::Share::SyncVar whose accessor
// is filed in SyncVarGetSetHelper). Handlers are keyed by 16-bit number and by method name; a non-zero
// number takes precedence. Targets are held without ownership: a std::shared_ptr target is skipped
// once it has gone, any other target is registered through an RpcRegistration token that removes it.
// Every operation takes the handler's RpcSyncRoot; any thread.
class RpcHelper {
public:
    using DispatchMap = System::MyDictionary<platform::Boxed, std::shared_ptr<Share::IRPCMethod>>;
    using SyncVarCollect = std::function<void(const std::shared_ptr<Share::SyncVarInfo>&)>;
    using MemberAction = std::function<void(const platform::MethodInfo*, Share::MemberData&)>;
    using EntryFactory =
        std::function<std::shared_ptr<Share::IRPCMethod>(const Share::MemberData&, const Share::RpcTarget&)>;
    using DispatchAction = std::function<void(const DispatchMap& methods, Server::NetPlayer* client,
                                              const Share::RPCModel& model)>;
    using LogAction =
        std::function<void(int32_t code, Server::NetPlayer* client, const Share::RPCModel& model)>;

    RpcHelper() = delete;

    // The body of a key, number when not 0, else name; an empty one is added when missing. The caller
    // holds the handler's RpcSyncRoot.
    static std::shared_ptr<Share::RPCMethodBody> BodyOf(Share::IRpcHandler& handle, uint16_t number,
                                                        const std::string& name);

    // Registers `target` under its run-time class with plain method entries.
    static void AddRpc(Share::IRpcHandler& handle, const Share::RpcTarget& target, bool append,
                       const SyncVarCollect& onSyncVarCollect);
    static void AddRpc(Share::IRpcHandler& handle, const Share::RpcTarget& target,
                       const platform::TypeInfo* type, bool append, const SyncVarCollect& onSyncVarCollect);
    // The general form: `action` (may be empty) sees every RPC method found while a class is collected
    // for the first time; `func` builds a target's entry from a member. All or nothing: a duplicate key
    // raises "已经有{0}键存在!, 添加失败!" ({0} the target) before any table changes, and an error while
    // collecting the class leaves the class uncollected. A registered target whose lifeline has gone is
    // removed first, so a new object at its address registers afresh.
    static void AddRpc(Share::IRpcHandler& handle, const Share::RpcTarget& target,
                       const platform::TypeInfo* type, bool append, const SyncVarCollect& onSyncVarCollect,
                       const MemberAction& action, const EntryFactory& func);
    // A target held by std::shared_ptr.
    template <class T>
    static void AddRpc(Share::IRpcHandler& handle, const std::shared_ptr<T>& target, bool append = false,
                       const SyncVarCollect& onSyncVarCollect = {}) {
        AddRpc(handle, Share::RpcTarget::Of(target), append, onSyncVarCollect);
    }
    // Registers an object that is not held by std::shared_ptr (a scene component); the token removes it
    // when destroyed, so keep it as the object's last-declared member. The handler must outlive it.
    template <class T>
    [[nodiscard]] static RpcRegistration Register(Share::IRpcHandler& handle, T& target,
                                                  const SyncVarCollect& onSyncVarCollect = {});

    // Undoes a registration; an unknown target changes nothing. Bodies stay, waiting tasks are untouched.
    static void RemoveRpc(Share::IRpcHandler& handle, const platform::Boxed& target);

    // Dispatches one received call (see the class comment); `client` is passed through. `action` and
    // `log` run after the lock is released, `action` with a snapshot of the body's methods; their
    // errors pass to the caller.
    static void Invoke(Share::IRpcHandler& handle, Server::NetPlayer* client, const Share::RPCModel& model,
                       const DispatchAction& action, const LogAction& log);

    // Whether `type` declares an RPC handler whose attribute carries command `cmd`.
    static bool DeclaresCommand(const platform::TypeInfo* type, uint8_t cmd);

    // The warning for an unserved call of Invoke's log `code` (0, 1 or 2), naming `side`'s AddRpc
    // ("client" or "server"); empty for any other code.
    static std::string UnservedCallText(int32_t code, const Share::RPCModel& model, std::string_view side);

    // The plain entry of a member for a target.
    static std::shared_ptr<Share::IRPCMethod> PlainEntry(const Share::MemberData& member,
                                                         const Share::RpcTarget& target);
};

// Removes its target from its handler when destroyed (after cutting the target's lifeline, so calls
// already queued for it are skipped). Move-only; main thread.
class RpcRegistration {
public:
    RpcRegistration() = default;
    RpcRegistration(Share::IRpcHandler* handle, platform::Boxed target, std::shared_ptr<void> life)
        : handle_(handle), target_(std::move(target)), life_(std::move(life)) {}
    RpcRegistration(RpcRegistration&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)),
          target_(std::move(other.target_)),
          life_(std::move(other.life_)) {}
    RpcRegistration& operator=(RpcRegistration&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
            target_ = std::move(other.target_);
            life_ = std::move(other.life_);
        }
        return *this;
    }
    RpcRegistration(const RpcRegistration&) = delete;
    RpcRegistration& operator=(const RpcRegistration&) = delete;
    ~RpcRegistration() { Reset(); }

    bool IsActive() const { return handle_ != nullptr; }
    // Removes the registration now.
    void Reset() noexcept;

private:
    Share::IRpcHandler* handle_ = nullptr;
    platform::Boxed target_;
    std::shared_ptr<void> life_;
};

template <class T>
RpcRegistration RpcHelper::Register(Share::IRpcHandler& handle, T& target,
                                    const SyncVarCollect& onSyncVarCollect) {
    auto life = std::make_shared<char>(0);
    Share::RpcTarget rpcTarget = Share::RpcTarget::Ref(target, Share::Lifeline(std::weak_ptr<void>(life)));
    AddRpc(handle, rpcTarget, false, onSyncVarCollect);
    return RpcRegistration(&handle, rpcTarget.object, std::move(life));
}

}  // namespace Net::Helper
