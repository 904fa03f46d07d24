#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/scene/wrappers/ValueRule.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/engine/EngineObject.h"
#include "platform/runtime/Boxed.h"

namespace BuildComponent {

class PropertyEntry;
class MethodEntry;

// One row of a wrapper's member table: a synced property (one member id) or a synced method (its own id
// m, then one argument slot per parameter, m + 1 to m + k). The rows are the wire contract between
// peers. A row reaches its engine object only through the accessor or invoker it was built with, so a
// member id from the wire selects one of these and nothing else. Rows are immutable; any thread may
// read them, the engine object they touch is the main thread's.
class MemberEntry {
public:
    int32_t Id() const { return id_; }
    // Number of parameters of a method; 0 for a property.
    int32_t ArgCount() const { return argCount_; }
    const PropertyEntry* AsProperty() const;
    const MethodEntry* AsMethod() const;

protected:
    constexpr MemberEntry(int32_t id, bool isProperty, int32_t argCount)
        : id_(id), argCount_(argCount), isProperty_(isProperty) {}
    MemberEntry(const MemberEntry&) = default;

private:
    int32_t id_;
    int32_t argCount_;
    bool isProperty_;
};

// A synced property, by its boxed value.
class PropertyEntry : public MemberEntry {
public:
    // The engine object's live value.
    virtual platform::Boxed Read(platform::EngineObject& target) const = 0;
    // Applies a value of the property's type (null for a null reference).
    virtual void Apply(platform::EngineObject& target, const platform::Boxed& value) const = 0;
    // The payload: the bare binder bytes of the value, empty when the type has no binder (logged).
    virtual std::vector<uint8_t> Encode(const platform::Boxed& value) const = 0;
    // One value of the property's type from the payload; raises when it cannot be read.
    virtual platform::Boxed Decode(Net::System::Segment& payload) const = 0;
    virtual bool SameAsSlot(const platform::Boxed& value, const platform::Boxed* slot) const = 0;
    // Whether the setter ignores this value altogether (a member that refuses null or destroyed assets).
    virtual bool Refuses(const platform::Boxed& value) const = 0;

protected:
    constexpr explicit PropertyEntry(int32_t id) : MemberEntry(id, true, 0) {}
    PropertyEntry(const PropertyEntry&) = default;

    // The binder's bytes for `value`, empty after a failure (logged).
    static std::vector<uint8_t> EncodeWith(Net::Serialize::ISerialize<>& bind, const platform::Boxed& value);
};

// A synced method, by its boxed arguments.
class MethodEntry : public MemberEntry {
public:
    virtual bool SameArgAsSlot(int32_t index, const platform::Boxed& value,
                               const platform::Boxed* slot) const = 0;
    // Whether a received argument converts to the parameter's type.
    virtual bool AcceptsArg(int32_t index, const platform::Boxed& value) const = 0;
    // Calls the engine object with arguments that AcceptsArg.
    virtual void Invoke(platform::EngineObject& target, const std::vector<platform::Boxed>& args) const = 0;

protected:
    constexpr MethodEntry(int32_t id, int32_t argCount) : MemberEntry(id, false, argCount) {}
    MethodEntry(const MethodEntry&) = default;
};

// A synced property of engine object C with value type T, read and written through two functions.
// `refusesNullOrDestroyed` makes the setter ignore a null reference or one whose asset is destroyed.
template <class C, class T>
class Property final : public PropertyEntry {
public:
    using Getter = T (*)(const C&);
    using Setter = void (*)(C&, const T&);
    using Refusal = bool (*)(const T&);

    constexpr Property(int32_t id, Getter get, Setter set, Refusal refuses = nullptr)
        : PropertyEntry(id), get_(get), set_(set), refuses_(refuses) {}

    T Get(const C& target) const { return get_(target); }

    platform::Boxed Read(platform::EngineObject& target) const override {
        return ValueRule<T>::Box(get_(static_cast<const C&>(target)));
    }
    void Apply(platform::EngineObject& target, const platform::Boxed& value) const override {
        set_(static_cast<C&>(target), ValueRule<T>::Unbox(value));
    }
    std::vector<uint8_t> Encode(const platform::Boxed& value) const override {
        if constexpr (ValueRule<T>::kReference) {
            // A binder of references (when one is registered) has a form for none, so peers clear theirs.
            if (value.IsNull()) {
                if (auto bind = Net::Serialize::NetConvertFast2::FindBind(platform::TypeOf<T>())) {
                    return EncodeWith(*bind->bind, value);
                }
            }
        }
        return Net::Serialize::NetConvertFast2::SerializeObject(ValueRule<T>::Unbox(value))->ToArray(true);
    }
    platform::Boxed Decode(Net::System::Segment& payload) const override {
        return ValueRule<T>::Box(Net::Serialize::NetConvertFast2::DeserializeObject<T>(payload, false));
    }
    bool SameAsSlot(const platform::Boxed& value, const platform::Boxed* slot) const override {
        return ValueRule<T>::SameAsSlot(value, slot);
    }
    bool Refuses(const platform::Boxed& value) const override {
        return refuses_ != nullptr && refuses_(ValueRule<T>::Unbox(value));
    }

private:
    Getter get_;
    Setter set_;
    Refusal refuses_;
};

// A synced method of engine object C with parameter types A..., called through one invoker.
template <class C, class... A>
class Method final : public MethodEntry {
public:
    using Invoker = void (*)(C&, const A&...);

    // `call` is any captureless callable taking (C&, const A&...).
    template <class F>
    requires(std::is_empty_v<F>&& std::is_invocable_v<const F&, C&, const A&...>) constexpr Method(int32_t id,
                                                                                                   F /*call*/)
        : MethodEntry(id, static_cast<int32_t>(sizeof...(A))),
          invoke_(+[](C& target, const A&... args) { F{}(target, args...); }) {}

    bool SameArgAsSlot(int32_t index, const platform::Boxed& value,
                       const platform::Boxed* slot) const override {
        return kSame[static_cast<size_t>(index)](value, slot);
    }
    bool AcceptsArg(int32_t index, const platform::Boxed& value) const override {
        return kAccepts[static_cast<size_t>(index)](value);
    }
    void Invoke(platform::EngineObject& target, const std::vector<platform::Boxed>& args) const override {
        InvokeWith(static_cast<C&>(target), args, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    void InvokeWith(C& target, const std::vector<platform::Boxed>& args, std::index_sequence<I...>) const {
        (void)args;
        invoke_(target, ValueRule<A>::Unbox(args.at(I))...);
    }

    static constexpr std::array<bool (*)(const platform::Boxed&, const platform::Boxed*), sizeof...(A)> kSame{
        &ValueRule<A>::SameAsSlot...};
    static constexpr std::array<bool (*)(const platform::Boxed&), sizeof...(A)> kAccepts{
        &ValueRule<A>::Accepts...};

    Invoker invoke_;
};

inline const PropertyEntry* MemberEntry::AsProperty() const {
    return isProperty_ ? static_cast<const PropertyEntry*>(this) : nullptr;
}

inline const MethodEntry* MemberEntry::AsMethod() const {
    return isProperty_ ? nullptr : static_cast<const MethodEntry*>(this);
}

namespace detail {

template <class M>
struct FieldOf;
template <class C, class T>
struct FieldOf<T C::*> {
    using Type = Property<C, T>;
};

}  // namespace detail

// A synced property that is a plain field of the engine object; `refuses` as for Property.
template <auto Member, class P = typename detail::FieldOf<decltype(Member)>::Type>
constexpr P Field(int32_t id, typename P::Refusal refuses = nullptr) {
    return P(
        id, [](const auto& target) { return target.*Member; },
        [](auto& target, const auto& value) { target.*Member = value; }, refuses);
}

}  // namespace BuildComponent
