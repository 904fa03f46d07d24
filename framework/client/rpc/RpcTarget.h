#pragma once

#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "framework/client/rpc/RPCMethod.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Share {

// Whether a registered target still exists. Bound to a weak reference (the target itself when it is
// held by std::shared_ptr, or the life of its RpcRegistration token); an unbound lifeline means the
// registering code guarantees the target outlives its registration. Any thread.
class Lifeline {
public:
    Lifeline() = default;
    // `pinsTarget`: `life` is the target itself, so a pin keeps the object alive; otherwise it is only
    // the life of the target's registration, which says whether the target still exists.
    explicit Lifeline(std::weak_ptr<void> life, bool pinsTarget = false)
        : life_(std::move(life)), bound_(true), pinsTarget_(pinsTarget) {}

    bool IsBound() const { return bound_; }
    // Whether Pin keeps the target object itself alive (a std::shared_ptr target), so that it may be
    // used on another thread while its owner lets it go.
    bool PinsTarget() const { return pinsTarget_; }
    bool Expired() const { return bound_ && life_.expired(); }
    // Keeps the target's life alive while the caller uses the target; null once it has gone.
    std::shared_ptr<void> Pin() const {
        if (!bound_) return std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<Lifeline*>(this));
        return life_.lock();
    }

private:
    std::weak_ptr<void> life_;
    bool bound_ = false;
    bool pinsTarget_ = false;
};

// A registered target: a non-owning box of the object (identity equality, so it keys the registry's
// tables) and its lifeline. The registry never keeps a target alive.
struct RpcTarget {
    platform::Boxed object;
    Lifeline lifeline;

    // A non-owning box of `object` under its run-time registered type; raises when it is not registered.
    template <class T>
    static platform::Boxed BoxRef(T& object) {
        const platform::TypeInfo* type = nullptr;
        void* address = static_cast<void*>(&object);
        if constexpr (std::is_polymorphic_v<T>) {
            type = platform::detail::FindByTypeIndex(typeid(object));
            if (type != nullptr) address = dynamic_cast<void*>(&object);
        }
        if (type == nullptr) type = platform::RequireTypeOf<T>();
        return platform::Boxed::FromStorage(type, std::shared_ptr<void>(std::shared_ptr<void>(), address));
    }
    // A target held by std::shared_ptr: it is skipped once the last owner lets it go.
    template <class T>
    static RpcTarget Of(const std::shared_ptr<T>& object) {
        if (!object) return {};
        return RpcTarget{BoxRef(*object), Lifeline(std::weak_ptr<void>(std::shared_ptr<void>(object)), true)};
    }
    // The target a registration box names: an owning box (made from a std::shared_ptr) gives a target
    // that lives while an owner does, pinned for each call; a non-owning one (BoxRef) has no owner to
    // follow, so its lifeline stays unbound and the caller keeps the object alive.
    static RpcTarget FromBox(const platform::Boxed& box) {
        RpcTarget target;
        target.object = platform::Boxed::FromStorage(
            box.Type(), std::shared_ptr<void>(std::shared_ptr<void>(), box.Data()));
        if (box.Storage().use_count() > 0) target.lifeline = Lifeline(std::weak_ptr<void>(box.Storage()), true);
        return target;
    }
    // A target whose life is `life` (an RpcRegistration's), or unbound.
    template <class T>
    static RpcTarget Ref(T& object, Lifeline life = {}) {
        return RpcTarget{BoxRef(object), std::move(life)};
    }
};

// The registry's plain method entry: a registered method of a target, which it calls only while the
// target's lifeline holds (pinned for the length of the call). Immutable once built; any thread.
class RpcTargetMethod : public IRPCMethod {
public:
    RpcTargetMethod(RpcTarget target, const platform::MethodInfo* method, uint8_t cmd)
        : Name(RPCMethod::MethodText(method)), target_(std::move(target)), method_(method), cmd_(cmd) {}

    // The method's text form ("Void Name(Int32)").
    const std::string Name;

    uint8_t cmd() const override { return cmd_; }
    const platform::Boxed& target() const override { return target_.object; }
    const platform::MethodInfo* method() const override { return method_; }
    const Lifeline& lifeline() const { return target_.lifeline; }
    bool IsAlive() const { return !target_.lifeline.Expired(); }
    // Calls the method; a target that has gone is skipped (null result). Errors of the method pass on.
    platform::Boxed Invoke(std::span<const platform::Boxed> pars) const override {
        std::shared_ptr<void> pin = target_.lifeline.Pin();
        if (!pin || method_ == nullptr) return {};
        return method_->Invoke(target_.object, pars);
    }
    using IRPCMethod::Invoke;

private:
    RpcTarget target_;
    const platform::MethodInfo* method_;
    uint8_t cmd_;
};

}  // namespace Net::Share
