/*
 * Defines small target classes and describes them to the type registry, so that RPC and
 * sync-variable tests can work on marked methods and fields. The two mark builders produce the
 * attributes that the registration chains attach to members. Handlers leave their effects in
 * public members, which a test can read back after a call. RegisterRpcTestTypes has to run before
 * a test relies on these registrations, and calling it repeatedly is harmless.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/client/rpc/RPCFun.h"
#include "framework/client/sync/SyncTypes.h"
#include "framework/client/sync/SyncVarGetSetHelper.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/client/sync/SyncVariable.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Share::Testing {

// A handler class: a numbered chat handler and a by-name handler.
struct ChatTarget {
    std::vector<std::string> chats;
    std::vector<int32_t> names;
    void OnChat(std::string text) { chats.push_back(std::move(text)); }
    void OnName(int32_t value) { names.push_back(value); }
    void NotRpc() {}
};

// Two handler methods under one number: its registration must fail as a whole.
struct DuplicateTarget {
    // Shared by both handlers, so a call to either one shows up here.
    int32_t runs = 0;
    void First(int32_t) { ++runs; }
    void Second(int32_t) { ++runs; }
};

// Synchronised variables: a variable object, an accessor member with a hook, a member sent only by the
// owning side.
struct VarTarget {
    std::shared_ptr<SyncVariable<int32_t>> hp = std::make_shared<SyncVariable<int32_t>>();
    int32_t level = 0;
    std::string title;
    // One (old, new) pair per hook call, in call order: OnLevel(0, 5) appends {0, 5}.
    std::vector<std::pair<int32_t, int32_t>> hooks;
    void OnLevel(int32_t oldValue, int32_t newValue) { hooks.emplace_back(oldValue, newValue); }
};

// A handler that runs on the receive thread (ThreadRpc).
struct ThreadTarget {
    // Atomic because the handler increments it on the receive thread while a test may read it from
    // another.
    std::atomic<int32_t> calls{0};
    void OnFast(int32_t) { calls.fetch_add(1); }
};

// A marked member without a filed template.
struct UntemplatedTarget {
    int32_t mana = 0;
};

// A hook with the wrong number of parameters.
struct BadHookTarget {
    int32_t speed = 0;
    void OnSpeed(int32_t) {}
};

inline Rpc MakeRpc(uint16_t hash, uint8_t cmd = 0) {
    Rpc mark(cmd);
    mark.hash = hash;
    return mark;
}

// An empty hook names no method. The hook is held as text, so it has to match the name of a method
// on the target class.
inline SyncVar MakeSyncVar(uint16_t id, std::string hook = {}, bool authorize = true) {
    SyncVar mark(std::move(hook));
    mark.id = id;
    mark.authorize = authorize;
    return mark;
}

inline void RegisterRpcTestTypes() {
    // The function is inline, so all translation units share this one flag. Concurrent callers
    // wait for the first to finish; if the lambda throws, the flag stays unset and the next call
    // starts again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSyncTypes();
        Serialize::NetConvertBinary::Init();
        RegisterSyncVariable<int32_t>();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("RpcTests");
        // An Attribute call marks the member added just before it, so order matters: OnChat gets
        // number 287, OnName gets a mark without a number, and NotRpc stays unmarked.
        platform::TypeBuilder<ChatTarget>::Class(module, "RpcTests.ChatTarget")
            .Method(PLATFORM_MEMBER(ChatTarget, OnChat))
            .Attribute(MakeRpc(287))
            .Method(PLATFORM_MEMBER(ChatTarget, OnName))
            .Attribute(rpc())
            .Method(PLATFORM_MEMBER(ChatTarget, NotRpc))
            .Done();
        platform::TypeBuilder<DuplicateTarget>::Class(module, "RpcTests.DuplicateTarget")
            .Method(PLATFORM_MEMBER(DuplicateTarget, First))
            .Attribute(MakeRpc(40))
            .Method(PLATFORM_MEMBER(DuplicateTarget, Second))
            .Attribute(MakeRpc(40))
            .Done();
        // hp carries no mark, unlike level and title. OnLevel is registered as well because the
        // mark on level refers to it only by name.
        platform::TypeBuilder<VarTarget>::Class(module, "RpcTests.VarTarget")
            .Field(PLATFORM_MEMBER(VarTarget, hp))
            .Field(PLATFORM_MEMBER(VarTarget, level))
            .Attribute(MakeSyncVar(7, "OnLevel"))
            .Field(PLATFORM_MEMBER(VarTarget, title))
            .Attribute(MakeSyncVar(8, {}, false))
            .Method(PLATFORM_MEMBER(VarTarget, OnLevel))
            .Done();
        platform::TypeBuilder<ThreadTarget>::Class(module, "RpcTests.ThreadTarget")
            .Method(PLATFORM_MEMBER(ThreadTarget, OnFast))
            .Attribute(MakeRpc(55, NetCmd::ThreadRpc))
            .Done();
        platform::TypeBuilder<UntemplatedTarget>::Class(module, "RpcTests.UntemplatedTarget")
            .Field(PLATFORM_MEMBER(UntemplatedTarget, mana))
            .Attribute(MakeSyncVar(9))
            .Done();
        platform::TypeBuilder<BadHookTarget>::Class(module, "RpcTests.BadHookTarget")
            .Field(PLATFORM_MEMBER(BadHookTarget, speed))
            .Attribute(MakeSyncVar(10, "OnSpeed"))
            .Method(PLATFORM_MEMBER(BadHookTarget, OnSpeed))
            .Done();
        // Accessors are filed under the member's name as text, so a renamed field needs its string
        // changed too. There is deliberately no entry for mana; adding one would defeat
        // UntemplatedTarget.
        Helper::SyncVarGetSetHelper::Register("level", &VarTarget::level);
        Helper::SyncVarGetSetHelper::Register("title", &VarTarget::title);
        Helper::SyncVarGetSetHelper::Register("speed", &BadHookTarget::speed);
    });
}

}  // namespace Net::Share::Testing
