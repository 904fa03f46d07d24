#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <typeinfo>
#include <utility>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Adapter {

// The most parameters a typed invoker takes; a void handler with more cannot be bound.
inline constexpr size_t kMaxInvokerParameters = 11;

// The call form of a typed invoker: the target object (boxed, as the registry keys it) and the
// handler's parameters in their own types.
template <class... T>
using RpcAction = std::function<void(const platform::Boxed& target, T...)>;

// The typed invokers of the call-site adapter. RPCPTR<> is their base and RPCPTR<T1..Tn> (n = 1 to 11)
// calls a void handler of those parameter types; RPCPTRNull calls one without parameters and
// RPCPTRMethod calls a handler with a result by reflection. An invoker is built once per class and
// method and shared by every target of the class: it runs the handler on the target Invoke is given.
// Immutable after binding; any thread.
template <class... T>
class RPCPTR;

template <>
class RPCPTR<> {
public:
    virtual ~RPCPTR() = default;

    // The handler's NetCmd, from its RPC attribute.
    uint8_t cmd = 0;
    // The handler method (RPCPTRMethod calls through it).
    const platform::MethodInfo* method = nullptr;

    // The call form SetPtr accepts; none in the base.
    virtual const std::type_info* GetActionType() const { return nullptr; }
    // Stores the callable when it has the GetActionType form; stores nothing otherwise.
    virtual void SetPtr(const std::any& /*callable*/) {}
    // Runs the handler on `target` with `pars`.
    virtual void Invoke(const platform::Boxed& /*target*/, std::span<const platform::Boxed> /*pars*/) const {}
};

// A handler with a result: a reflective call with the parameters as given, the result dropped.
class RPCPTRMethod final : public RPCPTR<> {
public:
    void Invoke(const platform::Boxed& target, std::span<const platform::Boxed> pars) const override {
        if (method == nullptr) throw platform::NullReferenceException();
        method->Invoke(target, pars);
    }
};

// A void handler without parameters; the call's parameters are not read.
class RPCPTRNull final : public RPCPTR<> {
public:
    const std::type_info* GetActionType() const override { return &typeid(RpcAction<>); }
    void SetPtr(const std::any& callable) override {
        if (const auto* action = std::any_cast<RpcAction<>>(&callable)) ptr = *action;
    }
    void Invoke(const platform::Boxed& target, std::span<const platform::Boxed> /*pars*/) const override {
        if (ptr) ptr(target);
    }

    RpcAction<> ptr;
};

// A void handler of parameters T...: each of the first sizeof...(T) parameters is converted to its
// type (null passes as null, or as the default of a value type; another type raises
// InvalidCastException); fewer parameters raise IndexOutOfRangeException; more are ignored.
template <class... T>
class RPCPTR : public RPCPTR<> {
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= kMaxInvokerParameters);

public:
    const std::type_info* GetActionType() const override { return &typeid(RpcAction<T...>); }
    void SetPtr(const std::any& callable) override {
        if (const auto* action = std::any_cast<RpcAction<T...>>(&callable)) ptr = *action;
    }
    void Invoke(const platform::Boxed& target, std::span<const platform::Boxed> pars) const override {
        if (pars.size() < sizeof...(T))
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        if (ptr) Call(target, pars, std::index_sequence_for<T...>());
    }

    RpcAction<T...> ptr;

private:
    template <class U>
    static U Convert(const platform::Boxed& value) {
        if (value.IsNull()) return U{};
        return value.Get<U>();
    }
    template <size_t... I>
    void Call(const platform::Boxed& target, std::span<const platform::Boxed> pars,
              std::index_sequence<I...>) const {
        ptr(target, Convert<T>(pars[I])...);
    }
};

}  // namespace Net::Adapter
