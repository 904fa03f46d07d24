#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/bindergen/TypeDescription.h"

namespace bindergen {

// Writes the C++ source of NetConvertFast2 binders for the types of a description: per struct or class
// T an element binder S(T)Bind, an array binder S(T)ArrayBind and a list binder S(T)GenericBind in one
// header S(T)Bind.h; per dictionary member type a dictionary binder Dictionary_{K}_{V}_Bind; and the
// binder table BindingType (sorting order 1). S(X) is X's full name without "." and "+"; R(X) its
// reference, the full name with "." for "+" (spelt in C++ with "::").
//
// Every generated binder lives in namespace Binding::<module> (C++ has one namespace for the whole
// program, so each description's table and binders get their own); a binder the description does not
// generate (an extern type such as Net.Vector3) is found by its name in the enclosing Binding namespace.
class Fast2BuildMethod {
public:
    using Replacements = std::vector<std::pair<std::string, std::string>>;

    explicit Fast2BuildMethod(const Description& description) : d_(description) {}

    // ---- Names ---------------------------------------------------------------------------------------
    // The platform's printed full name of a type ("System.Int32", "Sample.Outer+Inner", "System.Int32[]").
    std::string FullName(const TypeRef& type) const;
    // S(X): the full name without "." and "+".
    static std::string Stripped(const std::string& fullName);
    // R(X): the full name with "." in place of "+"; a generic type in its source form
    // ("System.Collections.Generic.List<System.Int32>").
    std::string Reference(const TypeRef& type) const;
    // The C++ spelling of a member's type (a class as std::shared_ptr of it).
    std::string Cpp(const TypeRef& type) const;
    // "Dictionary_" + S(K) + "_" + the value's name + "_Bind".
    std::string GetDictionaryBindTypeName(const TypeRef& dictionary) const;

    // ---- Texts ---------------------------------------------------------------------------------------
    // The declarations of the element, array and list binders of `type` (its header's body).
    std::string BuildDeclarations(const TypeDecl& type) const;
    // The element binder's definitions from the split template; the dictionary types of its members
    // are appended to `dictionaries` (each once).
    std::string BuildNew(const TypeDecl& type, std::vector<TypeRef>* dictionaries) const;
    std::string BuildArray(const TypeDecl& type) const;
    std::string BuildGeneric(const TypeDecl& type) const;
    std::string BuildDictionary(const TypeRef& dictionary, std::string& fileTypeName) const;
    std::string BuildDictionaryDeclaration(const TypeRef& dictionary) const;
    // The table class (header and source) with one row group per entry of `rows`, in that order.
    std::string BuildBindingTypeHeader() const;
    std::string BuildBindingTypeSource(const std::vector<TypeRef>& rows) const;

    // The members a binder serializes, in order: fields, then properties (each when enabled), leaving
    // out non-serialized and ignored ones.
    static std::vector<const MemberDecl*> SerializedMembers(const TypeDecl& type);
    // The table rows: the table lines, or the described types in order and then their dictionaries.
    std::vector<TypeRef> TableRows() const;

    // ---- Files ---------------------------------------------------------------------------------------
    // Writes every file into `savePath` (created when missing, files replaced): per described type
    // S(T)Bind.h (declarations) and S(T)Bind.inl (inline definitions), the same pair per dictionary
    // binder, Binders.h (every declaration, then every definition, so binders may nest each other),
    // BindingType.h and BindingType.cpp. Returns the names of the files written. Raises
    // DescriptionError when two types share a binder name, and std::filesystem errors.
    std::vector<std::string> Build(const std::filesystem::path& savePath) const;

private:
    TypeRef Named(const TypeDecl& decl) const;
    // The array (std::vector) or list (platform::List) binder text.
    std::string BuildSequence(const TypeDecl& type, const char* shape, const char* sequence) const;
    std::string CppRecord(const TypeRef& type) const;
    // The binder that writes a non-simple value of `type` (struct, class, or array or list of those).
    std::string BindType(const TypeRef& type) const;
    // "Read" + the type-code name (+ "Array" / "Generic<...>") for a member written directly.
    std::string ReadType(const TypeRef& type) const;
    std::string Condition(const TypeRef& type, const std::string& field) const;
    // {VALUETYPE} and {BINDTYPE} of a dictionary's value.
    void DictionaryValue(const TypeRef& value, std::string& valueType, std::string& bindType) const;
    Replacements DictionaryReplacements(const TypeRef& dictionary) const;

    const Description& d_;
};

}  // namespace bindergen
