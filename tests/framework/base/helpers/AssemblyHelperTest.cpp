/*
 * Checks type lookup by name, type names written in source style, the search for implementations
 * of an interface and small queries on type descriptions. All of it works on types that the
 * fixture puts into the process-wide registry, and lists of implementations are expected in module
 * and registration order. Source-style names come about in two ways: GetTypeName walks a type
 * description, while GetCodeTypeName rewrites text that has already been printed. Errors logged by
 * a lookup are captured in the fixture, so tests can tell a logging lookup from a silent one.
 */
#include "framework/base/helpers/AssemblyHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/base/helpers/TypeExtend.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/base/helpers/LogCapture.h"
#include "tests/framework/base/helpers/LookupTestTypes.h"

namespace Net::Helper {
namespace {

using platform::TypeInfo;
using platform::TypeOf;

class AssemblyHelperTest : public ::testing::Test {
protected:
    // Runs before every test although the registry outlives them all, so registration has to
    // tolerate being repeated.
    void SetUp() override { LookupDemo::RegisterLookupTypes(); }
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    // Take hands over the lines gathered so far and starts afresh, which lets one test check two
    // lookups separately.
    ErrorLines errors;
};

using ItemPtr = std::shared_ptr<LookupDemo::Item>;

TEST_F(AssemblyHelperTest, LookupsGoThroughTheRegistry) {
    // In registry names a nested type is joined to its outer type with '+'.
    EXPECT_EQ(AssemblyHelper::GetType("LookupDemo.Outer+Inner"), TypeOf<LookupDemo::Outer::Inner>());
    EXPECT_EQ(AssemblyHelper::GetType("LookupDemo.NoSuchType"), nullptr);
    // Exactly one line is logged: the successful lookup is silent and the failed one reports
    // itself besides returning null.
    EXPECT_EQ(errors.Take().size(), 1u);

    EXPECT_EQ(AssemblyHelper::GetTypeNotOptimized("LookupDemo.Item"), TypeOf<LookupDemo::Item>());
    EXPECT_EQ(AssemblyHelper::GetTypeNotOptimized("LookupDemo.NoSuchType"), nullptr);
    // Names must match exactly; the trailing space is not trimmed away.
    EXPECT_EQ(AssemblyHelper::GetTypeNotOptimized("LookupDemo.Item "), nullptr);
    EXPECT_TRUE(errors.Take().empty());  // the plain lookup does not log

    AssemblyHelper::AddFindType(TypeOf<LookupDemo::Point>());
    EXPECT_EQ(AssemblyHelper::GetType("LookupDemo.Point"), TypeOf<LookupDemo::Point>());

    // Has to stop the test on null, because the next line dereferences the result.
    ASSERT_NE(AssemblyHelper::GetRunAssembly("LookupDemo"), nullptr);
    EXPECT_EQ(AssemblyHelper::GetRunAssembly("LookupDemo")->Name(), "LookupDemo");
    // Module names are case-sensitive and are given without a file extension.
    EXPECT_EQ(AssemblyHelper::GetRunAssembly("lookupdemo"), nullptr);
    EXPECT_EQ(AssemblyHelper::GetRunAssembly("LookupDemo.dll"), nullptr);
}

TEST_F(AssemblyHelperTest, SourceStyleTypeNames) {
    // Pairs a type description with the source-style name it should produce.
    struct Case {
        const TypeInfo* type;
        const char* name;
    };
    // A nested type is written with '.' here, not '+'. A std::vector prints as an array,
    // platform::List and std::map as the generic List and Dictionary, and a shared_ptr as the type
    // it points to. Arguments are joined by a comma without a space, and nesting is followed to
    // any depth shown here. The last row is a generic definition without arguments, which prints
    // empty brackets although it has two parameters.
    const Case cases[] = {
        {TypeOf<int32_t>(), "System.Int32"},
        {TypeOf<LookupDemo::Item>(), "LookupDemo.Item"},
        {TypeOf<LookupDemo::Outer::Inner>(), "LookupDemo.Outer.Inner"},
        {TypeOf<std::vector<int32_t>>(), "System.Int32[]"},
        {TypeOf<std::vector<LookupDemo::Mode>>(), "LookupDemo.Mode[]"},  // enumerations are base types
        {TypeOf<std::vector<std::shared_ptr<LookupDemo::Outer::Inner>>>(), "LookupDemo.Outer.Inner[]"},
        {TypeOf<platform::List<int32_t>>(), "System.Collections.Generic.List<System.Int32>"},
        {TypeOf<platform::List<std::vector<ItemPtr>>>(),
         "System.Collections.Generic.List<LookupDemo.Item[]>"},
        {TypeOf<std::map<int32_t, std::string>>(),
         "System.Collections.Generic.Dictionary<System.Int32,System.String>"},
        {TypeOf<platform::List<std::map<int32_t, std::string>>>(),
         "System.Collections.Generic.List<System.Collections.Generic.Dictionary<System.Int32,System.String>"
         ">"},
        {TypeOf<LookupDemo::Pair<ItemPtr, std::vector<int32_t>>>(),
         "LookupDemo.Pair<LookupDemo.Item,System.Int32[]>"},
        {registry.FindByName("LookupDemo.Pair`2"), "LookupDemo.Pair<>"},
    };
    for (const Case& c : cases) {
        // One row gets its type from a lookup by name that may return null, and the message below
        // would dereference it.
        ASSERT_NE(c.type, nullptr) << c.name;
        EXPECT_EQ(AssemblyHelper::GetTypeName(c.type), c.name) << c.type->FullName();
    }
    EXPECT_THROW(AssemblyHelper::GetTypeName(nullptr), platform::NullReferenceException);
}

TEST_F(AssemblyHelperTest, SourceStyleNamesWithMarkers) {
    // Passes a distinct pair of markers for each role, so the output shows which branch handled
    // which part: b for a base type, n for another named type, ba and a for arrays of those two,
    // bg and g for generic arguments of those two.
    const auto marked = [](const TypeInfo* type) {
        return AssemblyHelper::GetTypeName(type, "b(", ")b", "n(", ")n", "ba(", ")ba", "a(", ")a", "bg(",
                                           ")bg", "g(", ")g");
    };
    EXPECT_EQ(marked(TypeOf<int32_t>()), "b(System.Int32)b");
    EXPECT_EQ(marked(TypeOf<LookupDemo::Outer::Inner>()), "n(LookupDemo.Outer.Inner)n");
    // An array of a base type is wrapped once as a whole, with no separate marker around its
    // element.
    EXPECT_EQ(marked(TypeOf<std::vector<int32_t>>()), "ba(System.Int32[])ba");
    // For other elements the markers nest: the element is wrapped first, then "[]" is added, then
    // the array markers go around both.
    EXPECT_EQ(marked(TypeOf<std::vector<ItemPtr>>()), "a(n(LookupDemo.Item)n[])a");
    // The generic type's own name gets no marker. Base type arguments carry bg alone, without b
    // inside.
    EXPECT_EQ(marked(TypeOf<std::map<int32_t, std::string>>()),
              "System.Collections.Generic.Dictionary<bg(System.Int32)bg,bg(System.String)bg>");
    // Other arguments are rendered complete with their own markers and then wrapped in g, so the
    // array argument reads g(ba(...)ba)g.
    EXPECT_EQ(marked(TypeOf<LookupDemo::Pair<ItemPtr, std::vector<int32_t>>>()),
              "LookupDemo.Pair<g(n(LookupDemo.Item)n)g,g(ba(System.Int32[])ba)g>");
    // Trailing commas are trimmed, those of a marker included.
    EXPECT_EQ(AssemblyHelper::GetTypeName(TypeOf<platform::List<int32_t>>(), "", "", "", "", "", "", "", "",
                                          "", ",,"),
              "System.Collections.Generic.List<System.Int32>");
}

TEST_F(AssemblyHelperTest, PrintedGenericNamesRewrittenInSourceStyle) {
    const std::string list = "System.Collections.Generic.List";
    const std::string dictionary = "System.Collections.Generic.Dictionary";
    // Pairs a name as the registry prints it with its source-style form.
    struct Case {
        std::string printed;
        std::string code;
    };
    // The backtick and the count after it give way to '<', and the bracket that closes the
    // argument list becomes '>'. In List`1[System.Int32[]] the inner "[]" marks an array and is
    // kept, giving List<System.Int32[]>; an "[]" after the closing bracket is kept too. Text
    // without a backtick passes through unchanged, including '+' in nested names, and names
    // outside ASCII survive.
    const Case cases[] = {
        {list + "`1[System.Int32]", list + "<System.Int32>"},
        {list + "`1[System.Int32[]]", list + "<System.Int32[]>"},
        {list + "`1[System.Int32][]", list + "<System.Int32>[]"},
        {dictionary + "`2[System.Int32,System.String]", dictionary + "<System.Int32,System.String>"},
        {dictionary + "`2[System.Int32," + list + "`1[System.String]]",
         dictionary + "<System.Int32," + list + "<System.String>>"},
        {"LookupDemo.Pair`2[LookupDemo.Item,System.Int32[]]",
         "LookupDemo.Pair<LookupDemo.Item,System.Int32[]>"},
        {"System.Int32[]", "System.Int32[]"},
        {"LookupDemo.Outer+Inner", "LookupDemo.Outer+Inner"},
        {"", ""},
        {"`", "<"},
        {"中文`1[名字]", "中文<名字>"},
    };
    for (const Case& c : cases) EXPECT_EQ(AssemblyHelper::GetCodeTypeName(c.printed), c.code) << c.printed;

    // For generic instances with plain arguments both source forms agree.
    for (const TypeInfo* type : {TypeOf<platform::List<int32_t>>(), TypeOf<std::map<int32_t, std::string>>(),
                                 TypeOf<LookupDemo::Pair<ItemPtr, std::vector<int32_t>>>()}) {
        // Agreement holds only while no nested type is involved: GetTypeName writes '.' there,
        // whereas the rewriting keeps '+'.
        EXPECT_EQ(AssemblyHelper::GetCodeTypeName(type->FullName()), AssemblyHelper::GetTypeName(type));
    }
}

TEST_F(AssemblyHelperTest, InterfaceImplementationsInModuleAndRegistrationOrder) {
    const TypeInfo* plugin = TypeOf<LookupDemo::IPlugin>();
    // The comparison includes order, so registering these types in another sequence would break
    // it.
    EXPECT_EQ(AssemblyHelper::GetInterfaceTypes(plugin),
              (std::vector<const TypeInfo*>{TypeOf<LookupDemo::PluginA>(), TypeOf<LookupDemo::PluginB>(),
                                            TypeOf<LookupDemo::PluginLate>()}));

    std::vector<std::string> names;
    for (const auto& instance : AssemblyHelper::GetInterfaceInstances<LookupDemo::IPlugin>()) {
        // Guards the call on the next line, which needs a real object.
        ASSERT_NE(instance, nullptr);
        names.push_back(instance->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Late"}));
    // This overload takes the interface as a type description and returns boxed objects, in the
    // same order as the list of types.
    const std::vector<platform::Boxed> boxes = AssemblyHelper::GetInterfaceInstances(plugin);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].Type(), TypeOf<LookupDemo::PluginLate>());
    // Each call makes new instances.
    EXPECT_FALSE(boxes[0].ReferenceEquals(AssemblyHelper::GetInterfaceInstances(plugin)[0]));

    // Derived interfaces and abstract classes are kept; they cannot be created.
    const TypeInfo* handler = TypeOf<LookupDemo::IHandler>();
    EXPECT_EQ(
        AssemblyHelper::GetInterfaceTypes(handler),
        (std::vector<const TypeInfo*>{TypeOf<LookupDemo::IHandlerEx>(), TypeOf<LookupDemo::HandlerBase>(),
                                      TypeOf<LookupDemo::ConcreteHandler>()}));
    // One type that cannot be created makes the whole call throw; such types are not left out of
    // the result. Both overloads behave alike.
    EXPECT_THROW(AssemblyHelper::GetInterfaceInstances(handler), platform::InvalidOperationException);
    EXPECT_THROW(AssemblyHelper::GetInterfaceInstances<LookupDemo::IHandler>(),
                 platform::InvalidOperationException);
    // A type that nothing implements gives an empty list, not an error.
    EXPECT_TRUE(AssemblyHelper::GetInterfaceTypes(TypeOf<LookupDemo::Item>()).empty());
}

TEST_F(AssemblyHelperTest, TypeExtensions) {
    const TypeInfo* item = TypeOf<LookupDemo::Item>();
    const TypeInfo* source = TypeOf<LookupDemo::Source>();
    EXPECT_EQ(TypeExtend::GetArrayItemType(TypeOf<std::vector<int32_t>>()), TypeOf<int32_t>());
    EXPECT_EQ(TypeExtend::GetArrayItemType(TypeOf<platform::List<ItemPtr>>()), item);
    // For a dictionary the item type is its first generic argument, the key, and not a key-value
    // pair.
    EXPECT_EQ(TypeExtend::GetArrayItemType(TypeOf<std::map<int32_t, std::string>>()), TypeOf<int32_t>());
    // Source has the arguments string and Item, as checked further down, and again the first one
    // is taken.
    EXPECT_EQ(TypeExtend::GetArrayItemType(source), TypeOf<std::string>());
    // A type that is no collection gives null here, whereas asking for its interface arguments
    // throws.
    EXPECT_EQ(TypeExtend::GetArrayItemType(item), nullptr);
    EXPECT_EQ(TypeExtend::GetArrayItemType(TypeOf<LookupDemo::PluginA>()), nullptr);

    using Types = std::vector<const TypeInfo*>;
    EXPECT_EQ(TypeExtend::GetInterfaceGenericTypeArguments(TypeOf<std::map<int32_t, std::string>>()),
              (Types{TypeOf<int32_t>(), TypeOf<std::string>()}));
    EXPECT_EQ(TypeExtend::GetInterfaceGenericTypeArguments(TypeOf<std::vector<ItemPtr>>()), (Types{item}));
    EXPECT_EQ(TypeExtend::GetInterfaceGenericTypeArguments(source), (Types{TypeOf<std::string>(), item}));
    // Written out by hand because EXPECT_THROW checks only the exception's type, while kind and
    // message matter here. The failure after the call catches the case where nothing is thrown.
    try {
        TypeExtend::GetInterfaceGenericTypeArguments(item);
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Kind(), platform::ExceptionKind::General);
        EXPECT_EQ(error.Message(), "获取接口失败!");
    }

    const TypeInfo* handler = TypeOf<LookupDemo::IHandler>();
    // The relation is strict: an interface does not count as implementing itself.
    EXPECT_FALSE(TypeExtend::IsInterfaceType(handler, handler));
    EXPECT_TRUE(TypeExtend::IsInterfaceType(TypeOf<LookupDemo::IHandlerEx>(), handler));
    EXPECT_TRUE(
        TypeExtend::IsInterfaceType(TypeOf<LookupDemo::ConcreteHandler>(), handler));  // through its base
    EXPECT_FALSE(TypeExtend::IsInterfaceType(TypeOf<LookupDemo::PluginA>(), handler));
    // Null as the interface simply gives false, but null as the type being examined throws.
    EXPECT_FALSE(TypeExtend::IsInterfaceType(item, nullptr));
    EXPECT_THROW(TypeExtend::GetArrayItemType(nullptr), platform::NullReferenceException);
    EXPECT_THROW(TypeExtend::IsInterfaceType(nullptr, handler), platform::NullReferenceException);
}

}  // namespace
}  // namespace Net::Helper
