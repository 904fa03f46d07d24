/*
 * Implements the lookups, conversions and calls behind boxed values and type descriptions. A
 * member read, a write or a method call first turns the boxed target into the address of its
 * declaring-type object, then hands that address to the function stored at registration. The
 * address comes from walking the upcast links of the target's type, adjusting the pointer at each
 * step. Questions about interfaces, members and methods are answered from lists that the registry
 * computes when a registration finishes, so they are complete only after that.
 */
#include "platform/runtime/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeRegistry.h"

namespace platform {

namespace {

// __cxa_demangle allocates the text with malloc, so it is copied into the string before the free.
// On failure the raw name is used, and freeing null does nothing. Under this ABI the raw name of
// int, "i", becomes "int".
std::string CppTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

void* ObjectOf(const Boxed& target, const TypeInfo* declaringType, const std::string& memberName) {
    // Tested first so that an empty box raises NullReferenceException; DataAs also gives null for
    // a wrong type, and the two cases could not be told apart afterwards.
    if (target.IsNull())
        throw NullReferenceException("Non-static member '" + memberName + "' requires a target.");
    void* object = target.DataAs(declaringType);
    if (object == nullptr) {
        throw ArgumentException("Member '" + memberName + "' defined on type '" + declaringType->FullName() +
                                "' is not a member of the target object, which is of type '" +
                                target.Type()->FullName() + "'.");
    }
    return object;
}

}  // namespace

namespace detail {

void EnsureRegistry() {
    TypeRegistry::Instance();
}

const TypeInfo* FindByTypeIndex(std::type_index type) {
    return TypeRegistry::Instance().FindByCppType(type);
}

// Searches the upcast links depth first, in list order, and returns the pointer from the first
// path that works. For a class C whose base B implements I, the walk goes C to B, then B to I.
// Each cast may shift the address, so the original pointer cannot simply be reinterpreted. Null
// means no path or a null input.
void* CastPointer(const TypeInfo* from, const TypeInfo* to, void* object) {
    if (from == nullptr || to == nullptr || object == nullptr) return nullptr;
    if (from == to) return object;
    for (const Upcast& up : from->Upcasts()) {
        if (void* result = CastPointer(up.to, to, up.cast(object))) return result;
    }
    return nullptr;
}

void ThrowNotRegistered(const std::type_info& type) {
    throw InvalidOperationException("The type " + CppTypeName(type) + " is not registered.");
}

// A null source prints as "null"; a null destination means there is no TypeInfo to name it, so the
// C++ name is printed.
void ThrowInvalidCast(const TypeInfo* from, const TypeInfo* to, const std::type_info& toType) {
    throw InvalidCastException("Unable to cast object of type '" +
                               (from ? from->FullName() : std::string("null")) + "' to type '" +
                               (to ? to->FullName() : CppTypeName(toType)) + "'.");
}

void ThrowNullUnbox(const TypeInfo* to, const std::type_info& toType) {
    throw NullReferenceException("Cannot unbox null to type '" + (to ? to->FullName() : CppTypeName(toType)) +
                                 "'.");
}

}  // namespace detail

// Returns a pointer into the caller's list, valid only until that list changes. A null type
// matches nothing, because IsAssignableTo rejects it.
const Boxed* FindAttribute(const AttributeList& attributes, const TypeInfo* type) {
    for (const Boxed& attribute : attributes) {
        if (attribute.Type() != nullptr && attribute.Type()->IsAssignableTo(type)) return &attribute;
    }
    return nullptr;
}

// ---- Boxed ---------------------------------------------------------------------------------------------

void* Boxed::DataAs(const TypeInfo* type) const {
    return detail::CastPointer(type_, type, data_.get());
}

std::string Boxed::ToString() const {
    if (type_ == nullptr) return {};
    const auto& textForm = TypeInfoEditor::Edit(type_).textForm;
    return textForm ? textForm(data_.get()) : type_->FullName();
}

bool Boxed::Equals(const Boxed& other) const {
    if (type_ == nullptr || other.type_ == nullptr) return type_ == other.type_;
    if (type_ != other.type_) return false;
    // Shared storage counts as equal before the type's own comparison is asked, so a type without
    // an equals function compares by identity.
    if (data_ == other.data_) return true;
    const ValueOps& ops = type_->Ops();
    return ops.equals != nullptr && ops.equals(data_.get(), other.data_.get());
}

size_t Boxed::GetHashCode() const {
    if (type_ == nullptr) return 0;
    const ValueOps& ops = type_->Ops();
    // Hashing the address fits the identity comparison in Equals; a type that supplies equals must
    // supply a hash that agrees with it.
    return ops.hash != nullptr ? ops.hash(data_.get()) : std::hash<const void*>()(data_.get());
}

// ---- MemberInfo / MethodInfo -----------------------------------------------------------------------------

Boxed MemberInfo::GetValue(const Boxed& target) const {
    void* object = ObjectOf(target, d_.declaringType, d_.name);
    if (!d_.getter) throw ArgumentException("Property get method not found for '" + d_.name + "'.");
    return d_.getter(object);
}

void MemberInfo::SetValue(const Boxed& target, const Boxed& value) const {
    void* object = ObjectOf(target, d_.declaringType, d_.name);
    if (!d_.setter) throw ArgumentException("Property set method not found for '" + d_.name + "'.");
    d_.setter(object, value);
}

void MemberInfo::TakeValue(const Boxed& target, Boxed&& value) const {
    if (!d_.taker) {
        SetValue(target, value);
        return;
    }
    void* object = ObjectOf(target, d_.declaringType, d_.name);
    d_.taker(object, std::move(value));
}

Boxed MethodInfo::Invoke(const Boxed& target, std::span<const Boxed> args) const {
    void* object = ObjectOf(target, d_.declaringType, d_.name);
    if (args.size() != d_.parameters.size()) {
        throw ArgumentException("Parameter count mismatch calling '" + d_.name +
                                "': " + std::to_string(args.size()) + " given, " +
                                std::to_string(d_.parameters.size()) + " expected.");
    }
    return d_.invoker(object, args);
}

// ---- TypeInfo
// ----------------------------------------------------------------------------------------------

const TypeInfo* TypeInfo::ItemType() const {
    if (d_.elementType != nullptr) return d_.elementType;
    if (d_.keyType != nullptr) return d_.keyType;
    // The first interface with arguments decides, in the order Finish laid down. Only its first
    // argument is taken, so one with System.String and System.Int32 gives System.String.
    for (const TypeInfo* interfaceType : d_.interfaces) {
        if (!interfaceType->GenericArguments().empty()) return interfaceType->GenericArguments().front();
    }
    return nullptr;
}

int64_t TypeInfo::EnumToInt64(const Boxed& value) const {
    if (d_.enumToInt64 == nullptr) throw InvalidOperationException(d_.fullName + " is not an enumeration.");
    // The match is exact, so a box of the underlying integer is refused too.
    if (value.Type() != this) detail::ThrowInvalidCast(value.Type(), this, typeid(void));
    return d_.enumToInt64(value.Data());
}

Boxed TypeInfo::EnumFromInt64(int64_t value) const {
    if (d_.enumFromInt64 == nullptr) throw InvalidOperationException(d_.fullName + " is not an enumeration.");
    return d_.enumFromInt64(value);
}

// Entries sharing a value resolve to the first one listed. Combined flags are not split: with A =
// 1 and B = 2, the value 3 gives "3".
std::string TypeInfo::EnumName(int64_t value) const {
    for (const EnumEntry& entry : d_.enumEntries) {
        if (entry.value == value) return entry.name;
    }
    return std::to_string(value);
}

bool TypeInfo::ImplementsInterface(const TypeInfo* interfaceType) const {
    return std::find(d_.interfaces.begin(), d_.interfaces.end(), interfaceType) != d_.interfaces.end();
}

bool TypeInfo::IsSubclassOf(const TypeInfo* other) const {
    for (const TypeInfo* base = d_.baseType; base != nullptr; base = base->BaseType()) {
        if (base == other) return true;
    }
    return false;
}

bool TypeInfo::IsAssignableTo(const TypeInfo* other) const {
    // Every type, value types included, converts to object.
    return other != nullptr &&
           (other == this || other == TypeOf<Boxed>() || IsSubclassOf(other) || ImplementsInterface(other));
}

Boxed TypeInfo::CreateInstance() const {
    if (!d_.factory)
        throw InvalidOperationException("No parameterless constructor defined for type '" + d_.fullName +
                                        "'.");
    return d_.factory();
}

Boxed TypeInfo::DefaultValue() const {
    return d_.defaultValue ? d_.defaultValue() : Boxed();
}

// Own members precede inherited ones in the list, so a member hides a base member of the same
// name.
const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    for (const MemberInfo* member : d_.members) {
        if (member->Name() == name) return member;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo* method : d_.methods) {
        if (method->Name() == name) return method;
    }
    return nullptr;
}

}  // namespace platform
