/*
 * Exercises the registry that connects C++ types, printed names and TypeInfo objects, from name
 * lookup and generics to modules, refused registrations and concurrent reads. The checks compare
 * pointers, because a lookup by C++ type, by name or by generic arguments must lead to the same
 * TypeInfo. Registration goes through a TypeBuilder, and a type can be found by name only once
 * Done has run. The registry is shared by the whole process, so the tests that register types of
 * their own use separate modules and leave the exact type list of Demo intact.
 */
#include "platform/runtime/TypeRegistry.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "tests/platform/runtime/TestTypes.h"

namespace platform {
namespace {

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Demo::RegisterTestTypes(); }
    // Refers to the one shared instance, so nothing is reset between tests: modules and types
    // added by one test are still there for the next.
    TypeRegistry& registry = TypeRegistry::Instance();
};

TEST_F(TypeRegistryTest, PrintedNamesFollowThePlatformGrammar) {
    // Each row is checked in both directions: the type must print this full name, and looking that
    // name up must return the same TypeInfo.
    struct Case {
        const TypeInfo* type;
        const char* fullName;
        const char* name;
        const char* namespaceName;
    };
    // Name() drops the namespace, the enclosing type and the generic arguments but keeps array
    // brackets and the parameter count. So "Demo.Outer+Inner[]" shortens to "Inner[]", and
    // "System.Collections.Generic.List`1[System.Int32]" to "List`1". Arguments are joined by a
    // comma without a space, also when nested.
    const Case cases[] = {
        {TypeOf<int32_t>(), "System.Int32", "Int32", "System"},
        {TypeOf<std::string>(), "System.String", "String", "System"},
        {TypeOf<Boxed>(), "System.Object", "Object", "System"},
        {TypeOf<Demo::Record>(), "Demo.Record", "Record", "Demo"},
        {TypeOf<Demo::Outer::Inner>(), "Demo.Outer+Inner", "Inner", "Demo"},
        {TypeOf<std::vector<int32_t>>(), "System.Int32[]", "Int32[]", "System"},
        {TypeOf<std::vector<Demo::Outer::Inner>>(), "Demo.Outer+Inner[]", "Inner[]", "Demo"},
        {TypeOf<std::vector<std::vector<int32_t>>>(), "System.Int32[][]", "Int32[][]", "System"},
        {TypeOf<List<int32_t>>(), "System.Collections.Generic.List`1[System.Int32]", "List`1",
         "System.Collections.Generic"},
        {TypeOf<List<std::vector<Decimal>>>(), "System.Collections.Generic.List`1[System.Decimal[]]",
         "List`1", "System.Collections.Generic"},
        {TypeOf<List<std::shared_ptr<Demo::Record>>>(), "System.Collections.Generic.List`1[Demo.Record]",
         "List`1", "System.Collections.Generic"},
        {TypeOf<std::map<int32_t, std::string>>(),
         "System.Collections.Generic.Dictionary`2[System.Int32,System.String]", "Dictionary`2",
         "System.Collections.Generic"},
        {TypeOf<std::map<int32_t, std::map<std::string, int32_t>>>(),
         "System.Collections.Generic.Dictionary`2[System.Int32,System.Collections.Generic.Dictionary`2["
         "System.String,System.Int32]]",
         "Dictionary`2", "System.Collections.Generic"},
        {TypeOf<Demo::Holder<int32_t>>(), "Demo.Holder`1[System.Int32]", "Holder`1", "Demo"},
    };
    for (const Case& c : cases) {
        // Stops the test on an unregistered type, since the lines below dereference it. The
        // message uses the expected name because a null type cannot print its own.
        ASSERT_NE(c.type, nullptr) << c.fullName;
        EXPECT_EQ(c.type->FullName(), c.fullName);
        EXPECT_EQ(c.type->Name(), c.name) << c.fullName;
        EXPECT_EQ(c.type->Namespace(), c.namespaceName) << c.fullName;
        EXPECT_EQ(registry.FindByName(c.fullName), c.type) << c.fullName;
    }
    EXPECT_EQ(TypeOf<Demo::Outer::Inner>()->DeclaringType(), TypeOf<Demo::Outer>());
}

TEST_F(TypeRegistryTest, OnlyRegisteredNamesResolve) {
    // Names are matched as exact text: other letter case, a trailing space or a space after the
    // comma is enough to miss. A well-formed name is not built on demand either, as
    // "System.Int32[][][]" shows although "System.Int32[][]" is registered. A miss gives null, not
    // an exception.
    for (const char* unknown :
         {"System.Int128", "Demo.Unknown", "System.Int32[][][]", "system.int32", "System.Int32 ",
          "System.Collections.Generic.List`1[System.Object]",  // never registered
          "System.Collections.Generic.Dictionary`2[System.Int32, System.String]", ""}) {
        EXPECT_EQ(registry.FindByName(unknown), nullptr) << unknown;
    }
    // A type local to this test cannot have been registered elsewhere, so the null result does not
    // depend on the other tests.
    struct NotRegistered {};
    EXPECT_EQ(TypeOf<NotRegistered>(), nullptr);
    // Looking up an unregistered type only gives null, but boxing a value of one throws.
    EXPECT_THROW(Boxed::From(NotRegistered{}), InvalidOperationException);
}

TEST_F(TypeRegistryTest, KindsAndTypeCodes) {
    struct Case {
        const TypeInfo* type;
        TypeKind kind;
        TypeCode code;
        bool valueType;
    };
    // The less obvious rows: String and DBNull are of kind Primitive yet not value types, an
    // enumeration carries the code of its underlying type, and TimeSpan is a plain struct with
    // code Object although DateTime has a code of its own.
    const Case cases[] = {
        {TypeOf<bool>(), TypeKind::Primitive, TypeCode::Boolean, true},
        {TypeOf<char16_t>(), TypeKind::Primitive, TypeCode::Char, true},
        {TypeOf<uint8_t>(), TypeKind::Primitive, TypeCode::Byte, true},
        {TypeOf<int64_t>(), TypeKind::Primitive, TypeCode::Int64, true},
        {TypeOf<double>(), TypeKind::Primitive, TypeCode::Double, true},
        {TypeOf<Decimal>(), TypeKind::Primitive, TypeCode::Decimal, true},
        {TypeOf<DateTime>(), TypeKind::Primitive, TypeCode::DateTime, true},
        {TypeOf<std::string>(), TypeKind::Primitive, TypeCode::String, false},
        {TypeOf<DBNull>(), TypeKind::Primitive, TypeCode::DBNull, false},
        {TypeOf<TimeSpan>(), TypeKind::Struct, TypeCode::Object, true},
        {TypeOf<Demo::Color>(), TypeKind::Enum, TypeCode::Byte, true},
        {TypeOf<Demo::Point>(), TypeKind::Struct, TypeCode::Object, true},
        {TypeOf<Demo::Record>(), TypeKind::Class, TypeCode::Object, false},
        {TypeOf<Demo::IRow>(), TypeKind::Interface, TypeCode::Object, false},
        {TypeOf<std::vector<int32_t>>(), TypeKind::Array, TypeCode::Object, false},
        {TypeOf<List<int32_t>>(), TypeKind::List, TypeCode::Object, false},
        {TypeOf<std::map<int32_t, std::string>>(), TypeKind::Dictionary, TypeCode::Object, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type->Kind(), c.kind) << c.type->FullName();
        EXPECT_EQ(c.type->Code(), c.code) << c.type->FullName();
        EXPECT_EQ(c.type->IsValueType(), c.valueType) << c.type->FullName();
        // Simple means having a code other than Object. By this rule the enumeration Color is
        // simple, while the structs TimeSpan and Point are not.
        EXPECT_EQ(c.type->IsSimple(), c.code != TypeCode::Object) << c.type->FullName();
    }
    EXPECT_EQ(TypeOf<Demo::Color>()->EnumUnderlyingType(), TypeOf<uint8_t>());
    EXPECT_EQ(TypeOf<std::vector<int32_t>>()->ElementType(), TypeOf<int32_t>());
    EXPECT_EQ(TypeOf<List<std::string>>()->ElementType(), TypeOf<std::string>());
    const TypeInfo* map = TypeOf<std::map<int32_t, std::string>>();
    EXPECT_EQ(map->KeyType(), TypeOf<int32_t>());
    EXPECT_EQ(map->ValueType(), TypeOf<std::string>());
    // For a dictionary the item type is the key type, not the value type. A type that is no
    // collection gives null.
    EXPECT_EQ(map->ItemType(), TypeOf<int32_t>());
    EXPECT_EQ(TypeOf<Demo::Record>()->ItemType(), nullptr);
}

TEST_F(TypeRegistryTest, GenericDefinitionsAndInstances) {
    const TypeInfo* listDefinition = registry.FindByName("System.Collections.Generic.List`1");
    ASSERT_NE(listDefinition, nullptr);
    EXPECT_TRUE(listDefinition->IsGenericTypeDefinition());
    EXPECT_EQ(listDefinition->GenericParameterCount(), 1);

    const TypeInfo* listOfInt = TypeOf<List<int32_t>>();
    EXPECT_TRUE(listOfInt->IsConstructedGenericType());
    EXPECT_EQ(listOfInt->GenericTypeDefinition(), listDefinition);
    ASSERT_EQ(listOfInt->GenericArguments().size(), 1u);
    EXPECT_EQ(listOfInt->GenericArguments()[0], TypeOf<int32_t>());

    const TypeInfo* intArg[] = {TypeOf<int32_t>()};
    // MakeGenericType returns the instance that is already registered, so pointers can be compared
    // to tell whether two constructed types are the same.
    EXPECT_EQ(registry.MakeGenericType(listDefinition, intArg), listOfInt);
    const TypeInfo* pointArg[] = {TypeOf<Demo::Point>()};
    // No List of Point was registered. FindGenericInstance answers that with null and
    // MakeGenericType with ArgumentException; neither creates the instance.
    EXPECT_EQ(registry.FindGenericInstance(listDefinition, pointArg), nullptr);
    EXPECT_THROW(registry.MakeGenericType(listDefinition, pointArg), ArgumentException);
    // Two arguments are one too many for the list definition, while the same array fits the
    // dictionary definition further down.
    const TypeInfo* twoArgs[] = {TypeOf<int32_t>(), TypeOf<std::string>()};
    EXPECT_THROW(registry.MakeGenericType(listDefinition, twoArgs), ArgumentException);
    // The first argument must be a generic definition; a type that is already constructed is
    // refused with a different exception than bad arguments.
    EXPECT_THROW(registry.MakeGenericType(listOfInt, intArg), InvalidOperationException);

    const TypeInfo* dictionary = registry.FindByName("System.Collections.Generic.Dictionary`2");
    EXPECT_EQ(registry.MakeGenericType(dictionary, twoArgs), (TypeOf<std::map<int32_t, std::string>>()));
    EXPECT_EQ(registry.FindArray(TypeOf<Demo::Point>()), TypeOf<std::vector<Demo::Point>>());
    // Arrays follow the same rule as generics: without a registered array type for the element,
    // the result is null.
    EXPECT_EQ(registry.FindArray(TypeOf<Demo::Record>()), nullptr);
}

TEST_F(TypeRegistryTest, BasesInterfacesAndAssignability) {
    const TypeInfo* record = TypeOf<Demo::Record>();
    const TypeInfo* special = TypeOf<Demo::SpecialRecord>();
    const TypeInfo* row = TypeOf<Demo::IRow>();
    const TypeInfo* keyed = TypeOf<Demo::IKeyed>();
    // System.Object, written Boxed in C++, is the base of a class at the top of its hierarchy.
    EXPECT_EQ(record->BaseType(), TypeOf<Boxed>());
    EXPECT_EQ(special->BaseType(), record);
    // Comparing whole vectors pins the order too: IKeyed comes before IRow, and SpecialRecord
    // reports the same list as its base.
    EXPECT_EQ(record->Interfaces(), (std::vector<const TypeInfo*>{keyed, row}));
    EXPECT_EQ(special->Interfaces(), (std::vector<const TypeInfo*>{keyed, row}));
    EXPECT_EQ(keyed->Interfaces(), (std::vector<const TypeInfo*>{row}));
    EXPECT_FALSE(row->ImplementsInterface(row));  // an interface's list does not hold itself
    EXPECT_TRUE(special->IsAssignableTo(row));
    EXPECT_TRUE(special->IsSubclassOf(record));
    // Assignability runs from derived to base only, so a Record does not pass for a SpecialRecord.
    EXPECT_FALSE(record->IsAssignableTo(special));
    EXPECT_TRUE(row->IsInterface() && row->IsAbstract() && !row->HasFactory());
}

TEST_F(TypeRegistryTest, ModulesListDeclaredTypesInRegistrationOrder) {
    auto modules = registry.Modules();
    // A lower bound and not an exact count, because other tests add modules to the shared registry
    // and may run before this one.
    ASSERT_GE(modules.size(), 2u);
    EXPECT_EQ(modules[0]->Name(), "mscorlib");
    EXPECT_EQ(registry.FindModule("Demo")->Name(), "Demo");

    std::vector<std::string> core;
    for (const TypeInfo* type : modules[0]->Types()) core.push_back(type->FullName());
    // Guards the two fixed positions read below. The rest of the core list is left open, so core
    // types can be added without touching this test.
    ASSERT_GE(core.size(), 3u);
    EXPECT_EQ(core[0], "System.Object");
    EXPECT_EQ(core[1], "System.Boolean");
    for (const std::string& name : core) {  // arrays and constructed generics are not listed
        // A bracket appears in the full names of arrays and constructed generics. A generic
        // definition such as "Demo.Holder`1" has none and may be listed.
        EXPECT_EQ(name.find('['), std::string::npos) << name;
    }

    std::vector<std::string> demo;
    for (const TypeInfo* type : registry.FindModule("Demo")->Types()) demo.push_back(type->FullName());
    // The list is exact and ordered, so a new type in module Demo must be added here at the place
    // where it is registered. Holder appears as its definition only; the constructed Holder of
    // int32_t is left out.
    std::vector<std::string> expected = {
        "Demo.Color",       "Demo.Point",    "Demo.RpcMark",  "Demo.RpcMark2",      "Demo.NonSerialized",
        "Demo.IRow",        "Demo.IKeyed",   "Demo.Record",   "Demo.SpecialRecord", "Demo.Outer",
        "Demo.Outer+Inner", "Demo.Holder`1", "Demo.NoDefault"};
    EXPECT_EQ(demo, expected);
    // An array type belongs to the module of its element type, even though that module's Types()
    // does not list it.
    EXPECT_EQ(TypeOf<std::vector<Demo::Point>>()->Module(), registry.FindModule("Demo"));
}

TEST_F(TypeRegistryTest, RegistrationRefusesDuplicatesAndMalformedNames) {
    // Returns the module if it exists and adds it otherwise, unlike AddModule, which refuses a
    // name already in use, as checked below.
    auto& module = registry.GetOrAddModule("DemoErrors");
    // A C++ type or a name registered twice.
    EXPECT_THROW(TypeBuilder<Demo::Point>::Struct(module, "DemoErrors.Point2"), InvalidOperationException);
    struct Fresh {};
    // Fresh is new to the registry, so only the name can be at fault. Names are unique across all
    // modules: Demo.Point is taken even when requested through DemoErrors.
    EXPECT_THROW(TypeBuilder<Fresh>::Struct(module, "Demo.Point"), InvalidOperationException);
    EXPECT_THROW(TypeBuilder<Fresh>::Struct(module, "DemoErrors.Bad[]"), InvalidOperationException);
    // A generic definition must carry its parameter count in the name, as "Dictionary`2" does for
    // two parameters.
    EXPECT_THROW(RegisterGenericDefinition(module, "DemoErrors.Pair", 2, TypeKind::Class),
                 InvalidOperationException);
    EXPECT_THROW(registry.AddModule("Demo"), InvalidOperationException);
    // Neither refused attempt left Fresh bound to a TypeInfo, so a failed registration can be
    // followed by a correct one.
    EXPECT_EQ(TypeOf<Fresh>(), nullptr);

    // A member of an unregistered type stops the registration; the type stays unfindable.
    struct Unknown {};
    struct Broken {
        Unknown part;
    };
    // Field throws because the member's type has no TypeInfo, so Done is never reached and the
    // name is never published.
    EXPECT_THROW(TypeBuilder<Broken>::Class(module, "DemoErrors.Broken").Field(PLATFORM_MEMBER(Broken, part)),
                 InvalidOperationException);
    EXPECT_EQ(registry.FindByName("DemoErrors.Broken"), nullptr);
}

TEST_F(TypeRegistryTest, TypesBeingRegisteredAreNotFoundByName) {
    struct Pending {
        int32_t value = 0;
    };
    auto& module = registry.GetOrAddModule("DemoPending");
    // Opens the registration. Until Done, the type is known by its C++ type, which lets a member
    // refer to it, but not by name or in its module's list, so other code cannot pick up a
    // half-described type.
    auto builder = TypeBuilder<Pending>::Struct(module, "DemoPending.Pending");
    EXPECT_NE(TypeOf<Pending>(), nullptr);  // registration code may already name it
    EXPECT_EQ(registry.FindByName("DemoPending.Pending"), nullptr);
    EXPECT_TRUE(registry.FindModule("DemoPending")->Types().empty());
    builder.Field(PLATFORM_MEMBER(Pending, value));
    // Publishes the type: from here on the name lookup and the module list both show it, with the
    // field added before.
    const TypeInfo* done = builder.Done();
    EXPECT_EQ(registry.FindByName("DemoPending.Pending"), done);
    EXPECT_EQ(registry.FindModule("DemoPending")->Types(), (std::vector<const TypeInfo*>{done}));
    EXPECT_EQ(done->Members().size(), 1u);
}

TEST_F(TypeRegistryTest, ConcurrentLookupsSeeTheSameTypes) {
    // Looked up before the threads start, so that all of them compare against one pointer.
    const TypeInfo* expected = TypeOf<List<std::shared_ptr<Demo::Record>>>();
    std::vector<std::thread> threads;
    // Atomic because four threads may count at once. The threads only count, and the assertion is
    // left to the main thread.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // Each pass searches for one name that exists and one that does not, so hits and
                // misses run side by side: 16000 lookups over the four threads.
                if (registry.FindByName("System.Collections.Generic.List`1[Demo.Record]") != expected)
                    ++mismatches;
                if (registry.FindByName("Demo.Missing") != nullptr) ++mismatches;
            }
        });
    }
    // The threads use locals of this test by reference, so they must end before it returns, and
    // the count is final only after the last join.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace platform
