/*
 * Builds one description from the type registry and one by parsing the sample text, runs the
 * generator on both and compares the generated source as strings. Types are matched by full name,
 * so registration and text must agree on names as well as on members and their order.
 * RegisterTypes has to run before the TypeInfo pointers are collected.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/SampleTypes.h"
#include "tools/bindergen/Fast2BuildMethod.h"
#include "tools/bindergen/registry/RegisteredTypes.h"

// A program's registered types describe the same binders as the sample description file.
namespace {

using bindergen::Fast2BuildMethod;

// Reads the whole description, whose path is a macro set by the build. A path that does not open
// gives an empty string and no error here.
std::string SampleText() {
    std::ifstream in(TESSERA_SAMPLE_DESCRIPTION);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RegisteredTypesTest, RegisteredMembersGiveTheDescriptionFilesBinders) {
    Sample::RegisterTypes();
    // Structs are named by value and classes through shared_ptr, the same forms in which the
    // registry holds them.
    std::vector<const platform::TypeInfo*> types = {platform::TypeOf<Sample::Nine>(),
                                                    platform::TypeOf<Sample::Outer>(),
                                                    platform::TypeOf<Sample::Outer::Inner>(),
                                                    platform::TypeOf<std::shared_ptr<Sample::Leaf>>(),
                                                    platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
                                                    platform::TypeOf<std::shared_ptr<Sample::Node>>()};
    bindergen::Description registered =
        bindergen::DescribeRegistered("Sample", types, {"tests/tools/SampleTypes.h"});
    bindergen::Description file = bindergen::ParseDescription(SampleText());
    Fast2BuildMethod fromRegistry(registered);
    Fast2BuildMethod fromFile(file);
    for (const platform::TypeInfo* type : types) {
        const bindergen::TypeDecl* a = registered.Find(type->FullName());
        const bindergen::TypeDecl* b = file.Find(type->FullName());
        // Both lookups are asserted because the pointers are dereferenced below.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The null argument means that the dictionaries met on the way are not collected; only the
        // text is compared.
        EXPECT_EQ(fromRegistry.BuildNew(*a, nullptr), fromFile.BuildNew(*b, nullptr)) << type->FullName();
        EXPECT_EQ(fromRegistry.BuildArray(*a), fromFile.BuildArray(*b));
    }
    // The member types outside the set are extern; the rows are the given types.
    EXPECT_TRUE(registered.Find("Net.Vector3")->external);
    EXPECT_EQ(registered.Find("Sample.Mood")->underlying, "Int32");
    // Holder's two dictionary members add no rows of their own here.
    EXPECT_EQ(fromRegistry.TableRows().size(), types.size());
    // An enum may be the type of a member, but it is refused as a type to build a binder for.
    EXPECT_THROW(bindergen::DescribeRegistered("Sample", {platform::TypeOf<Sample::Mood>()}, {}),
                 bindergen::DescriptionError);
}

}  // namespace
