#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The type-description file that binder_gen reads: the types to write binders for, with their members
// in declaration order. One directive a line; "#" starts a comment; words are separated by blanks.
//
//   module <Name>                 C++ namespace of the output, Binding::<Name> (once, required)
//   include <path>                a header that declares the described C++ types (any number)
//   enum <FullName> <Code>        an enumeration and its underlying integer type code (Int32, Byte, ...)
//   extern struct|class <FullName> [cpp=<C++ name>]
//                                 a type whose binders exist already (e.g. Net.Vector3: NetVector3Bind)
//   struct|class <FullName> [cpp=<C++ name>] [nofields] [noproperties]
//     field <name> <type> [nonserialized]
//     property <name> <type> <getter> <setter> [nonserialized]
//     ignore <name>...            members that take no presence bit
//   end
//   table <type>...               rows of the binder table, in this order (any number of lines); without
//                                 a table line: the described types in file order, then the dictionary
//                                 types of their members in order of first use
//
// Full names are the platform's printed names: namespaces with ".", nested types with "+"
// (Sample.Outer+Inner). The C++ name defaults to the full name with "::" for both separators; a class
// is held as std::shared_ptr of it. Member types are a type code (Boolean, Char, SByte, Byte, Int16,
// UInt16, Int32, UInt32, Int64, UInt64, Single, Double, Decimal, DateTime, String), a described or extern
// type, <type>[] (an array, std::vector), List<type> (platform::List), Dictionary<key,value>
// (std::unordered_map) or MyDictionary<key,value> (Net::System::MyDictionary); a key is a type code or an
// enumeration. Types may be used before the line that describes them.
namespace bindergen {

// A malformed description: the line (from 1; 0 for the whole file) and what is wrong.
class DescriptionError : public std::runtime_error {
public:
    DescriptionError(int line, const std::string& message)
        : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
          line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

enum class Kind : uint8_t { Primitive, Enum, Struct, Class, Array, List, Dictionary, MyDictionary };

// A member's type: a type code, a named type, or a collection of other types.
struct TypeRef {
    Kind kind = Kind::Primitive;
    // The type code (Primitive), or the full name (Enum, Struct, Class).
    std::string name;
    // The element (Array, List), or the key and the value (Dictionary, MyDictionary).
    std::vector<TypeRef> args;

    bool IsSimple() const { return kind == Kind::Primitive || kind == Kind::Enum; }
    bool IsDictionary() const { return kind == Kind::Dictionary || kind == Kind::MyDictionary; }
    bool operator==(const TypeRef&) const = default;
};

struct MemberDecl {
    std::string name;
    bool isProperty = false;
    std::string getter;
    std::string setter;
    TypeRef type;
    bool nonSerialized = false;
};

// An enumeration, struct or class of the description.
struct TypeDecl {
    Kind kind = Kind::Struct;
    std::string fullName;
    std::string cppName;
    bool external = false;
    // The underlying type code of an enumeration.
    std::string underlying;
    // Fields and properties, in the order the description lists them.
    std::vector<MemberDecl> members;
    std::vector<std::string> ignores;
    bool serField = true;
    bool serProperty = true;
};

struct Description {
    std::string module;
    std::vector<std::string> includes;
    std::vector<TypeDecl> types;
    // The table rows as listed; empty when the description has no table line.
    std::vector<TypeRef> table;

    // The named type, or null.
    const TypeDecl* Find(std::string_view fullName) const;
};

// Parses and checks a description. Raises DescriptionError for the first fault: an unknown directive or
// type, a malformed name, a type described twice, a dictionary key that is not simple, a type nested
// more than a few levels deep. Every name that reaches the generated source is checked here, so the
// output holds no text from the file other than such names.
Description ParseDescription(std::string_view text);

// The type code names, in the order of the platform's type codes.
const std::vector<std::string>& TypeCodeNames();

}  // namespace bindergen
