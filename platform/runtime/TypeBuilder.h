#pragma once

#include <cmath>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeRegistry.h"

// Registration of types into the TypeRegistry. Start-up code calls these in a fixed order, one module
// after the other, each type after the types its members, bases and arguments name:
//
//   auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Game");
//   platform::RegisterEnum<Color>(module, "Game.Color", {{"Red", 0}, {"Green", 1}});
//   platform::TypeBuilder<Item>::Class(module, "Game.Item")
//       .Field(PLATFORM_MEMBER(Item, count))
//       .Property("Name", &Item::GetName, &Item::SetName).SetterAccess(platform::Access::Private)
//       .Method(PLATFORM_MEMBER(Item, OnUse)).Attribute(RpcMark{.hash = 12})
//       .Done();
//   platform::RegisterList<platform::List<std::shared_ptr<Item>>>();
//
// Modifiers (Access, SetterAccess, Attribute) apply to the member or method added last, or to the
// type itself before any member is added.

// Expands to the name text and the member pointer: .Field(PLATFORM_MEMBER(Item, count)).
#define PLATFORM_MEMBER(Class, member) #member, &Class::member

namespace platform {

namespace detail {

// The registered type of T without creating the registry (safe while the built-ins register).
template <class T>
const TypeInfo* Registered() {
    using Key = typename RegisteredTypeOf<T>::Type;
    const TypeInfo* info = TypeSlot<Key>::info.load(std::memory_order_acquire);
    if (info == nullptr) ThrowNotRegistered(typeid(Key));
    return info;
}

template <class T>
std::atomic<const TypeInfo*>* SlotFor() {
    return &TypeSlot<typename RegisteredTypeOf<T>::Type>::info;
}

// A boxed value read as a member or element of type M; null gives M's default, as storing null
// through reflection does.
template <class M>
M Unbox(const Boxed& value) {
    if constexpr (std::is_same_v<M, Boxed>) {
        return value;
    } else {
        if (value.IsNull()) return M{};
        return value.Get<M>();
    }
}

// Value equality and hash for value types; floating point treats NaN as equal to NaN and -0 as 0, as
// the platform's Equals does.
template <class T>
ValueOps MakeValueOps() {
    ValueOps ops;
    if constexpr (std::is_floating_point_v<T>) {
        ops.equals = [](const void* a, const void* b) {
            T x = *static_cast<const T*>(a), y = *static_cast<const T*>(b);
            return x == y || (std::isnan(x) && std::isnan(y));
        };
        ops.hash = [](const void* a) -> size_t {
            T x = *static_cast<const T*>(a);
            if (std::isnan(x)) return 0x7ff8;
            return std::hash<T>()(x == 0 ? T(0) : x);
        };
    } else if constexpr (std::equality_comparable<T>) {
        ops.equals = [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        if constexpr (requires(const T& t) { std::hash<T>()(t); }) {
            ops.hash = [](const void* a) { return std::hash<T>()(*static_cast<const T*>(a)); };
        } else {
            ops.hash = [](const void*) -> size_t { return 0; };  // equal values must hash alike
        }
    }
    return ops;
}

template <class Callable, class T>
using GetterResult = std::remove_cvref_t<std::invoke_result_t<Callable, const T&>>;

template <class Method>
struct MethodTraits;
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

}  // namespace detail

// How a type is named: "Ns.Name" (split at the last point; no point means no namespace), a type
// nested in a registered outer type, or an instance of a registered generic definition.
struct TypeName {
    std::string namespaceName;
    std::string name;
    const TypeInfo* declaringType = nullptr;
    const TypeInfo* genericDefinition = nullptr;
    std::vector<const TypeInfo*> genericArguments;

    TypeName(const char* qualified) : TypeName(std::string_view(qualified)) {}  // NOLINT
    TypeName(std::string_view qualified) {                                      // NOLINT
        size_t dot = qualified.rfind('.');
        if (dot != std::string_view::npos) namespaceName = std::string(qualified.substr(0, dot));
        name = std::string(dot == std::string_view::npos ? qualified : qualified.substr(dot + 1));
    }
    static TypeName Nested(const TypeInfo* outer, std::string_view name) {
        if (outer == nullptr) throw ArgumentNullException("outer");
        TypeName result(name);
        result.namespaceName.clear();
        result.name = std::string(name);
        result.declaringType = outer;
        return result;
    }
    static TypeName Generic(const TypeInfo* definition, std::vector<const TypeInfo*> arguments) {
        if (definition == nullptr) throw ArgumentNullException("definition");
        TypeName result(std::string_view{});
        result.genericDefinition = definition;
        result.genericArguments = std::move(arguments);
        return result;
    }

    void ApplyTo(TypeRegistry::Declaration& declaration) const {
        declaration.namespaceName = namespaceName;
        declaration.name = name;
        declaration.declaringType = declaringType;
        declaration.genericDefinition = genericDefinition;
        declaration.genericArguments = genericArguments;
    }
};

// Registers a class (held as std::shared_ptr<T>), a struct (held by value) or an interface, with its
// base, interfaces, fields, properties and methods. The type is published when the builder is created
// (so members may name the type itself) and completed by Done(), or by the destructor. Start-up only.
template <class T>
class TypeBuilder {
public:
    static TypeBuilder Class(ModuleInfo& module, TypeName name) {
        return TypeBuilder(module, name, TypeKind::Class);
    }
    static TypeBuilder Struct(ModuleInfo& module, TypeName name) {
        return TypeBuilder(module, name, TypeKind::Struct);
    }
    static TypeBuilder Interface(ModuleInfo& module, TypeName name) {
        return TypeBuilder(module, name, TypeKind::Interface);
    }

    TypeBuilder(TypeBuilder&& other) noexcept
        : type_(std::exchange(other.type_, nullptr)), last_(other.last_) {}
    TypeBuilder(const TypeBuilder&) = delete;
    TypeBuilder& operator=(const TypeBuilder&) = delete;
    TypeBuilder& operator=(TypeBuilder&&) = delete;
    // Finishes the type unless an error is unwinding its registration: a half-described type then
    // stays unfindable by name.
    ~TypeBuilder() {
        if (type_ != nullptr && std::uncaught_exceptions() <= exceptions_) Done();
    }

    const TypeInfo* Type() const { return type_; }

    // The base class B (registered and finished); replaces System.Object.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        const TypeInfo* base = detail::Registered<B>();
        if (!TypeInfoEditor::Edit(base).finished) {
            throw InvalidOperationException("Register the base " + base->FullName() + " completely before " +
                                            type_->FullName() + ".");
        }
        Data().baseType = base;
        AddUpcast<B>(base);
        return *this;
    }

    // A directly implemented interface; its own interfaces follow it in Interfaces().
    template <class I>
    TypeBuilder& Interface() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>);
        const TypeInfo* interfaceType = detail::Registered<I>();
        if (!interfaceType->IsInterface())
            throw InvalidOperationException(interfaceType->FullName() + " is not an interface.");
        Data().declaredInterfaces.push_back(interfaceType);
        AddUpcast<I>(interfaceType);
        return *this;
    }

    // No public parameterless constructor (CreateInstance then raises).
    TypeBuilder& NoFactory() {
        Data().factory = nullptr;
        return *this;
    }
    // The text form of the type's values (the platform's ToString override): f(const T&) -> text.
    template <class F>
    TypeBuilder& TextForm(F textForm) {
        Data().textForm = [textForm](const void* value) {
            return std::string(textForm(*static_cast<const T*>(value)));
        };
        return *this;
    }
    TypeBuilder& Abstract() {
        Data().isAbstract = true;
        return NoFactory();
    }
    // A custom parameterless constructor returning std::shared_ptr<T> (classes) or T (structs).
    template <class F>
    TypeBuilder& Factory(F factory) {
        Data().factory = [factory]() { return Boxed::From(factory()); };
        return *this;
    }

    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*field) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        MemberInfo::Definition member =
            NewMember(std::move(name), MemberKind::Field, detail::Registered<M>());
        member.getter = [field](void* object) { return Boxed::From(static_cast<T*>(object)->*field); };
        member.setter = [field](void* object, const Boxed& value) {
            static_cast<T*>(object)->*field = detail::Unbox<M>(value);
        };
        member.taker = [field](void* object, Boxed&& value) {
            if constexpr (!std::is_same_v<M, Boxed> && !detail::IsSharedPtr<M>::value) {
                if (value.Is<M>() && value.Storage().use_count() == 1) {
                    static_cast<T*>(object)->*field = std::move(value.Ref<M>());
                    return;
                }
            }
            static_cast<T*>(object)->*field = detail::Unbox<M>(value);
        };
        return AddMember(std::move(member));
    }

    // A read-only property: a member function of T (or a base) or a callable taking const T&.
    template <class G>
    TypeBuilder& Property(std::string name, G getter) {
        using M = detail::GetterResult<G, T>;
        MemberInfo::Definition member =
            NewMember(std::move(name), MemberKind::Property, detail::Registered<M>());
        member.getter = [getter](void* object) -> Boxed {
            return Boxed::From(M(std::invoke(getter, *static_cast<const T*>(object))));
        };
        return AddMember(std::move(member));
    }

    // A read-write property; the setter is a member function taking the value or a callable (T&, value).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using M = detail::GetterResult<G, T>;
        Property(std::move(name), getter);
        TypeInfoEditor::Edit(&Data().declaredMembers.back()).setter = [setter](void* object,
                                                                               const Boxed& value) {
            std::invoke(setter, *static_cast<T*>(object), detail::Unbox<M>(value));
        };
        return *this;
    }

    // A method of T or a base, invoked with boxed arguments unboxed to exactly its parameter types.
    template <class F>
    requires std::is_member_function_pointer_v<F> TypeBuilder& Method(std::string name, F method) {
        using Traits = detail::MethodTraits<F>;
        MethodInfo::Definition definition;
        definition.name = std::move(name);
        definition.declaringType = type_;
        definition.order = static_cast<int32_t>(Data().declaredMethods.size());
        if constexpr (!std::is_void_v<typename Traits::Result>) {
            definition.returnType = detail::Registered<std::remove_cvref_t<typename Traits::Result>>();
        }
        AddParameters<typename Traits::Args>(
            definition, std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>());
        definition.invoker = [method](void* object, std::span<const Boxed> args) -> Boxed {
            return Call<typename Traits::Args>(
                method, static_cast<T*>(object), args,
                std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>());
        };
        Data().declaredMethods.emplace_back(std::move(definition));
        last_ = Last::Method;
        return *this;
    }

    TypeBuilder& Access(platform::Access access) {
        switch (last_) {
            case Last::Type:
                Data().access = access;
                break;
            case Last::Member:
                TypeInfoEditor::Edit(&Data().declaredMembers.back()).access = access;
                break;
            case Last::Method:
                TypeInfoEditor::Edit(&Data().declaredMethods.back()).access = access;
                break;
        }
        return *this;
    }

    TypeBuilder& SetterAccess(platform::Access access) {
        if (last_ != Last::Member) throw InvalidOperationException("SetterAccess applies to a property.");
        TypeInfoEditor::Edit(&Data().declaredMembers.back()).setterAccess = access;
        return *this;
    }

    // An attribute instance (a value of a registered type) on the last member, method or the type.
    template <class A>
    TypeBuilder& Attribute(A&& attribute) {
        Boxed boxed = Boxed::From(std::forward<A>(attribute));
        switch (last_) {
            case Last::Type:
                Data().attributes.push_back(std::move(boxed));
                break;
            case Last::Member:
                TypeInfoEditor::Edit(&Data().declaredMembers.back()).attributes.push_back(std::move(boxed));
                break;
            case Last::Method:
                TypeInfoEditor::Edit(&Data().declaredMethods.back()).attributes.push_back(std::move(boxed));
                break;
        }
        return *this;
    }

    // Completes the registration (inherited members, interface list) and returns the type.
    const TypeInfo* Done() {
        const TypeInfo* type = std::exchange(type_, nullptr);
        if (type != nullptr) type->Module()->Registry().Finish(type);
        return type;
    }

private:
    enum class Last { Type, Member, Method };

    TypeBuilder(ModuleInfo& module, const TypeName& name, TypeKind kind) {
        TypeRegistry::Declaration declaration;
        declaration.module = &module;
        name.ApplyTo(declaration);
        declaration.kind = kind;
        declaration.isValueType = kind == TypeKind::Struct;
        declaration.isAbstract = kind == TypeKind::Interface || std::is_abstract_v<T>;
        declaration.cppType = typeid(T);
        declaration.slot = detail::SlotFor<T>();
        type_ = module.Registry().Declare(std::move(declaration));
        detail::TypeData& data = Data();
        if (kind == TypeKind::Struct) {
            // Value types are copied in and out of boxes; classes are shared and need not be copyable.
            if constexpr (std::is_copy_constructible_v<T>) {
                data.valueOps = detail::MakeValueOps<T>();
                if constexpr (std::is_default_constructible_v<T>) {
                    data.factory = [] { return Boxed::From(T{}); };
                    data.defaultValue = data.factory;
                }
            } else {
                throw InvalidOperationException("A value type must be copyable: " + type_->FullName());
            }
        } else if (kind == TypeKind::Class) {
            data.baseType = module.Registry().FindByName("System.Object");
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                data.factory = [] { return Boxed::From(std::make_shared<T>()); };
            }
        }
    }

    detail::TypeData& Data() { return TypeInfoEditor::Edit(type_); }

    template <class B>
    void AddUpcast(const TypeInfo* to) {
        Data().upcasts.push_back(
            Upcast{to, [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); }});
    }

    MemberInfo::Definition NewMember(std::string name, MemberKind kind, const TypeInfo* memberType) {
        MemberInfo::Definition member;
        member.name = std::move(name);
        member.kind = kind;
        member.type = memberType;
        member.declaringType = type_;
        member.order = static_cast<int32_t>(Data().declaredMembers.size());
        return member;
    }

    TypeBuilder& AddMember(MemberInfo::Definition member) {
        Data().declaredMembers.emplace_back(std::move(member));
        last_ = Last::Member;
        return *this;
    }

    template <class Args, size_t... I>
    static void AddParameters(MethodInfo::Definition& definition, std::index_sequence<I...>) {
        (definition.parameters.push_back(
             ParameterInfo{{}, detail::Registered<std::tuple_element_t<I, Args>>()}),
         ...);
    }

    template <class Args, class F, size_t... I>
    static Boxed Call(F method, T* object, std::span<const Boxed> args, std::index_sequence<I...>) {
        using Result = typename detail::MethodTraits<F>::Result;
        if constexpr (std::is_void_v<Result>) {
            std::invoke(method, object, detail::Unbox<std::tuple_element_t<I, Args>>(args[I])...);
            return Boxed();
        } else {
            return Boxed::From(
                std::invoke(method, object, detail::Unbox<std::tuple_element_t<I, Args>>(args[I])...));
        }
    }

    const TypeInfo* type_ = nullptr;
    Last last_ = Last::Type;
    int exceptions_ = std::uncaught_exceptions();
};

// An enumeration with its underlying integer (registered before) and its named values in order.
template <class E>
const TypeInfo* RegisterEnum(ModuleInfo& module, TypeName name, std::vector<EnumEntry> entries = {}) {
    static_assert(std::is_enum_v<E>);
    using U = std::underlying_type_t<E>;
    const TypeInfo* underlying = detail::Registered<U>();
    TypeRegistry::Declaration declaration;
    declaration.module = &module;
    name.ApplyTo(declaration);
    declaration.kind = TypeKind::Enum;
    declaration.code = underlying->Code();
    declaration.isValueType = true;
    declaration.cppType = typeid(E);
    declaration.slot = detail::SlotFor<E>();
    const TypeInfo* type = module.Registry().Declare(std::move(declaration));
    detail::TypeData& data = TypeInfoEditor::Edit(type);
    data.enumUnderlying = underlying;
    data.enumEntries = std::move(entries);
    data.enumToInt64 = [](const void* value) {
        return static_cast<int64_t>(static_cast<U>(*static_cast<const E*>(value)));
    };
    data.enumFromInt64 = [](int64_t value) { return Boxed::From(static_cast<E>(static_cast<U>(value))); };
    data.valueOps = detail::MakeValueOps<E>();
    data.textForm = [type](const void* value) {
        return type->EnumName(static_cast<int64_t>(static_cast<U>(*static_cast<const E*>(value))));
    };
    data.factory = [] { return Boxed::From(E{}); };
    data.defaultValue = data.factory;
    module.Registry().Finish(type);
    return type;
}

// A generic definition such as "System.Collections.Generic.List`1" (no C++ type of its own).
inline const TypeInfo* RegisterGenericDefinition(ModuleInfo& module, TypeName name, int32_t parameterCount,
                                                 TypeKind kind, bool isValueType = false) {
    TypeRegistry::Declaration declaration;
    declaration.module = &module;
    name.ApplyTo(declaration);
    declaration.genericParameterCount = parameterCount;
    declaration.kind = kind;
    declaration.isValueType = isValueType;
    declaration.isAbstract = kind == TypeKind::Interface;
    const TypeInfo* type = module.Registry().Declare(std::move(declaration));
    module.Registry().Finish(type);
    return type;
}

}  // namespace platform

#include "platform/runtime/CollectionTypes.h"
