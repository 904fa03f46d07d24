#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/runtime/Boxed.h"

namespace platform {

class ModuleInfo;
class TypeRegistry;

// The platform's type codes, with their numeric values. Enumerations carry the code of their underlying
// integer; every type without a code of its own (classes, structs, arrays, lists, TimeSpan) is Object.
enum class TypeCode : uint8_t {
    Empty = 0,
    Object = 1,
    DBNull = 2,
    Boolean = 3,
    Char = 4,
    SByte = 5,
    Byte = 6,
    Int16 = 7,
    UInt16 = 8,
    Int32 = 9,
    UInt32 = 10,
    Int64 = 11,
    UInt64 = 12,
    Single = 13,
    Double = 14,
    Decimal = 15,
    DateTime = 16,
    String = 18,
};

// What a registered type is. Primitive covers the types with a type code of their own (numbers, bool,
// char, string, decimal, date-time, DBNull); Array is T[], List a one-argument list, Dictionary a
// two-argument key/value map; Class a reference type (records), Struct a value type.
enum class TypeKind : uint8_t { Primitive, Enum, Array, List, Dictionary, Class, Struct, Interface, Other };

enum class Access : uint8_t { Public, Internal, Protected, Private };

enum class MemberKind : uint8_t { Field, Property };

// An attribute instance on a type, member or method: a boxed value of a registered attribute type.
using AttributeList = std::vector<Boxed>;

// The first attribute whose type is `type` or derives from it, or null.
const Boxed* FindAttribute(const AttributeList& attributes, const TypeInfo* type);

// A field or property of a registered type. Getter and setter work on a boxed instance of the
// declaring type (or of a type derived from it); a boxed value type is changed in place, in the storage
// all copies of the box share. Immutable after registration; any thread may read it.
class MemberInfo {
public:
    using Getter = std::function<Boxed(void* object)>;
    using Setter = std::function<void(void* object, const Boxed& value)>;
    // Stores a value its caller gives up: moved out of a box nothing else shares, else copied.
    using Taker = std::function<void(void* object, Boxed&& value)>;

    // What a registration declares; the getter and setter take the address of a declaring-type object.
    struct Definition {
        std::string name;
        MemberKind kind = MemberKind::Field;
        const TypeInfo* type = nullptr;
        const TypeInfo* declaringType = nullptr;
        int32_t order = 0;
        Access access = Access::Public;
        Access setterAccess = Access::Public;
        AttributeList attributes;
        Getter getter;
        Setter setter;
        // Fields only; without one, TakeValue goes through the setter.
        Taker taker;
    };

    explicit MemberInfo(Definition definition) : d_(std::move(definition)) {}

    const std::string& Name() const { return d_.name; }
    MemberKind Kind() const { return d_.kind; }
    bool IsField() const { return d_.kind == MemberKind::Field; }
    bool IsProperty() const { return d_.kind == MemberKind::Property; }
    // The declared type of the member.
    const TypeInfo* Type() const { return d_.type; }
    const TypeInfo* DeclaringType() const { return d_.declaringType; }
    // Position among the declaring type's fields and properties, in declaration order, from 0.
    int32_t Order() const { return d_.order; }
    // Access of the field, or of the property's getter.
    Access GetAccess() const { return d_.access; }
    bool IsPublic() const { return d_.access == Access::Public; }
    bool CanRead() const { return static_cast<bool>(d_.getter); }
    // A property with a setter of any access (a private setter counts); fields always.
    bool CanWrite() const { return static_cast<bool>(d_.setter); }
    Access SetterAccess() const { return d_.setterAccess; }
    const AttributeList& Attributes() const { return d_.attributes; }
    const Boxed* FindAttribute(const TypeInfo* type) const {
        return platform::FindAttribute(d_.attributes, type);
    }

    // Reads the member of `target`. Null target: NullReferenceException; a target that is not of the
    // declaring type: ArgumentException; no getter: ArgumentException.
    Boxed GetValue(const Boxed& target) const;
    // Stores `value`, which must be exactly the member's type (a derived object for class members);
    // null stores the type's default (zero, empty text, null). Errors as GetValue; a value of another
    // type raises InvalidCastException.
    void SetValue(const Boxed& target, const Boxed& value) const;
    // SetValue of a value the caller gives up (a decoder's fresh collection): a field takes it over
    // without a copy when no other box shares it. The same checks and errors as SetValue.
    void TakeValue(const Boxed& target, Boxed&& value) const;

private:
    friend struct TypeInfoEditor;
    Definition d_;
};

struct ParameterInfo {
    std::string name;
    const TypeInfo* type = nullptr;
};

// A method of a registered class, the unit of the RPC tables: a name, parameter types, a return type
// (null for void), attributes and an invoker taking the target and boxed arguments.
class MethodInfo {
public:
    using Invoker = std::function<Boxed(void* object, std::span<const Boxed> args)>;

    // What a registration declares; the invoker gets the declaring-type object and checked arguments.
    struct Definition {
        std::string name;
        std::vector<ParameterInfo> parameters;
        const TypeInfo* returnType = nullptr;
        const TypeInfo* declaringType = nullptr;
        int32_t order = 0;
        Access access = Access::Public;
        AttributeList attributes;
        Invoker invoker;
    };

    explicit MethodInfo(Definition definition) : d_(std::move(definition)) {}

    const std::string& Name() const { return d_.name; }
    const std::vector<ParameterInfo>& Parameters() const { return d_.parameters; }
    const TypeInfo* ReturnType() const { return d_.returnType; }
    const TypeInfo* DeclaringType() const { return d_.declaringType; }
    // Position among the declaring type's methods, in declaration order, from 0.
    int32_t Order() const { return d_.order; }
    Access GetAccess() const { return d_.access; }
    const AttributeList& Attributes() const { return d_.attributes; }
    const Boxed* FindAttribute(const TypeInfo* type) const {
        return platform::FindAttribute(d_.attributes, type);
    }

    // Calls the method on `target` with `args`; returns the boxed result (null for void). A wrong
    // argument count raises ArgumentException, an argument of another type InvalidCastException, a
    // null target NullReferenceException; errors of the method itself pass through.
    Boxed Invoke(const Boxed& target, std::span<const Boxed> args) const;

private:
    friend struct TypeInfoEditor;
    Definition d_;
};

// Element access of an array or list value. `create` makes a value of `count` default elements.
// Arrays have no `add` (null).
struct ListOps {
    size_t (*count)(const Boxed& list) = nullptr;
    Boxed (*get)(const Boxed& list, size_t index) = nullptr;
    void (*set)(const Boxed& list, size_t index, const Boxed& value) = nullptr;
    Boxed (*create)(size_t count) = nullptr;
    void (*add)(const Boxed& list, const Boxed& value) = nullptr;
};

// Entry access of a dictionary value, in the container's enumeration order. `add` raises
// ArgumentException for a key already present.
struct DictionaryOps {
    size_t (*count)(const Boxed& map) = nullptr;
    void (*forEach)(const Boxed& map,
                    const std::function<void(const Boxed& key, const Boxed& value)>& visit) = nullptr;
    Boxed (*create)() = nullptr;
    void (*add)(const Boxed& map, const Boxed& key, const Boxed& value) = nullptr;
};

struct EnumEntry {
    std::string name;
    int64_t value = 0;
};

// How boxes compare and hash values of one type (value equality or identity).
struct ValueOps {
    bool (*equals)(const void* a, const void* b) = nullptr;
    size_t (*hash)(const void* value) = nullptr;
};

// A class or interface this type converts to by a pointer adjustment: its base and its interfaces.
struct Upcast {
    const TypeInfo* to = nullptr;
    void* (*cast)(void*) = nullptr;
};

namespace detail {

// The fields of a TypeInfo, filled by the registry and the registration helpers.
struct TypeData {
    std::string fullName;
    std::string name;
    std::string namespaceName;
    const ModuleInfo* module = nullptr;
    const TypeInfo* declaringType = nullptr;
    TypeKind kind = TypeKind::Other;
    TypeCode code = TypeCode::Object;
    bool isValueType = false;
    bool isAbstract = false;
    Access access = Access::Public;
    int32_t genericParameterCount = 0;
    const TypeInfo* genericDefinition = nullptr;
    std::vector<const TypeInfo*> genericArguments;
    const TypeInfo* elementType = nullptr;
    const TypeInfo* keyType = nullptr;
    const TypeInfo* valueType = nullptr;
    const TypeInfo* enumUnderlying = nullptr;
    std::vector<EnumEntry> enumEntries;
    int64_t (*enumToInt64)(const void*) = nullptr;
    Boxed (*enumFromInt64)(int64_t) = nullptr;
    const TypeInfo* baseType = nullptr;
    std::vector<const TypeInfo*> declaredInterfaces;
    std::vector<const TypeInfo*> interfaces;
    std::vector<Upcast> upcasts;
    std::function<Boxed()> factory;
    std::function<Boxed()> defaultValue;
    std::vector<MemberInfo> declaredMembers;
    std::vector<const MemberInfo*> members;
    std::vector<MethodInfo> declaredMethods;
    std::vector<const MethodInfo*> methods;
    AttributeList attributes;
    ListOps listOps;
    DictionaryOps dictionaryOps;
    ValueOps valueOps;
    // The value's text form (ToString); null means the type's full name, as the platform's default.
    std::function<std::string(const void*)> textForm;
    std::type_index cppType = typeid(void);
    // Set when the registration of the type is complete (members, interfaces and lists computed).
    bool finished = false;
};

}  // namespace detail

// The run-time description of one registered type (the platform's Type): printed full name, kind, type
// code, generic definition and arguments, element/key/value types, base type and interfaces, factory,
// members and methods. Created only by the TypeRegistry, never destroyed, immutable once its
// registration has finished; any thread may read it after start-up.
class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // The printed full name, the text that crosses the wire: "System.Int32", "Ns.Outer+Inner",
    // "System.Int32[]", "System.Collections.Generic.List`1[System.Int32]".
    const std::string& FullName() const { return d_.fullName; }
    // The simple name: "Int32", "Inner", "Int32[]", "List`1".
    const std::string& Name() const { return d_.name; }
    const std::string& Namespace() const { return d_.namespaceName; }
    const ModuleInfo* Module() const { return d_.module; }
    // The enclosing type of a nested type, else null.
    const TypeInfo* DeclaringType() const { return d_.declaringType; }

    TypeKind Kind() const { return d_.kind; }
    TypeCode Code() const { return d_.code; }
    // A "base"/simple type: any type code but Object (enumerations included).
    bool IsSimple() const { return d_.code != TypeCode::Object && d_.code != TypeCode::Empty; }
    bool IsEnum() const { return d_.kind == TypeKind::Enum; }
    bool IsArray() const { return d_.kind == TypeKind::Array; }
    bool IsInterface() const { return d_.kind == TypeKind::Interface; }
    bool IsValueType() const { return d_.isValueType; }
    bool IsClass() const { return !d_.isValueType && d_.kind != TypeKind::Interface; }
    bool IsAbstract() const { return d_.isAbstract; }
    bool IsPublic() const { return d_.access == Access::Public; }
    bool IsNested() const { return d_.declaringType != nullptr; }

    // Generic shape: a definition ("List`1") has parameters and no arguments; a constructed type has its
    // definition and arguments.
    bool IsGenericType() const { return IsGenericTypeDefinition() || IsConstructedGenericType(); }
    bool IsGenericTypeDefinition() const {
        return d_.genericParameterCount > 0 && d_.genericDefinition == nullptr;
    }
    bool IsConstructedGenericType() const { return d_.genericDefinition != nullptr; }
    int32_t GenericParameterCount() const { return d_.genericParameterCount; }
    const TypeInfo* GenericTypeDefinition() const { return d_.genericDefinition; }
    const std::vector<const TypeInfo*>& GenericArguments() const { return d_.genericArguments; }

    // Element of an array or list; key and value of a dictionary; null otherwise.
    const TypeInfo* ElementType() const { return d_.elementType; }
    const TypeInfo* KeyType() const { return d_.keyType; }
    const TypeInfo* ValueType() const { return d_.valueType; }
    // The item type the serializers take: the element of an array or list, the key of a dictionary,
    // else the first argument of the first generic interface; null when there is none.
    const TypeInfo* ItemType() const;

    const TypeInfo* EnumUnderlyingType() const { return d_.enumUnderlying; }
    const std::vector<EnumEntry>& EnumEntries() const { return d_.enumEntries; }
    // Enumeration value <-> its integer; InvalidCastException for a box of another type.
    int64_t EnumToInt64(const Boxed& value) const;
    // The value of this enumeration with `value` truncated to the underlying type.
    Boxed EnumFromInt64(int64_t value) const;
    // The name of a defined value, or its number in decimal.
    std::string EnumName(int64_t value) const;

    // Direct base class (System.Object for classes without one; null for value types and interfaces).
    const TypeInfo* BaseType() const { return d_.baseType; }
    // All interfaces: the declared ones in order, each followed by the interfaces it inherits, then the
    // base type's; each once.
    const std::vector<const TypeInfo*>& Interfaces() const { return d_.interfaces; }
    bool ImplementsInterface(const TypeInfo* interfaceType) const;
    // This type, a base class of it or one of its interfaces is `other`.
    bool IsAssignableTo(const TypeInfo* other) const;
    bool IsSubclassOf(const TypeInfo* other) const;

    // A public parameterless constructor: classes give a new object, value types their zero value.
    bool HasFactory() const { return static_cast<bool>(d_.factory); }
    // Raises InvalidOperationException when there is none (abstract, interface, no such constructor).
    Boxed CreateInstance() const;
    // The zero value of a value type (0, false, zero date-time, the first enumeration value 0); null
    // for reference types, string included.
    Boxed DefaultValue() const;

    // The type's own fields and properties in declaration order.
    const std::vector<MemberInfo>& DeclaredMembers() const { return d_.declaredMembers; }
    // Own members first, then those inherited from each base in turn (private ones of bases left out),
    // each group in declaration order.
    const std::vector<const MemberInfo*>& Members() const { return d_.members; }
    const MemberInfo* FindMember(std::string_view name) const;
    const std::vector<MethodInfo>& DeclaredMethods() const { return d_.declaredMethods; }
    // Own methods, then inherited non-private ones, in declaration order.
    const std::vector<const MethodInfo*>& Methods() const { return d_.methods; }
    const MethodInfo* FindMethod(std::string_view name) const;
    const AttributeList& Attributes() const { return d_.attributes; }
    const Boxed* FindAttribute(const TypeInfo* type) const {
        return platform::FindAttribute(d_.attributes, type);
    }

    // Element access for arrays and lists, entry access for dictionaries; null for other kinds.
    const ListOps* AsList() const { return d_.listOps.create != nullptr ? &d_.listOps : nullptr; }
    const DictionaryOps* AsDictionary() const {
        return d_.dictionaryOps.create != nullptr ? &d_.dictionaryOps : nullptr;
    }

    // Runtime plumbing of the box.
    const ValueOps& Ops() const { return d_.valueOps; }
    const std::vector<Upcast>& Upcasts() const { return d_.upcasts; }
    std::type_index CppType() const { return d_.cppType; }

private:
    friend class TypeRegistry;
    friend struct TypeInfoEditor;

    TypeInfo() = default;

    detail::TypeData d_;
};

// Access for the registration helpers (TypeBuilder.h) to a type still being registered. Not for use
// after start-up.
struct TypeInfoEditor {
    static detail::TypeData& Edit(const TypeInfo* type) { return const_cast<TypeInfo*>(type)->d_; }
    static MemberInfo::Definition& Edit(const MemberInfo* member) {
        return const_cast<MemberInfo*>(member)->d_;
    }
    static MethodInfo::Definition& Edit(const MethodInfo* method) {
        return const_cast<MethodInfo*>(method)->d_;
    }
};

}  // namespace platform
