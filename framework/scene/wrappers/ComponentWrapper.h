#pragma once

#include <type_traits>
#include <vector>

#include "framework/scene/wrappers/ComponentWrapperBase.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace BuildComponent {

// A synced method bound to one wrapper: called with the method's arguments and, last, the options.
template <class... A>
class BoundMethod {
public:
    BoundMethod(ComponentWrapperBase& wrapper, const MethodEntry& method)
        : wrapper_(wrapper), method_(method) {}
    void operator()(const A&... args, CallOptions options = {}) const {
        wrapper_.CallMethod(method_, std::vector<platform::Boxed>{ValueRule<A>::Box(args)...}, options);
    }

private:
    ComponentWrapperBase& wrapper_;
    const MethodEntry& method_;
};

// The typed face of a wrapper of engine object C: its table's rows are the members, used as
//   wrapper.Set(NetworkAnimator::speed, 2.0f);  wrapper.Get(NetworkAnimator::speed);
//   wrapper.Call(NetworkAnimator::SetTrigger)("Jump", {.always = true});
// Forwarded queries go to the engine object itself, Self(). Main thread.
template <class C>
class ComponentWrapper : public ComponentWrapperBase {
public:
    // The mirrored engine object, or null when the scene object has none.
    C* Self() { return static_cast<C*>(Target()); }

    // The engine object's live value (not the cached one).
    template <class T>
    T Get(const Property<C, T>& property) {
        return property.Get(Require());
    }
    template <class T>
    void Set(const Property<C, T>& property, const std::type_identity_t<T>& value) {
        SetProperty(property, ValueRule<T>::Box(value));
    }
    template <class... A>
    BoundMethod<A...> Call(const Method<C, A...>& method) {
        return BoundMethod<A...>(*this, method);
    }

protected:
    using ComponentWrapperBase::ComponentWrapperBase;

    platform::EngineObject* FindTarget() override {
        if constexpr (std::is_same_v<C, platform::SceneObject>) {
            return &GetSceneObject();
        } else {
            return GetSceneObject().template GetComponent<C>();
        }
    }

private:
    C& Require() {
        C* self = Self();
        if (self == nullptr)
            throw platform::NullReferenceException("The wrapper has no component to mirror.");
        return *self;
    }
};

}  // namespace BuildComponent
