/*
 * Builds a bindergen Description from types already in the type registry instead of from a text
 * file. DescribeRegistered hands the list to a Describer, which works in two passes: it first
 * declares the listed types, then walks their members and turns each member's TypeInfo into a
 * TypeRef. A struct, class or enumeration first met in the second pass is added as an external
 * type on the way. The passes share the result and an index from TypeInfo to position, so the
 * first pass must be complete before a member is resolved.
 */
#include "tools/bindergen/registry/RegisteredTypes.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

#include <cxxabi.h>

#include "framework/serialization/DynamicBinders.h"

namespace bindergen {

namespace {

using platform::TypeInfo;
using platform::TypeKind;

// Gives the description's spelling of a type code. Reference uses it for primitive members and
// Declare for the integer type under an enumeration; a primitive whose code is not in the map is
// refused by Reference.
const std::map<platform::TypeCode, std::string>& CodeNames() {
    using platform::TypeCode;
    static const std::map<TypeCode, std::string> names = {
        {TypeCode::Boolean, "Boolean"}, {TypeCode::Char, "Char"},         {TypeCode::SByte, "SByte"},
        {TypeCode::Byte, "Byte"},       {TypeCode::Int16, "Int16"},       {TypeCode::UInt16, "UInt16"},
        {TypeCode::Int32, "Int32"},     {TypeCode::UInt32, "UInt32"},     {TypeCode::Int64, "Int64"},
        {TypeCode::UInt64, "UInt64"},   {TypeCode::Single, "Single"},     {TypeCode::Double, "Double"},
        {TypeCode::Decimal, "Decimal"}, {TypeCode::DateTime, "DateTime"}, {TypeCode::String, "String"}};
    return names;
}

std::string CppNameOf(const TypeInfo* type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer is released with std::free and
    // not with delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type->CppType().name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || name == nullptr) throw DescriptionError(0, "no C++ name for " + type->FullName());
    return name.get();
}

// Serves one description: Describe moves the result out at its end, so it is called once. The type
// list is held by reference and must outlive the object.
class Describer {
public:
    Describer(const std::string& module, const std::vector<const TypeInfo*>& types) : types_(types) {
        result_.module = module;
    }

    Description Describe() {
        for (const TypeInfo* type : types_) {
            // Null is tested before Kind() is called. Enumerations are turned away here although
            // Declare takes them, because Declare also serves member types.
            if (type == nullptr || (type->Kind() != TypeKind::Struct && type->Kind() != TypeKind::Class)) {
                throw DescriptionError(0, (type != nullptr ? type->FullName() : std::string("null")) +
                                              ": only structs and classes get binders");
            }
            Declare(type, false);
        }
        for (const TypeInfo* type : types_) {
            for (const platform::MemberInfo* info :
                 Net::Serialize::DynamicBinders::SerializedMembers(type, true, true, {})) {
                MemberDecl member;
                member.name = info->Name();
                member.isProperty = info->IsProperty();
                if (member.isProperty) {
                    std::string capital = member.name;
                    // toupper is undefined for a negative char, hence the cast. A property "level"
                    // gets the getter "Level" and the setter "SetLevel".
                    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
                    member.getter = capital;
                    member.setter = "Set" + capital;
                }
                // Reference may append to result_.types and move its elements, so the owning
                // declaration is looked up by index afterwards and no reference to it is kept
                // across this call.
                member.type = Reference(info->Type(), type->FullName() + "." + member.name);
                result_.types[index_.at(type)].members.push_back(std::move(member));
            }
            result_.table.push_back(Named(type));
        }
        return std::move(result_);
    }

private:
    TypeRef Named(const TypeInfo* type) const {
        TypeRef ref;
        // IsEnum is asked first, so an enumeration becomes Kind::Enum whatever IsValueType says of
        // it.
        ref.kind = type->IsEnum() ? Kind::Enum : type->IsValueType() ? Kind::Struct : Kind::Class;
        ref.name = type->FullName();
        return ref;
    }

    void Declare(const TypeInfo* type, bool external) {
        // The first declaration wins: a listed type stays non-external when a member refers to it
        // later with external = true.
        if (index_.contains(type)) return;
        if (type->Kind() != TypeKind::Struct && type->Kind() != TypeKind::Class && !type->IsEnum()) {
            throw DescriptionError(0, type->FullName() + " is not a struct, class or enumeration");
        }
        TypeDecl decl;
        decl.kind = Named(type).kind;
        decl.fullName = type->FullName();
        decl.cppName = CppNameOf(type);
        decl.external = external;
        if (type->IsEnum()) decl.underlying = CodeNames().at(type->Code());
        // The size before push_back is the position the new declaration takes.
        index_[type] = result_.types.size();
        result_.types.push_back(std::move(decl));
    }

    // Recurses through collections; `where` is passed down unchanged, so an error deep inside
    // still names the member. A dictionary from Int32 to a list of Net.Vector3 gives args[0] Int32
    // and args[1] a List of Net.Vector3, and declares that struct as external if it is new.
    TypeRef Reference(const TypeInfo* type, const std::string& where) {
        TypeRef ref;
        switch (type->Kind()) {
            case TypeKind::Primitive: {
                auto code = CodeNames().find(type->Code());
                if (code == CodeNames().end())
                    throw DescriptionError(0, where + ": " + type->FullName() + " has no type code");
                ref.kind = Kind::Primitive;
                ref.name = code->second;
                return ref;
            }
            case TypeKind::Enum:
            case TypeKind::Struct:
            case TypeKind::Class:
                Declare(type, true);
                return Named(type);
            case TypeKind::Array:
            case TypeKind::List:
                ref.kind = type->IsArray() ? Kind::Array : Kind::List;
                ref.args.push_back(Reference(type->ElementType(), where));
                return ref;
            case TypeKind::Dictionary: {
                const TypeInfo* definition = type->GenericTypeDefinition();
                // Both dictionary types share one TypeKind, so only the name of the generic
                // definition tells them apart.
                bool mine = definition != nullptr && definition->FullName() == "Net.System.MyDictionary`2";
                ref.kind = mine ? Kind::MyDictionary : Kind::Dictionary;
                ref.args.push_back(Reference(type->KeyType(), where));
                ref.args.push_back(Reference(type->ValueType(), where));
                if (!ref.args[0].IsSimple())
                    throw DescriptionError(0, where + ": a dictionary key must be simple");
                return ref;
            }
            default:
                throw DescriptionError(0, where + ": no binder can be written for " + type->FullName());
        }
    }

    const std::vector<const TypeInfo*>& types_;
    Description result_;
    std::map<const TypeInfo*, size_t> index_;
};

}  // namespace

Description DescribeRegistered(const std::string& module, const std::vector<const TypeInfo*>& types,
                               const std::vector<std::string>& includes) {
    Description description = Describer(module, types).Describe();
    description.includes = includes;
    return description;
}

}  // namespace bindergen
