/*
 * Checks the byte format of the generated binders by writing values into a segment and comparing
 * the hex text with fixed strings or with what the framework's binders write. A record starts with
 * its presence bytes, one bit for each serialized member, and the payloads of the members whose
 * bit is set follow in bit order. Several round trips are judged by writing the result again,
 * which needs no equality operator on the type. The plain tests call binders directly, while the
 * fixture at the end installs the generated table in the static state of NetConvertFast2 and takes
 * it out afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Binders.h"
#include "BindingType.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/binding/BindingType.h"
#include "framework/serialization/binding/NetShareOperationBind.h"
#include "tests/tools/SampleBinderSupport.h"

// The binders binder_gen wrote for tests/tools/sample.binders, compiled into this test: the same bytes
// as the framework's own binders for the same types, and the table's type indices.
namespace {

using Net::Serialize::NetConvertFast2;
using Net::Share::Operation;
using Net::Share::OperationList;
using SampleTest::RoundTrip;
using SampleTest::Written;

// Gives a default record, a sparse one and a dense one with a uid of -1, an index above 65535 and
// non-ASCII text. The tests pick the sparse record by its position, so the order matters.
std::vector<Operation> Operations() {
    Operation example(109);
    example.rotation = Net::Quaternion(0, 0, 0, 1);
    example.identity = 10001;
    example.index = 3;
    Operation full(1, std::vector<uint8_t>{});
    full.cmd1 = 2;
    full.cmd2 = 255;
    full.name = "move";
    full.position = Net::Vector3(0.2f, 0, 0);
    full.direction = Net::Vector3(0.1f, 0, 0);  // shorter than the tolerance: not carried
    full.uid = -1;
    full.index1 = 1;
    full.index2 = 2;
    full.index3 = 70000;
    full.buffer = {0, 1, 2};
    full.name1 = "一";
    full.name2 = "b";
    return {Operation(), example, full};
}

TEST(GeneratedBindersTest, OperationRecordsMatchTheFrameworkBindersByteForByte) {
    for (const Operation& op : Operations()) {
        std::string framework = Written<Binding::NetShareOperationBind>(op);
        EXPECT_EQ(Written<Binding::Sample::NetShareOperationBind>(op), framework);
        Operation back = RoundTrip<Binding::Sample::NetShareOperationBind>(op);
        // The result is compared as bytes and not as an operation, because a value dropped on
        // writing, such as the short direction, cannot come back.
        EXPECT_EQ(Written<Binding::NetShareOperationBind>(back), framework);
    }
    // A1 sets bits 1, 6 and 8 and 02 sets bit 2 of the second byte, so four members follow. 6D is
    // 109; 08 marks only the quaternion's fourth component, with 04 as the length of the float
    // 1.0; 02 11 27 is 10001 in two little-endian bytes; 01 03 is index 3.
    EXPECT_EQ(Written<Binding::Sample::NetShareOperationBind>(Operations()[1]),
              "A1 02 6D 08 04 00 00 80 3F 02 11 27 01 03");
    EXPECT_EQ(Written<Binding::Sample::NetShareOperationBind>(Operation()), "00 00");

    OperationList list;
    list.frame = 7;
    list.operations = {Operations()[1]};
    // 03 marks both members, 01 07 is frame 7 and 01 01 is a count of one. The record then has the
    // same bytes as when it is written alone.
    EXPECT_EQ(Written<Binding::Sample::NetShareOperationListBind>(list),
              "03 01 07 01 01 A1 02 6D 08 04 00 00 80 3F 02 11 27 01 03");
    EXPECT_EQ(Written<Binding::Sample::NetShareOperationListBind>(list),
              Written<Binding::NetShareOperationListBind>(list));
    EXPECT_EQ(Written<Binding::Sample::NetShareOperationListBind>(OperationList()), "00");

    // Negative zero compares equal to zero but has other bits, so both binders must agree on
    // whether it counts as present.
    std::vector<Net::Vector3> vectors = {{1, 0, -2}, {0, 0, 0}, {-0.0f, 2, 0}};
    // 05 is bits 1 and 3, for x and z; the zero y takes no bytes. Each float is a length of 4 and
    // its little-endian bytes.
    EXPECT_EQ(Written<Binding::Sample::NetVector3Bind>(vectors[0]), "05 04 00 00 80 3F 04 00 00 00 C0");
    EXPECT_EQ(Written<Binding::Sample::NetVector3ArrayBind>(vectors),
              Written<Binding::NetVector3ArrayBind>(vectors));
    // A List must give the same bytes as a vector of the same elements, so the array binder serves
    // as the reference here.
    platform::List<Net::Vector3> asList(vectors);
    EXPECT_EQ(Written<Binding::Sample::NetVector3GenericBind>(asList),
              Written<Binding::NetVector3ArrayBind>(vectors));
}

TEST(GeneratedBindersTest, NineMembersUseTwoPresenceBytesAndTheTemplateEncodings) {
    Sample::Nine nine;
    EXPECT_EQ(Written<Binding::Sample::SampleNineBind>(nine), "01 00 00");  // a bool is always written
    nine.flag = true;
    nine.ninth = 300;
    // byte 0: flag (bit index 1); byte 1: ninth (bit index 1); then true, then 300 as BaseBind writes it.
    EXPECT_EQ(
        Written<Binding::Sample::SampleNineBind>(nine),
        "01 01 " + Written<Binding::BaseBind<bool>>(true) + " " + Written<Binding::BaseBind<int32_t>>(300));
    // Every member but flag is nonzero, and flag is written even when false, so all nine bits are
    // set: eight in the first byte and one in the second.
    nine = {false, 200, -2, 1, 1LL << 40, 1.5f, -0.25, "txt", -1};
    EXPECT_EQ(RoundTrip<Binding::Sample::SampleNineBind>(nine), nine);
    EXPECT_EQ(Written<Binding::Sample::SampleNineBind>(nine).substr(0, 5), "FF 01");
    // A type without members still writes one presence byte.
    EXPECT_EQ(Written<Binding::Sample::SampleOuterBind>(Sample::Outer()), "00");
}

TEST(GeneratedBindersTest, HolderRoundTripsEveryMemberKindInTemplateBytes) {
    auto holder = SampleTest::FullHolder();
    std::string bytes = Written<Binding::Sample::SampleHolderBind>(holder);
    // 15 serialized members (hidden and skipped take no bit): all present.
    EXPECT_EQ(bytes.substr(0, 5), "FF 7F");
    auto back = RoundTrip<Binding::Sample::SampleHolderBind>(holder);
    EXPECT_EQ(Written<Binding::Sample::SampleHolderBind>(back), bytes);
    EXPECT_EQ(back->Level(), 12);
    // The source holder has 99 and 98 here, so zeros show that neither value travelled.
    EXPECT_EQ(back->hidden, 0);
    EXPECT_EQ(back->skipped, 0);
    EXPECT_EQ(back->leaf->id, 42);
    EXPECT_EQ(back->myDict.Count(), 2);
    EXPECT_EQ(back->moods, holder->moods);
    EXPECT_EQ(back->money, holder->money);
    EXPECT_EQ(back->when, holder->when);

    // The dictionary members are exactly what the template dictionary binders write.
    Binding::BaseBind<std::string> text;
    // The template's Write also takes the binder for the dictionary's values, which Written does
    // not pass, so the segment is set up by hand.
    Net::System::Segment stream(Net::System::NewByteArray(std::vector<uint8_t>(256)), 0, 256, false);
    Binding::DictionaryBind<int32_t, std::string>().Write(holder->dict, stream, text);
    std::string dict = SampleTest::Hex(
        std::vector<uint8_t>(stream.Buffer()->begin(), stream.Buffer()->begin() + stream.Position()));
    // Finding the text inside the holder's bytes is enough, as the offset of the member depends on
    // the members before it.
    EXPECT_NE(bytes.find(dict), std::string::npos);
    EXPECT_EQ(Written<Binding::Sample::Dictionary_SystemInt32_SystemString_Bind>(holder->dict), dict);
    // An empty holder is two clear presence bytes, but a null holder has no encoding at the top
    // level and throws.
    EXPECT_EQ(Written<Binding::Sample::SampleHolderBind>(std::make_shared<Sample::Holder>()), "00 00");
    EXPECT_THROW(Written<Binding::Sample::SampleHolderBind>(std::shared_ptr<Sample::Holder>()),
                 platform::NullReferenceException);
}

TEST(GeneratedBindersTest, ATypeMayNestItself) {
    auto root = std::make_shared<Sample::Node>();
    root->value = 1;
    root->next = std::make_shared<Sample::Node>();
    root->next->value = 2;
    // The node in next is also a child. It is written in full at both places, as the bytes hold
    // values and no references.
    root->children = {std::make_shared<Sample::Node>(), root->next};
    // root: bits value|next|children; next: value only; children: count 2, an empty node, next again.
    EXPECT_EQ(Written<Binding::Sample::SampleNodeBind>(root), "07 01 01 01 01 02 01 02 00 01 01 02");
    auto back = RoundTrip<Binding::Sample::SampleNodeBind>(root);
    EXPECT_EQ(back->next->value, 2);
    ASSERT_EQ(back->children.size(), 2u);
    EXPECT_EQ(back->children[1]->value, 2);
    // A clear bit leaves the pointer null on reading; no empty node is made for it.
    EXPECT_EQ(back->children[0]->next, nullptr);
}

TEST(GeneratedBindersTest, ReadsRefuseCountsTheBytesCannotHold) {
    // An array count of 1000 records of 2 presence bytes each with 3 bytes left.
    Net::System::Segment stream(Net::System::NewByteArray({0x02, 0xE8, 0x03, 0, 0, 0}), 0, 6, false);
    EXPECT_THROW(Binding::Sample::SampleHolderArrayBind().Read(stream), platform::IndexOutOfRangeException);
    // A four-byte count of FF FF FF FF is -1, which is refused as an overflow and not as a lack of
    // bytes.
    Net::System::Segment negative(Net::System::NewByteArray({0x04, 0xFF, 0xFF, 0xFF, 0xFF}), 0, 5, false);
    EXPECT_THROW(Binding::Sample::SampleLeafGenericBind().Read(negative), platform::OverflowException);
    // 01 40 is a count of 64 entries, with a single byte left to hold them.
    Net::System::Segment entries(Net::System::NewByteArray({0x01, 0x40, 0x01}), 0, 3, false);
    EXPECT_THROW(Binding::Sample::Dictionary_SystemInt32_SystemString_Bind().Read(entries),
                 platform::IndexOutOfRangeException);
}

// Puts the generated table into the converter for one test. The tables are static state shared by
// the whole process, so TearDown must undo what SetUp did.
class GeneratedTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types are registered first, since the table's rows are looked up by their TypeInfo.
        // Init comes last, after the table has been added.
        Sample::RegisterTypes();
        NetConvertFast2::ClearBindingTables();
        NetConvertFast2::AddBindingTable([] { return std::make_unique<Binding::Sample::BindingType>(); });
        NetConvertFast2::Init();
    }
    void TearDown() override {
        // Clearing alone is not the end of it: Init runs again so that later tests find the
        // converter set up without the sample table.
        NetConvertFast2::ClearBindingTables();
        NetConvertFast2::Init();
    }
};

TEST_F(GeneratedTableTest, RowsTakeTheIndicesFrom96InTheGivenOrder) {
    EXPECT_EQ(Binding::Sample::BindingType().SortingOrder(), 1);
    // Each described type gives three rows, for the value, its array and its List, while the
    // dictionary gives one. That makes 6 * 3 + 1 = 19 rows, at indices 96 to 114, with the
    // dictionary at 111.
    const std::vector<const platform::TypeInfo*> expected = {
        platform::TypeOf<Sample::Nine>(),
        platform::TypeOf<std::vector<Sample::Nine>>(),
        platform::TypeOf<platform::List<Sample::Nine>>(),
        platform::TypeOf<Sample::Outer>(),
        platform::TypeOf<std::vector<Sample::Outer>>(),
        platform::TypeOf<platform::List<Sample::Outer>>(),
        platform::TypeOf<Sample::Outer::Inner>(),
        platform::TypeOf<std::vector<Sample::Outer::Inner>>(),
        platform::TypeOf<platform::List<Sample::Outer::Inner>>(),
        platform::TypeOf<std::shared_ptr<Sample::Leaf>>(),
        platform::TypeOf<std::vector<std::shared_ptr<Sample::Leaf>>>(),
        platform::TypeOf<platform::List<std::shared_ptr<Sample::Leaf>>>(),
        platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
        platform::TypeOf<std::vector<std::shared_ptr<Sample::Holder>>>(),
        platform::TypeOf<platform::List<std::shared_ptr<Sample::Holder>>>(),
        platform::TypeOf<std::unordered_map<int32_t, std::string>>(),
        platform::TypeOf<std::shared_ptr<Sample::Node>>(),
        platform::TypeOf<std::vector<std::shared_ptr<Sample::Node>>>(),
        platform::TypeOf<platform::List<std::shared_ptr<Sample::Node>>>(),
    };
    // This is an assertion so that the loop below does not ask for indices past the end of the
    // table.
    ASSERT_EQ(NetConvertFast2::Count(), 96 + static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(NetConvertFast2::IndexToType(static_cast<uint16_t>(96 + i)), expected[i]) << i;
    }
    // A framework type keeps its own index when the sample rows are added after it.
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Net::Share::OperationList>()), 93);

    auto holder = SampleTest::FullHolder();
    Net::System::SegmentPtr segment = NetConvertFast2::SerializeObject(holder);
    EXPECT_EQ(SampleTest::SegmentHex(segment), Written<Binding::Sample::SampleHolderBind>(holder));
    // The buffer goes back to the pool only after its bytes were copied into the hex text.
    Net::System::BufferPool::Push(*segment);
}

}  // namespace
