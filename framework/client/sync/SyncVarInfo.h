#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/client/rpc/RpcTarget.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Share {

// Marks a registered field or property as a synchronised variable (attach with TypeBuilder's
// Attribute): `id` its 16-bit wire id, `hook` the name of a two-parameter (old, new) method of the
// class run when a value arrives, `authorize` false when only the owning side sends it.
struct SyncVar {
    uint16_t id = 0;
    std::string hook;
    bool authorize = true;

    SyncVar() = default;
    explicit SyncVar(std::string hook) : hook(std::move(hook)) {}
    virtual ~SyncVar() = default;
};

// One synchronised variable bound to one target. Filed by id in a handler's SyncVarDic (or a scene
// object's own map); checked for changes on the event thread and applied on the receive thread under
// the owning handler's lock. `tick` and `isDispose` are atomics because other threads read them.
class SyncVarInfo {
public:
    SyncVarInfo() = default;
    // Copyable only because the type registry's factories need it; the registry never copies one.
    SyncVarInfo(const SyncVarInfo& other)
        : id(other.id),
          authorize(other.authorize),
          onValueChanged(other.onValueChanged),
          isDispose(other.IsDispose()),
          tick(other.tick.load(std::memory_order_relaxed)),
          lifeline(other.lifeline) {}
    SyncVarInfo& operator=(const SyncVarInfo&) = delete;
    virtual ~SyncVarInfo() = default;

    uint16_t id = 0;
    bool authorize = true;
    // The hook method found by name, or null.
    const platform::MethodInfo* onValueChanged = nullptr;
    // The target is gone: no longer checked for changes (still applied when a value arrives).
    std::atomic<bool> isDispose{false};
    // Tick count (ms) before which the change check leaves the variable alone; 0 for none. Compared
    // wrap-safe, and cleared by the check once passed.
    std::atomic<uint32_t> tick{0};
    // The target's life: once it has gone the variable is neither checked nor applied.
    Lifeline lifeline;

    bool IsDispose() const { return isDispose.load(std::memory_order_relaxed); }

    virtual void SetTarget(const platform::Boxed& /*target*/) {}
    virtual void SetDefaultValue() {}
    // Write mode appends id and value to `segment` (taken from the pool when null) when changed; read
    // mode reads exactly one value from it and applies it.
    virtual void CheckHandlerValue(System::SegmentPtr& /*segment*/, bool /*isWrite*/) {}
    virtual std::shared_ptr<SyncVarInfo> Clone(const platform::Boxed& /*target*/) { return nullptr; }
    virtual bool EqualsTarget(const platform::Boxed& /*target*/) const { return false; }
    virtual void SetMemberInfo(const platform::MemberInfo* /*memberInfo*/) {}
    virtual void Set() {}
    virtual std::string ToString() const { return "Net.Share.SyncVarInfo"; }
};

}  // namespace Net::Share
