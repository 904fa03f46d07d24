/*
 * Parses small descriptions written in the tests and checks the resolved types, the reported
 * errors and the C++ source that Fast2BuildMethod makes from them. The generator tests search the
 * generated text for exact fragments, including line breaks and indentation, so a change in its
 * layout can fail them even when the code means the same. Presence bits are numbered from 1 within
 * each byte, over the serialized members only.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/bindergen/Fast2BuildMethod.h"
#include "tools/bindergen/TypeDescription.h"

namespace {

using bindergen::DescriptionError;
using bindergen::Fast2BuildMethod;
using bindergen::Kind;
using bindergen::ParseDescription;

// Holds one enum and one struct. The struct's members keep their file order when parsed, with the
// ignored one and the property among them, so d is member 6 and e is member 7 counted from zero.
// Moving a line here shifts the indices that the tests use.
constexpr const char* kNested = R"(module T
enum T.Mood Byte
struct T.Outer+Inner
  field a Int32
  field hidden Int32 nonserialized
  field skipped Int32
  field b String
  property level Int32 Level SetLevel
  field c List<T.Outer+Inner>
  field d MyDictionary<Int32,T.Outer+Inner>
  field e Dictionary<T.Mood,Single[]>
  ignore skipped
end
)";

TEST(TypeDescriptionTest, ParsesMembersAndResolvesTypesUsedBeforeTheirLine) {
    // M.B is used two lines before it is declared. The parser cannot know there whether it is a
    // struct or a class, so the kind has to be filled in later.
    bindergen::Description d =
        ParseDescription("module M\nstruct M.A\n field b M.B[]\nend\nclass M.B\nend\n");
    ASSERT_EQ(d.types.size(), 2u);
    const bindergen::TypeRef& member = d.types[0].members[0].type;
    EXPECT_EQ(member.kind, Kind::Array);
    // The element type of an array is its first argument.
    EXPECT_EQ(member.args[0].kind, Kind::Class);
    EXPECT_EQ(d.types[1].cppName, "M::B");
}

TEST(TypeDescriptionTest, RefusesMalformedDescriptionsWithTheLine) {
    struct Case {
        const char* text;
        // Lines count from 1; 0 stands for a fault of the whole text, such as a missing module or
        // end line.
        int line;
        // Only a part of the message, so the rest of its wording may change.
        const char* fault;
    };
    // Some cases mark less obvious rules: a struct cannot be a dictionary key, a type described
    // twice is reported at its second line, and an extern type cannot be a table row.
    const std::vector<Case> cases = {
        {"struct A\nend\n", 0, "module line is missing"},
        {"module M\nstruct M.A\n field x Int32\n", 0, "no end line"},
        {"module M\nbogus\n", 2, "unknown directive"},
        {"module M\nstruct M.A\n field x Nope\nend\n", 3, "unknown type 'Nope'"},
        {"module M\nstruct M.A\n field x Dictionary<M.A,Int32>\nend\n", 3, "dictionary key"},
        {"module M\nstruct M.A\nend\nstruct M.A\nend\n", 4, "described twice"},
        {"module M\nstruct M.A\n field x;y Int32\nend\n", 3, "bad member name"},
        {"module M\ninclude ../secret.h\n", 2, "include needs"},
        {"module M\nstruct M.A cpp=a;b\nend\n", 2, "bad C++ name"},
        {"module M\nstruct M.A\n field x List<List<List<List<List<List<List<List<List<Int32>>>>>>>>>\nend\n",
         3, "nested more than 8"},
        {"module M\nextern struct M.A\ntable M.A\n", 3, "table row"},
        {"module generated\n", 1, "module needs"},
    };
    for (const Case& c : cases) {
        try {
            ParseDescription(c.text);
            // Reached only when parsing returns. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DescriptionError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.text;
            EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
        }
    }
}

TEST(Fast2BuildMethodTest, NamesStripSeparatorsAndReferencesUseDots) {
    bindergen::Description d = ParseDescription(kNested);
    Fast2BuildMethod gen(d);
    // The enum T.Mood is the first type, so the struct is the second.
    const bindergen::TypeDecl& inner = d.types[1];
    bindergen::TypeRef self{Kind::Struct, "T.Outer+Inner", {}};
    // The one full name has three spellings: without separators for binder names, with dots for
    // references, and as a C++ name qualified from the global scope.
    EXPECT_EQ(Fast2BuildMethod::Stripped(inner.fullName), "TOuterInner");
    EXPECT_EQ(gen.Reference(self), "T.Outer.Inner");
    EXPECT_EQ(gen.Cpp(self), "::T::Outer::Inner");
    std::string declarations = gen.BuildDeclarations(inner);
    EXPECT_NE(
        declarations.find("struct TOuterInnerBind final : Net::Serialize::ISerialize<::T::Outer::Inner>"),
        std::string::npos);
    EXPECT_NE(
        declarations.find(
            "struct TOuterInnerArrayBind final : Net::Serialize::ISerialize<std::vector<::T::Outer::Inner>>"),
        std::string::npos);
    EXPECT_NE(declarations.find("struct TOuterInnerGenericBind final"), std::string::npos);
    EXPECT_NE(gen.BuildNew(inner, nullptr)
                  .find("inline void TOuterInnerBind::Write(const ::T::Outer::Inner& value"),
              std::string::npos);
    EXPECT_NE(gen.BuildArray(inner).find("inline void TOuterInnerArrayBind::Write("), std::string::npos);
    EXPECT_NE(gen.BuildGeneric(inner).find("inline void TOuterInnerGenericBind::Write("), std::string::npos);
    // A dictionary binder's name joins its key and value. A plain type appears as SystemInt32,
    // while a described value type appears by the name of its binder.
    EXPECT_EQ(gen.GetDictionaryBindTypeName(inner.members[6].type),
              "Dictionary_SystemInt32_TOuterInnerBind_Bind");
    // An enum key has only its stripped name, and an array of floats has the name of its array
    // binder.
    EXPECT_EQ(gen.GetDictionaryBindTypeName(inner.members[7].type),
              "Dictionary_TMood_SystemSingleArrayBind_Bind");
}

TEST(Fast2BuildMethodTest, IgnoredAndNonSerializedMembersTakeNoBitAndPropertiesComeLast) {
    bindergen::Description d = ParseDescription(kNested);
    Fast2BuildMethod gen(d);
    std::vector<bindergen::TypeRef> dictionaries;
    std::string text = gen.BuildNew(d.types[1], &dictionaries);
    // a, b, c, d, e, then the property level: six members in one presence byte.
    EXPECT_NE(text.find("SetBit(bits[0], 2);\n        stream.Write(record.b);"), std::string::npos) << text;
    // The property stands before c in the text, yet it takes bit 6, after all the fields. It is
    // read through the getter here and set through the setter below.
    EXPECT_NE(text.find("SetBit(bits[0], 6);\n        stream.Write(record.Level());"), std::string::npos);
    EXPECT_NE(text.find("GetBit(bits[0], 6)) record.SetLevel(stream.ReadInt32());"), std::string::npos);
    // The names must not occur at all, so no code for reading or writing them is made.
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_EQ(text.find("skipped"), std::string::npos);
    // A List of the struct itself goes through the struct's own List binder.
    EXPECT_NE(text.find("TOuterInnerGenericBind().Write(record.c, stream)"), std::string::npos);
    EXPECT_NE(
        text.find("Binding::MyDictionaryBind<int32_t, ::T::Outer::Inner>().Write(record.d, stream, bind)"),
        std::string::npos);
    EXPECT_NE(
        text.find("Binding::DictionaryBind<::T::Mood, std::vector<float>>().Write(record.e, stream, bind)"),
        std::string::npos);
    // The dictionary template is handed a binder for its values, here one for an array of floats.
    EXPECT_NE(text.find("Binding::BaseArrayBind<float> bind;"), std::string::npos);
    // The dictionaries are collected in member order, d before e, so that the caller can make
    // binders for them.
    ASSERT_EQ(dictionaries.size(), 2u);
    EXPECT_EQ(dictionaries[0].kind, Kind::MyDictionary);
}

TEST(Fast2BuildMethodTest, NineMembersTakeTwoPresenceBytesTheNinthAtByteOneBitIndexOne) {
    std::string text = "module N\nstruct N.Nine\n";
    // Makes the members m1 to m9, just enough to pass one presence byte.
    for (int i = 1; i <= 9; ++i) text += " field m" + std::to_string(i) + " Int32\n";
    bindergen::Description d = ParseDescription(text + "end\nstruct N.Empty\nend\n");
    Fast2BuildMethod gen(d);
    std::string nine = gen.BuildNew(d.types[0], nullptr);
    EXPECT_NE(nine.find("uint8_t bits[2] = {};"), std::string::npos);
    // Counting from zero, m8 is number 7: byte 7 / 8 = 0 and bit 7 % 8 + 1 = 8. The next, m9, is
    // number 8 and gets byte 1, bit 1.
    EXPECT_NE(nine.find("SetBit(bits[0], 8);\n        stream.Write(record.m8);"), std::string::npos);
    EXPECT_NE(nine.find("SetBit(bits[1], 1);\n        stream.Write(record.m9);"), std::string::npos);
    // The reader takes both presence bytes in one call before any member.
    EXPECT_NE(nine.find("stream.Read(2);"), std::string::npos);
    // The count of presence bytes does not fall to zero for a type without members.
    EXPECT_NE(gen.BuildNew(d.types[1], nullptr).find("uint8_t bits[1] = {};"), std::string::npos);
}

TEST(Fast2BuildMethodTest, TableRowsFollowTheTableLineElseFileOrderThenDictionaries) {
    bindergen::Description plain = ParseDescription(kNested);
    std::vector<bindergen::TypeRef> rows = Fast2BuildMethod(plain).TableRows();
    // The struct comes first and its two dictionaries after it; the enum takes no row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "T.Outer+Inner");
    EXPECT_EQ(rows[1].kind, Kind::MyDictionary);
    EXPECT_EQ(rows[2].kind, Kind::Dictionary);
    std::string source = Fast2BuildMethod(plain).BuildBindingTypeSource(rows);
    EXPECT_NE(
        source.find(
            "AddRows<::T::Outer::Inner, TOuterInnerBind, TOuterInnerArrayBind, TOuterInnerGenericBind>"),
        std::string::npos);
    EXPECT_NE(
        Fast2BuildMethod(plain).BuildBindingTypeHeader().find("SortingOrder() const override { return 1; }"),
        std::string::npos);

    // A table line replaces the default rows and adds nothing to them. The result has just the two
    // listed types in the listed order, even though no member uses this dictionary, and the
    // dictionaries of the members get no rows.
    bindergen::Description listed =
        ParseDescription(std::string(kNested) + "table Dictionary<Int32,String> T.Outer+Inner\n");
    rows = Fast2BuildMethod(listed).TableRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, Kind::Dictionary);
    EXPECT_EQ(rows[1].name, "T.Outer+Inner");
}

}  // namespace
