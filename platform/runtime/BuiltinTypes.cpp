/*
 * Fills the registry passed in with the core module's types. Each helper declares a type, fills in
 * its type data and then finishes it. The order of calls matters: System.Object comes first
 * because later types look it up by name as their base, element types precede the collections
 * built on them, and the generic list definition precedes the lists that name it. The module is
 * handed to the collection helpers because without one they fall back to TypeRegistry::Instance(),
 * while this code runs during the creation of the registry.
 */
#include "platform/runtime/BuiltinTypes.h"

#include <cstdint>
#include <string>

#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TimeSpan.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/Utf16.h"

namespace platform {

namespace {

// Text forms of the built-in values, in the platform's invariant forms.
template <class T>
std::string TextOf(const T& value) {
    // char16_t is tested first because it is an arithmetic type too and would otherwise be
    // formatted by ToText.
    if constexpr (std::is_same_v<T, char16_t>) {
        return Utf16ToUtf8(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return ToText(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, DBNull>) {
        return {};
    } else if constexpr (std::is_same_v<T, const TypeInfo*>) {
        return value != nullptr ? value->FullName() : std::string();
    } else {
        return value.ToString();
    }
}

// A type with a type code of its own, stored by value.
template <class T>
void RegisterSimple(ModuleInfo& module, const char* name, TypeCode code, TypeKind kind, bool isValueType,
                    bool hasFactory = true) {
    TypeRegistry::Declaration declaration;
    declaration.module = &module;
    TypeName(name).ApplyTo(declaration);
    declaration.kind = kind;
    declaration.code = code;
    declaration.isValueType = isValueType;
    declaration.cppType = typeid(T);
    declaration.slot = detail::SlotFor<T>();
    // Declare returns a const TypeInfo, so the rest is filled in through TypeInfoEditor, and
    // Finish comes last, once the data is complete.
    const TypeInfo* type = module.Registry().Declare(std::move(declaration));
    detail::TypeData& data = TypeInfoEditor::Edit(type);
    data.valueOps = detail::MakeValueOps<T>();
    data.textForm = [](const void* value) { return TextOf(*static_cast<const T*>(value)); };
    // The lambda boxes only when called: Boxed::From looks up T's type slot at that moment and
    // raises if T is not registered.
    if (hasFactory) data.factory = [] { return Boxed::From(T{}); };
    // Only value types get a default, for example false for bool and 0 for int32_t. For the others
    // defaultValue is left as it was, since their default is not a boxed T.
    if (isValueType) data.defaultValue = [] { return Boxed::From(T{}); };
    // The lookup relies on System.Object being registered already; value types get no base type
    // here.
    if (!isValueType) data.baseType = module.Registry().FindByName("System.Object");
    module.Registry().Finish(type);
}

template <class E>
void RegisterCollectionsOf(ModuleInfo& module) {
    RegisterArray<std::vector<E>>(&module);
    RegisterList<List<E>>(module.Registry().FindByName("System.Collections.Generic.List`1"), &module);
}

template <class E>
void RegisterListOfArrays(ModuleInfo& module) {
    // The element is itself an array, so std::vector<E> has to be registered before this runs.
    RegisterList<List<std::vector<E>>>(module.Registry().FindByName("System.Collections.Generic.List`1"),
                                       &module);
}

// The element types of the serializers' default table, in its order.
template <template <class> class Action>
void ForDefaultElements(ModuleInfo& module) {
    Action<int16_t>::Run(module);
    Action<int32_t>::Run(module);
    Action<int64_t>::Run(module);
    Action<uint16_t>::Run(module);
    Action<uint32_t>::Run(module);
    Action<uint64_t>::Run(module);
    Action<float>::Run(module);
    Action<double>::Run(module);
    Action<bool>::Run(module);
    Action<char16_t>::Run(module);
    Action<std::string>::Run(module);
    Action<uint8_t>::Run(module);
    Action<int8_t>::Run(module);
    Action<DateTime>::Run(module);
    Action<Decimal>::Run(module);
}

// A function template cannot be passed as a template template argument, so this struct wraps the
// call for ForDefaultElements.
template <class E>
struct Collections {
    static void Run(ModuleInfo& module) { RegisterCollectionsOf<E>(module); }
};
template <class E>
struct ListsOfArrays {
    static void Run(ModuleInfo& module) { RegisterListOfArrays<E>(module); }
};

}  // namespace

void RegisterBuiltinTypes(TypeRegistry& registry) {
    ModuleInfo& core = registry.AddModule(std::string(TypeRegistry::kCoreModule));

    {
        // System.Object: the declared type of object members (C++ Boxed). A new instance is a unique
        // object compared by identity.
        TypeRegistry::Declaration declaration;
        declaration.module = &core;
        TypeName("System.Object").ApplyTo(declaration);
        declaration.kind = TypeKind::Class;
        declaration.cppType = typeid(Boxed);
        // Boxed takes the slot of System.Object, so TypeOf<Boxed>() yields this type, which is how
        // collections of Boxed find their element type.
        declaration.slot = detail::SlotFor<Boxed>();
        const TypeInfo* object = registry.Declare(std::move(declaration));
        // Boxed::From would return a Boxed unchanged, so the instance is built from raw storage.
        // The char serves only to give it a non-null address of its own: FromStorage turns empty
        // storage into a null box, and ReferenceEquals compares these pointers.
        TypeInfoEditor::Edit(object).factory = [object] {
            return Boxed::FromStorage(object, std::make_shared<char>('\0'));
        };
        registry.Finish(object);
    }

    using K = TypeKind;
    RegisterSimple<bool>(core, "System.Boolean", TypeCode::Boolean, K::Primitive, true);
    RegisterSimple<char16_t>(core, "System.Char", TypeCode::Char, K::Primitive, true);
    RegisterSimple<int8_t>(core, "System.SByte", TypeCode::SByte, K::Primitive, true);
    RegisterSimple<uint8_t>(core, "System.Byte", TypeCode::Byte, K::Primitive, true);
    RegisterSimple<int16_t>(core, "System.Int16", TypeCode::Int16, K::Primitive, true);
    RegisterSimple<uint16_t>(core, "System.UInt16", TypeCode::UInt16, K::Primitive, true);
    RegisterSimple<int32_t>(core, "System.Int32", TypeCode::Int32, K::Primitive, true);
    RegisterSimple<uint32_t>(core, "System.UInt32", TypeCode::UInt32, K::Primitive, true);
    RegisterSimple<int64_t>(core, "System.Int64", TypeCode::Int64, K::Primitive, true);
    RegisterSimple<uint64_t>(core, "System.UInt64", TypeCode::UInt64, K::Primitive, true);
    RegisterSimple<float>(core, "System.Single", TypeCode::Single, K::Primitive, true);
    RegisterSimple<double>(core, "System.Double", TypeCode::Double, K::Primitive, true);
    RegisterSimple<Decimal>(core, "System.Decimal", TypeCode::Decimal, K::Primitive, true);
    RegisterSimple<DateTime>(core, "System.DateTime", TypeCode::DateTime, K::Primitive, true);
    // String has no parameterless constructor; a null string is the empty one here.
    RegisterSimple<std::string>(core, "System.String", TypeCode::String, K::Primitive, false, false);
    RegisterSimple<DBNull>(core, "System.DBNull", TypeCode::DBNull, K::Primitive, false, false);
    // Shares TypeCode::Object with System.Type, so the code alone does not identify it; as a value
    // type it still gets a factory and a default.
    RegisterSimple<TimeSpan>(core, "System.TimeSpan", TypeCode::Object, K::Struct, true);
    RegisterSimple<const TypeInfo*>(core, "System.Type", TypeCode::Object, K::Class, false, false);
    // RegisterSimple returns nothing, so the type is fetched again by name to set the flag.
    TypeInfoEditor::Edit(registry.FindByName("System.Type")).isAbstract = true;

    RegisterEnum<DateTimeKind>(core, "System.DateTimeKind", {{"Unspecified", 0}, {"Utc", 1}, {"Local", 2}});
    RegisterEnum<DayOfWeek>(core, "System.DayOfWeek",
                            {{"Sunday", 0},
                             {"Monday", 1},
                             {"Tuesday", 2},
                             {"Wednesday", 3},
                             {"Thursday", 4},
                             {"Friday", 5},
                             {"Saturday", 6}});

    // The number passed is the count of type parameters and matches the digit after the backtick.
    // RegisterList and RegisterDictionary look these exact names up when given no definition.
    RegisterGenericDefinition(core, "System.Collections.Generic.List`1", 1, K::List);
    RegisterGenericDefinition(core, "System.Collections.Generic.Dictionary`2", 2, K::Dictionary);

    // The first pass registers an array and a list for each of the 15 element types, 30 types in
    // all; the second adds 15 lists of arrays, so int32_t[] exists before the list that holds it.
    ForDefaultElements<Collections>(core);
    ForDefaultElements<ListsOfArrays>(core);
    // Reading an element returns the stored Boxed itself, not a box around it, so elements keep
    // their own run-time type and null stays null.
    RegisterArray<std::vector<Boxed>>(&core);
}

}  // namespace platform
