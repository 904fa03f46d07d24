/*
 * Exercises DynamicBuild on a set of sample types and compares the outcome with the binding table,
 * the captured log lines and the bytes of the generated binders. It also covers the refusals:
 * members without a binder, types that get none, and records nested too deeply or in a cycle. The
 * binding tables, the log hooks and the captured lines are static state shared by the whole
 * process, so the fixture resets them around each test, and two of these tests must not run at
 * once in one process.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Binders.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/DynamicBinders.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "tests/tools/SampleBinderSupport.h"

// The registration step that needs no compiler: binders built from the registered members write what
// the generated binders write, and the types take the next indices in order.
namespace {

using Net::Serialize::DynamicBinders;
using Net::Serialize::NetConvertFast2;
using platform::Boxed;
using platform::TypeInfo;
using SampleTest::Written;

// Keep is a free function with no object to write to, so the lines it records live in a static
// that SetUp empties.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void Keep(const std::string& line) {
    Lines().push_back(line);
}

class DynamicBindersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sample::RegisterTypes();
        // Clearing and then initialising gives every test the same start of 96 entries, which the
        // index and count checks below depend on.
        NetConvertFast2::ClearBindingTables();
        NetConvertFast2::Init();
        Lines().clear();
        Net::Event::NDebug::BindLogAll(&Keep, nullptr, &Keep);
    }
    void TearDown() override {
        Net::Event::NDebug::RemoveLogAll(&Keep, nullptr, &Keep);
        // Init drops the binders the test added, so they do not leak into whatever runs next in
        // this process.
        NetConvertFast2::Init();
    }

    // The order is part of the expectations, since indices are handed out along this list. Inner
    // and Leaf have to be in it because Holder has members of those types, and a build without
    // them fails.
    static std::vector<const TypeInfo*> SampleTypes() {
        return {platform::TypeOf<Sample::Nine>(),
                platform::TypeOf<Sample::Outer>(),
                platform::TypeOf<Sample::Outer::Inner>(),
                platform::TypeOf<std::shared_ptr<Sample::Leaf>>(),
                platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
                platform::TypeOf<std::shared_ptr<Sample::Node>>()};
    }

    // What NetConvertFast2 writes for a value through its registered binder.
    template <class T>
    static std::string Serialized(const T& value) {
        Net::System::SegmentPtr segment = NetConvertFast2::SerializeObject(Boxed::From(value));
        // The bytes are copied out as text before the segment is given to the pool, after which it
        // must not be read.
        std::string hex = SampleTest::SegmentHex(segment);
        Net::System::BufferPool::Push(*segment);
        return hex;
    }
};

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(DynamicBindersTest, RegistersEachTypeArrayAndListAtTheNextIndicesInOrder) {
    ASSERT_TRUE(DynamicBinders::DynamicBuild(SampleTypes()));
    EXPECT_TRUE(Contains(Lines(), "编译成功"));
    // Six types take three indices each, for the type, its array and its list: 6 * 3 = 18, so the
    // new ones run from 96 to 113.
    ASSERT_EQ(NetConvertFast2::Count(), 96 + 18);
    uint16_t index = 96;
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    for (const TypeInfo* type : SampleTypes()) {
        // Nine comes first, so 96 is Nine, 97 its array and 98 its list, and Outer starts at 99.
        // The list is recognised only by its element type.
        EXPECT_EQ(NetConvertFast2::IndexToType(index++), type);
        EXPECT_EQ(NetConvertFast2::IndexToType(index++), registry.FindArray(type));
        EXPECT_EQ(NetConvertFast2::IndexToType(index++)->ElementType(), type);
    }
    // A plain Init drops them again; they come back only when asked for.
    NetConvertFast2::Init();
    EXPECT_EQ(NetConvertFast2::Count(), 96);
    NetConvertFast2::AddSerializeType3(platform::TypeOf<Sample::Outer::Inner>());
    // With the table back at 96 entries, Inner takes the first free index, which was Nine's after
    // the build above.
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Sample::Outer::Inner>()), 96);
}

TEST_F(DynamicBindersTest, WritesTheGeneratedBindersBytesAndReadsThemBack) {
    ASSERT_TRUE(DynamicBinders::DynamicBuild(SampleTypes()));
    auto holder = SampleTest::FullHolder();
    std::vector<std::shared_ptr<Sample::Holder>> holders = {holder, std::make_shared<Sample::Holder>()};
    Sample::Nine nine{true, 200, -2, 1, 1LL << 40, 1.5f, -0.25, "txt", 300};

    EXPECT_EQ(Serialized(holder), Written<Binding::Sample::SampleHolderBind>(holder));
    EXPECT_EQ(Serialized(holders), Written<Binding::Sample::SampleHolderArrayBind>(holders));
    EXPECT_EQ(Serialized(nine), Written<Binding::Sample::SampleNineBind>(nine));
    // Default values are compared with literal bytes, so an error common to both kinds of binder
    // would still show.
    EXPECT_EQ(Serialized(Sample::Nine{}), "01 00 00");
    EXPECT_EQ(Serialized(Sample::Outer{}), "00");
    auto node = std::make_shared<Sample::Node>();
    node->next = std::make_shared<Sample::Node>();
    // The same node is reached through next and through children, so the value set on the
    // following line appears in both places.
    node->children = {node->next};
    node->next->value = -5;
    EXPECT_EQ(Serialized(node), Written<Binding::Sample::SampleNodeBind>(node));

    Net::System::SegmentPtr segment = NetConvertFast2::SerializeObject(Boxed::From(holder));
    Boxed back = NetConvertFast2::DeserializeObject(platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
                                                    *segment, true);
    auto read = back.Get<std::shared_ptr<Sample::Holder>>();
    // The copy is compared by writing it again with the generated binder, which covers the
    // serialized members without needing an equality operator. The field hidden is not one of
    // them, so it is checked by itself below.
    EXPECT_EQ(Written<Binding::Sample::SampleHolderBind>(read),
              Written<Binding::Sample::SampleHolderBind>(holder));
    EXPECT_EQ(read->Level(), 12);
    EXPECT_EQ(read->hidden, 0);
}

TEST_F(DynamicBindersTest, AMemberNoBinderServesIsABuildErrorAndChangesNothing) {
    // Without the nested Inner and Leaf, Holder's members have no binder.
    std::vector<const TypeInfo*> types = {platform::TypeOf<std::shared_ptr<Sample::Holder>>(),
                                          platform::TypeOf<Sample::Mood>()};
    EXPECT_FALSE(DynamicBinders::DynamicBuild(types));
    // Holder stands before Mood in the list, yet the count stays at 96: a failed build registers
    // none of its types.
    EXPECT_EQ(NetConvertFast2::Count(), 96);
    ASSERT_FALSE(Lines().empty());
    EXPECT_TRUE(Contains(Lines(), "编译错误："));
    EXPECT_TRUE(Contains(Lines(), "Sample.Mood: only structs and classes get binders."));
    EXPECT_FALSE(Contains(Lines(), "编译成功"));
    // Without Mood, Holder alone still fails the build. The captured lines are not cleared in
    // between, so the checks that follow search the output of both builds.
    types.pop_back();
    EXPECT_FALSE(DynamicBinders::DynamicBuild(types));
    EXPECT_TRUE(Contains(Lines(), "Sample.Holder.inner: no binder serves Sample.Outer+Inner."));
    EXPECT_TRUE(Contains(Lines(), "Sample.Holder.leaf: no binder serves Sample.Leaf."));
}

TEST_F(DynamicBindersTest, SerializedMembersAreFieldsThenPropertiesWithoutExcludedOnes) {
    const TypeInfo* holder = platform::TypeOf<std::shared_ptr<Sample::Holder>>();
    std::vector<std::string> names;
    for (const platform::MemberInfo* member :
         DynamicBinders::SerializedMembers(holder, true, true, {"leaf"})) {
        names.push_back(member->Name());
    }
    std::vector<std::string> expected = {"mood",   "ints",      "names", "position", "inner",
                                         "inners", "innerList", "dict",  "myDict",   "when",
                                         "money",  "letter",    "moods", "level"};
    EXPECT_EQ(names, expected);
    // With the first flag off, the fields drop out and a single property is left, the one that
    // closes the list above.
    EXPECT_EQ(DynamicBinders::SerializedMembers(holder, false, true, {}).size(), 1u);
}

// A chain of Sample.Node records linked by "next" (presence byte 02), the last one empty (00): the
// generated and the run-time binders stop at the object encoding's depth with its error, on reading
// bytes and on writing a cycle, instead of recursing as deep as the bytes go.
TEST_F(DynamicBindersTest, NestedRecordsStopAtTheObjectEncodingDepth) {
    ASSERT_TRUE(DynamicBinders::DynamicBuild(SampleTypes()));
    const TypeInfo* node = platform::TypeOf<std::shared_ptr<Sample::Node>>();
    const int32_t max = Net::Serialize::NetConvertBinary::MaxDepth;
    struct Case {
        int32_t records;
        bool refused;
    };
    // A chain of n records has n - 1 links. With a maximum of 64, 65 records nest 64 deep and are
    // read, while 66 are refused; 60000 checks that a very long chain ends in the same exception.
    for (const Case& c : {Case{1, false}, Case{max + 1, false}, Case{max + 2, true}, Case{60000, true}}) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.records - 1), 0x02);
        bytes.push_back(0x00);
        auto size = static_cast<int32_t>(bytes.size());
        // Reading advances a segment's position, so each reader gets a segment of its own over the
        // same bytes.
        Net::System::Segment generated(Net::System::NewByteArray(bytes), 0, size, false);
        Net::System::Segment dynamic(Net::System::NewByteArray(bytes), 0, size, false);
        if (c.refused) {
            EXPECT_THROW(Binding::Sample::SampleNodeBind().Read(generated), platform::InvalidDataException)
                << c.records;
            EXPECT_THROW(NetConvertFast2::DeserializeObject(node, dynamic, false),
                         platform::InvalidDataException)
                << c.records;
        } else {
            EXPECT_NE(Binding::Sample::SampleNodeBind().Read(generated), nullptr) << c.records;
            // Ending at the full size shows that the whole chain was consumed, including the
            // closing 00.
            EXPECT_EQ(generated.Position(), size);
            EXPECT_FALSE(NetConvertFast2::DeserializeObject(node, dynamic, false).IsNull()) << c.records;
        }
    }
    // A try block is used because the message is compared too. The max + 1 links and the closing
    // 00 make max + 2 records, the shortest chain that is refused.
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(max + 1), 0x02);
        bytes.push_back(0x00);
        Net::System::Segment stream(Net::System::NewByteArray(bytes), 0, max + 2, false);
        Binding::Sample::SampleNodeBind().Read(stream);
        ADD_FAILURE() << "not refused";
    } catch (const platform::InvalidDataException& e) {
        EXPECT_EQ(std::string(e.what()), "Nested values deeper than 64 levels are not serialized.");
    }
    // A cycle is refused on writing by both, and the next value on the same thread is written in full.
    auto loop = std::make_shared<Sample::Node>();
    loop->next = loop;
    EXPECT_THROW(Written<Binding::Sample::SampleNodeBind>(loop), platform::InvalidDataException);
    Net::System::SegmentPtr failed = NetConvertFast2::SerializeObject(Boxed::From(loop));  // logged
    // SerializeObject does not pass the exception on as the generated binder does; the caller gets
    // a segment with no bytes.
    EXPECT_EQ(failed->Count(), 0);
    Net::System::BufferPool::Push(*failed);
    // Resetting next breaks the cycle, which would otherwise keep the node alive for good. The
    // node is then empty and must be written as a lone 00, which shows that the depth reached by
    // the refused write does not carry over.
    loop->next.reset();
    EXPECT_EQ(Written<Binding::Sample::SampleNodeBind>(loop), "00");
}

}  // namespace
