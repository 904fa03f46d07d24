/*
 * Resolves registered types and modules by name, and turns type names into source form. Lookups go
 * either through the one shared TypeLookup, which AddFindType fills and GetType reads, or straight
 * to the TypeRegistry singleton. Source names come about in two independent ways: SourceName walks
 * a type's structure recursively, while GetCodeTypeName edits printed text and needs no type at
 * all. Interface queries scan the types of every module anew on each call, and the instance list
 * is built from the type list.
 */
#include "framework/base/helpers/AssemblyHelper.h"

#include <algorithm>

#include "framework/base/helpers/TypeExtend.h"
#include "framework/base/helpers/TypeLookup.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Helper {

namespace {

// The twelve markers of GetTypeName, passed unchanged down the recursion.
struct Markers {
    // These are views into the caller's memory, so a Markers must not outlive the GetTypeName
    // call. All have the same type and are filled by position there: a changed order here would
    // still compile but swap markers silently.
    std::string_view baseBegin, baseEnd, normalBegin, normalEnd, baseArrayBegin, baseArrayEnd, arrayBegin,
        arrayEnd, baseGenericBegin, baseGenericEnd, genericBegin, genericEnd;
};

std::string Concat(std::string_view a, std::string_view b, std::string_view c) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

// Tests for an array first, so a generic element is finished before its brackets are added: with
// empty markers an array of List`1 over System.Int32 gives "List<System.Int32>", then "[]". A
// generic instance gets no markers of its own; only its arguments do.
std::string SourceName(const platform::TypeInfo* type, const Markers& m) {
    if (type == nullptr) {
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    }
    if (type->IsArray()) {
        const platform::TypeInfo* element = TypeExtend::GetArrayItemType(type);
        // The brackets go inside the markers. The joined temporary lives until the end of this
        // statement, and Concat copies it, so passing it as a view is fine.
        if (!element->IsSimple()) return Concat(m.arrayBegin, SourceName(element, m) + "[]", m.arrayEnd);
        // Base element types keep their printed name as it is.
        return Concat(m.baseArrayBegin, element->FullName() + "[]", m.baseArrayEnd);
    }
    if (!type->IsGenericType()) {
        std::string name = type->FullName();
        std::replace(name.begin(), name.end(), '+', '.');
        return type->IsSimple() ? Concat(m.baseBegin, name, m.baseEnd)
                                : Concat(m.normalBegin, name, m.normalEnd);
    }
    const std::string& fullName = type->FullName();
    // Cuts at the grave accent, dropping the parameter count and whatever the printed name has
    // after it; the arguments are written from the type objects instead.
    std::string text = fullName.substr(0, fullName.find('`'));
    text += '<';
    for (const platform::TypeInfo* argument : type->GenericArguments()) {
        if (argument->IsSimple()) {
            text.append(m.baseGenericBegin).append(argument->FullName()).append(m.baseGenericEnd);
        } else {
            text.append(m.genericBegin).append(SourceName(argument, m)).append(m.genericEnd);
        }
        // Each argument leaves a comma behind, and the loop below removes the last one. With no
        // arguments the result ends in "<>".
        text += ',';
    }
    while (!text.empty() && text.back() == ',') text.pop_back();
    text += '>';
    return text;
}

}  // namespace

void AssemblyHelper::AddFindType(const platform::TypeInfo* type) {
    TypeLookup::Shared().AddFindType(type);
}

const platform::TypeInfo* AssemblyHelper::GetType(std::string_view typeName) {
    return TypeLookup::Shared().GetType(typeName);
}

const platform::TypeInfo* AssemblyHelper::GetTypeNotOptimized(std::string_view typeName) {
    // Printed names are unique across modules, so the first module that has the name is the type's own.
    return platform::TypeRegistry::Instance().FindByName(typeName);
}

std::string AssemblyHelper::GetTypeName(const platform::TypeInfo* type, std::string_view baseBegin,
                                        std::string_view baseEnd, std::string_view normalBegin,
                                        std::string_view normalEnd, std::string_view baseArrayBegin,
                                        std::string_view baseArrayEnd, std::string_view arrayBegin,
                                        std::string_view arrayEnd, std::string_view baseGenericBegin,
                                        std::string_view baseGenericEnd, std::string_view genericBegin,
                                        std::string_view genericEnd) {
    return SourceName(
        type, Markers{baseBegin, baseEnd, normalBegin, normalEnd, baseArrayBegin, baseArrayEnd, arrayBegin,
                      arrayEnd, baseGenericBegin, baseGenericEnd, genericBegin, genericEnd});
}

std::string AssemblyHelper::GetCodeTypeName(std::string_view fullName) {
    // The markers are ASCII, so the UTF-8 bytes are rewritten directly: an ASCII byte is never part of
    // another character, and every cut starts and ends next to one.
    std::string text(fullName);
    size_t i = 0;
    // Each pass rewrites one generic name in place, outermost or leftmost first; nested names keep
    // their grave accent until the scan reaches them.
    while (i < text.size()) {
        if (text[i] != '`') {
            i++;
            continue;
        }
        text[i] = '<';
        // The parameter count and the bracket that opens the arguments ("[]" of an array does not).
        for (size_t j = i + 1; j + 1 < text.size(); j++) {
            if (text[j] == '[' && text[j + 1] != ']') {
                // For "List`1[System.Int32]", i is 4 and j is 6, so the two characters "1[" go and
                // "List<System.Int32]" remains for the closing step.
                text.erase(i + 1, j - i);
                break;
            }
        }
        if (const size_t k = text.find('<', i + 1); k != std::string::npos) text.erase(i + 1, k - i);
        // The last ']' that closes arguments (not the second bracket of "[]") becomes '>'.
        for (size_t k = text.size(); k-- > 1;) {
            // The bracket found need not belong to this name. In "A`2[B`1[X],C`1[Y]]" the pass for
            // B converts the bracket after Y and the pass for C the one after X, yet the result is
            // still "A<B<X>,C<Y>>", since one bracket is converted per name.
            if (text[k] == ']' && text[k - 1] != '[') {
                text[k] = '>';
                break;
            }
        }
        i += 2;
    }
    return text;
}

const platform::ModuleInfo* AssemblyHelper::GetRunAssembly(std::string_view assemblyName) {
    return platform::TypeRegistry::Instance().FindModule(assemblyName);
}

std::vector<const platform::TypeInfo*> AssemblyHelper::GetInterfaceTypes(
    const platform::TypeInfo* interfaceType) {
    std::vector<const platform::TypeInfo*> types;
    for (const platform::ModuleInfo* module : platform::TypeRegistry::Instance().Modules()) {
        for (const platform::TypeInfo* type : module->Types()) {
            if (TypeExtend::IsInterfaceType(type, interfaceType)) types.push_back(type);
        }
    }
    return types;
}

std::vector<platform::Boxed> AssemblyHelper::GetInterfaceInstances(const platform::TypeInfo* interfaceType) {
    std::vector<platform::Boxed> instances;
    // Nothing is filtered between the two steps, so a single matching type that cannot be
    // constructed ends the whole call.
    for (const platform::TypeInfo* type : GetInterfaceTypes(interfaceType))
        instances.push_back(type->CreateInstance());
    return instances;
}

}  // namespace Net::Helper
