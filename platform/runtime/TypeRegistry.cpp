/*
 * Holds the process-wide table of type descriptions and builds them in two steps. Declare checks a
 * declaration, works out its names and enters it by name and by C++ type. Registration code then
 * fills in the members, interfaces and functions, and Finish derives the flattened lists and marks
 * the type finished. A base type must be finished before a type that derives from it. Name lookups
 * and type listings skip unfinished entries, while lookup by C++ type does not. One mutex guards
 * the tables: lookups share it, while additions and the finished mark take it exclusively.
 */
#include "platform/runtime/TypeRegistry.h"

#include <algorithm>
#include <mutex>

#include "platform/runtime/BuiltinTypes.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

void AppendOnce(std::vector<const TypeInfo*>& list, const TypeInfo* type) {
    if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
}

std::string JoinArguments(const TypeInfo* definition, std::span<const TypeInfo* const> arguments) {
    std::string name = definition->FullName() + "[";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i != 0) name += ',';
        name += arguments[i]->FullName();
    }
    return name + "]";
}

}  // namespace

std::vector<const TypeInfo*> ModuleInfo::Types() const {
    // Module lists have no lock of their own; Declare appends to them while holding the registry's
    // mutex.
    std::shared_lock lock(registry_->mutex_);
    std::vector<const TypeInfo*> result;
    for (const TypeInfo* type : types_) {
        if (TypeInfoEditor::Edit(type).finished) result.push_back(type);
    }
    return result;
}

TypeRegistry& TypeRegistry::Instance() {
    // Never destroyed: boxes and type pointers may outlive static destruction.
    static TypeRegistry* instance = new TypeRegistry();
    return *instance;
}

TypeRegistry::TypeRegistry() {
    // Passes this object along because Instance is still initialising its static here. Calling
    // Instance from the built-in registration on the same thread would re-enter that
    // initialisation, which C++ leaves undefined.
    RegisterBuiltinTypes(*this);
}

// The caller must already hold mutex_, shared or exclusive; locking it here again on the same
// thread could deadlock.
const TypeInfo* TypeRegistry::FindByNameLocked(std::string_view fullName) const {
    auto it = byName_.find(fullName);
    // A type still being registered holds its name but is not found until it is finished.
    return it == byName_.end() || !it->second->d_.finished ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view fullName) const {
    std::shared_lock lock(mutex_);
    return FindByNameLocked(fullName);
}

const TypeInfo* TypeRegistry::FindArray(const TypeInfo* element) const {
    if (element == nullptr) return nullptr;
    const TypeInfo* array = FindByName(element->FullName() + "[]");
    return array != nullptr && array->ElementType() == element && array->IsArray() ? array : nullptr;
}

const TypeInfo* TypeRegistry::FindGenericInstance(const TypeInfo* definition,
                                                  std::span<const TypeInfo* const> arguments) const {
    if (definition == nullptr || !definition->IsGenericTypeDefinition() ||
        arguments.size() != static_cast<size_t>(definition->GenericParameterCount()) ||
        std::find(arguments.begin(), arguments.end(), nullptr) != arguments.end()) {
        return nullptr;
    }
    const TypeInfo* type = FindByName(JoinArguments(definition, arguments));
    return type != nullptr && type->GenericTypeDefinition() == definition ? type : nullptr;
}

// Creates nothing: it returns an instance registered earlier or throws. The checks repeat those of
// FindGenericInstance so that each failure gets its own exception instead of a plain null.
const TypeInfo* TypeRegistry::MakeGenericType(const TypeInfo* definition,
                                              std::span<const TypeInfo* const> arguments) const {
    if (definition == nullptr) throw ArgumentNullException("definition");
    if (!definition->IsGenericTypeDefinition()) {
        throw InvalidOperationException(definition->FullName() + " is not a GenericTypeDefinition.");
    }
    if (arguments.size() != static_cast<size_t>(definition->GenericParameterCount())) {
        throw ArgumentException(
            "The number of generic arguments provided doesn't equal the arity of the generic type "
            "definition.",
            "instantiation");
    }
    const TypeInfo* type = FindGenericInstance(definition, arguments);
    if (type == nullptr) {
        std::string name = definition->FullName();
        // With a null argument the full name cannot be joined, so the message falls back to the
        // definition's name.
        if (std::find(arguments.begin(), arguments.end(), nullptr) == arguments.end()) {
            name = JoinArguments(definition, arguments);
        }
        throw ArgumentException("The generic type " + name + " is not registered.", "typeArguments");
    }
    return type;
}

// Also returns a type that is declared but not finished, whose member and interface lists may
// still be empty.
const TypeInfo* TypeRegistry::FindByCppType(std::type_index type) const {
    std::shared_lock lock(mutex_);
    auto it = byCppType_.find(type);
    return it == byCppType_.end() ? nullptr : it->second;
}

std::vector<const ModuleInfo*> TypeRegistry::Modules() const {
    std::shared_lock lock(mutex_);
    std::vector<const ModuleInfo*> result;
    for (const auto& module : modules_) result.push_back(module.get());
    return result;
}

const ModuleInfo* TypeRegistry::FindModule(std::string_view name) const {
    std::shared_lock lock(mutex_);
    for (const auto& module : modules_) {
        if (module->name_ == name) return module.get();
    }
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::shared_lock lock(mutex_);
    std::vector<const TypeInfo*> result;
    for (const auto& type : types_) {
        if (type->d_.finished) result.push_back(type.get());
    }
    return result;
}

size_t TypeRegistry::Count() const {
    std::shared_lock lock(mutex_);
    return types_.size();
}

ModuleInfo& TypeRegistry::AddModule(std::string name) {
    std::unique_lock lock(mutex_);
    for (const auto& module : modules_) {
        if (module->name_ == name)
            throw InvalidOperationException("Module " + name + " is already registered.");
    }
    modules_.push_back(std::unique_ptr<ModuleInfo>(new ModuleInfo(this, std::move(name))));
    return *modules_.back();
}

ModuleInfo& TypeRegistry::GetOrAddModule(std::string_view name) {
    std::unique_lock lock(mutex_);
    for (const auto& module : modules_) {
        if (module->name_ == name) return *module;
    }
    modules_.push_back(std::unique_ptr<ModuleInfo>(new ModuleInfo(this, std::string(name))));
    return *modules_.back();
}

// Handles three shapes: an array, a constructed generic, and a plain type or generic definition.
// Every check precedes the first change to the tables, so a rejected declaration leaves them as
// they were.
const TypeInfo* TypeRegistry::Declare(Declaration declaration) {
    auto fail = [](const std::string& message) { throw InvalidOperationException(message); };
    std::unique_ptr<TypeInfo> type(new TypeInfo());
    detail::TypeData& d = type->d_;
    d.kind = declaration.kind;
    d.code = declaration.code;
    d.isValueType = declaration.isValueType;
    d.isAbstract = declaration.isAbstract;
    d.access = declaration.access;
    d.cppType = declaration.cppType;
    d.module = declaration.module;

    if (declaration.arrayElement != nullptr) {
        const TypeInfo* element = declaration.arrayElement;
        d.fullName = element->FullName() + "[]";
        d.name = element->Name() + "[]";
        d.namespaceName = element->Namespace();
        d.elementType = element;
        if (d.module == nullptr) d.module = element->Module();
    } else if (declaration.genericDefinition != nullptr) {
        const TypeInfo* definition = declaration.genericDefinition;
        if (!definition->IsGenericTypeDefinition())
            fail(definition->FullName() + " is not a generic definition.");
        if (declaration.genericArguments.size() != static_cast<size_t>(definition->GenericParameterCount()) ||
            std::find(declaration.genericArguments.begin(), declaration.genericArguments.end(), nullptr) !=
                declaration.genericArguments.end()) {
            fail("Wrong or unregistered generic arguments for " + definition->FullName() + ".");
        }
        // Joined before the move below empties the argument list.
        d.fullName = JoinArguments(definition, declaration.genericArguments);
        d.name = definition->Name();
        d.namespaceName = definition->Namespace();
        d.declaringType = definition->DeclaringType();
        d.genericDefinition = definition;
        d.genericArguments = std::move(declaration.genericArguments);
        d.genericParameterCount = definition->GenericParameterCount();
        if (d.module == nullptr) d.module = definition->Module();
    } else {
        const std::string& name = declaration.name;
        // These characters carry structure in full names, such as the plus in Ns.Outer+Inner or
        // the brackets of an array; allowing them in a simple name could let two different types
        // print alike.
        if (name.empty() || name.find_first_of("[],+& *") != std::string::npos)
            fail("Invalid type name '" + name + "'.");
        if (declaration.genericParameterCount > 0) {
            std::string suffix = "`" + std::to_string(declaration.genericParameterCount);
            // The name must be longer than the suffix: with one parameter, List`1 passes while the
            // bare suffix does not.
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
                fail("The name of generic definition '" + name + "' must end in " + suffix + ".");
            }
            d.genericParameterCount = declaration.genericParameterCount;
        }
        d.name = name;
        if (declaration.declaringType != nullptr) {
            d.declaringType = declaration.declaringType;
            d.namespaceName = declaration.declaringType->Namespace();
            d.fullName = declaration.declaringType->FullName() + "+" + name;
            if (d.module == nullptr) d.module = declaration.declaringType->Module();
        } else {
            d.namespaceName = declaration.namespaceName;
            d.fullName = d.namespaceName.empty() ? name : d.namespaceName + "." + name;
        }
    }
    if (d.module == nullptr) fail("Type " + d.fullName + " has no module.");
    // List`1 has a parameter count and no definition, so it must come without a slot.
    // List`1[System.Int32] copies the count but has a definition, so it needs a slot, as do arrays
    // and plain types.
    bool isDefinition = d.genericParameterCount > 0 && d.genericDefinition == nullptr;
    if (isDefinition != (declaration.slot == nullptr))
        fail("Type " + d.fullName + ": a C++ type is required except for generic definitions.");

    std::unique_lock lock(mutex_);
    if (byName_.count(d.fullName) != 0) fail("Type " + d.fullName + " is already registered.");
    // One C++ type maps to one TypeInfo, which is what lets Boxed::Equals and CastPointer compare
    // types by pointer.
    if (declaration.slot != nullptr &&
        (declaration.slot->load() != nullptr || byCppType_.count(d.cppType) != 0)) {
        fail("The C++ type of " + d.fullName + " is already registered as " +
             (declaration.slot->load() != nullptr ? declaration.slot->load()->FullName()
                                                  : byCppType_.at(d.cppType)->FullName()) +
             ".");
    }
    const TypeInfo* result = type.get();
    types_.push_back(std::move(type));
    byName_.emplace(result->FullName(), result);
    if (declaration.slot != nullptr) {
        byCppType_.emplace(result->CppType(), result);
        // Stored after the description is filled in, with release order, so a thread that reads
        // the slot with acquire order sees the names and kind set above.
        declaration.slot->store(result, std::memory_order_release);
    }
    if (!result->IsArray() && !result->IsConstructedGenericType()) {
        const_cast<ModuleInfo*>(result->Module())->types_.push_back(result);
    }
    return result;
}

void TypeRegistry::Finish(const TypeInfo* constType) {
    detail::TypeData& d = TypeInfoEditor::Edit(constType);
    if (d.baseType != nullptr && !d.baseType->d_.finished) {
        throw InvalidOperationException("The base type " + d.baseType->FullName() + " of " + d.fullName +
                                        " is not finished.");
    }
    // Duplicates keep their first place: declared A and B, both inheriting C, over a base with D
    // give A, C, B, D. Each declared interface's own list is read as it stands, so that interface
    // has to be finished first for its inherited ones to appear.
    d.interfaces.clear();
    for (const TypeInfo* declared : d.declaredInterfaces) {
        AppendOnce(d.interfaces, declared);
        for (const TypeInfo* inherited : declared->Interfaces()) AppendOnce(d.interfaces, inherited);
    }
    if (d.baseType != nullptr) {
        for (const TypeInfo* inherited : d.baseType->Interfaces()) AppendOnce(d.interfaces, inherited);
    }

    d.members.clear();
    // These pointers aim into the declaredMembers vector, as those below aim into declaredMethods,
    // so nothing may be added to either afterwards: a reallocation would leave this type and those
    // derived from it with dangling pointers.
    for (const MemberInfo& member : d.declaredMembers) d.members.push_back(&member);
    d.methods.clear();
    for (const MethodInfo& method : d.declaredMethods) d.methods.push_back(&method);
    if (d.baseType != nullptr) {
        for (const MemberInfo* member : d.baseType->Members()) {
            // Drops the base's own private members; those of earlier ancestors were already
            // dropped when the base was finished.
            if (member->GetAccess() != Access::Private) d.members.push_back(member);
        }
        for (const MethodInfo* method : d.baseType->Methods()) {
            if (method->GetAccess() != Access::Private) d.methods.push_back(method);
        }
    }
    // Published under the lock, so a thread that finds the type by name sees it complete.
    std::unique_lock lock(mutex_);
    d.finished = true;
}

}  // namespace platform
