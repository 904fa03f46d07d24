/*
 * Exercises a binary serializer that maps types to 16-bit indices and binders, in two forms: call
 * frames, built from an RPCModel and read back as FuncData, and single objects, whose bytes carry
 * no type index. Runtime types are registered once for the suite; Init then rebuilds the
 * serializer's static table around each test. Many failures are logged and answered with an empty
 * or rewound result instead of an exception, so a callback gathers error lines in a mutex-guarded
 * global for the tests to search. Expected output is often spelled out in hex, which pins the wire
 * format and not just the round trip.
 */
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/math/Vector3.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/share/Operation.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace {

using Net::Serialize::NetConvertFast2;
using Net::System::NewByteArray;
using Net::System::Segment;
using Net::System::testing::Hex;
using Net::System::testing::ToHex;
using platform::Boxed;
using platform::TypeInfo;

// Has one zero and one nonzero value because the two are encoded differently: Calm becomes the
// single byte 00, Angry becomes 01 07.
enum class Mood : int32_t { Calm = 0, Angry = 7 };
// Registered by no binder table.
struct Unbound {
    int32_t value = 0;
};

// Guards g_errorLines, since a line may be logged from a worker thread while the test thread
// reads.
std::mutex g_linesMutex;
std::vector<std::string> g_errorLines;
void KeepError(const std::string& line) {
    std::lock_guard lock(g_linesMutex);
    g_errorLines.push_back(line);
}

// Takes just the part of the buffer the segment covers, as the array behind it may be larger. The
// result is a copy and stays valid after the segment goes back to the pool.
std::vector<uint8_t> Bytes(const Net::System::SegmentPtr& segment) {
    const auto& buffer = *segment->Buffer();
    return std::vector<uint8_t>(buffer.begin() + segment->Offset(),
                                buffer.begin() + segment->Offset() + segment->Count());
}

std::unique_ptr<Segment> Over(std::string_view hex) {
    auto bytes = Hex(hex);
    // The size has to be read before the vector is moved into the byte array on the next line.
    auto count = static_cast<int32_t>(bytes.size());
    return std::make_unique<Segment>(NewByteArray(std::move(bytes)), 0, count, false);
}

class NetConvertFast2Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Net::Share::RegisterShareTypes();
        platform::ModuleInfo& module =
            platform::TypeRegistry::Instance().GetOrAddModule("Tessera.Tests.Fast2");
        // Type registration lasts for the whole process, so a repeated run of the suite must not
        // register again. TypeOf gives null until a type is registered, and Mood stands for both
        // types here because they are registered together.
        if (platform::TypeOf<Mood>() == nullptr) {
            platform::RegisterEnum<Mood>(module, "Tests.Fast2.Mood", {{"Calm", 0}, {"Angry", 7}});
            platform::TypeBuilder<Unbound>::Struct(module, "Tests.Fast2.Unbound")
                .Field(PLATFORM_MEMBER(Unbound, value))
                .Done();
        }
    }
    void SetUp() override {
        NetConvertFast2::Init();
        {
            // The inner block releases the mutex before the callback is bound. KeepError locks the
            // same non-recursive mutex, so a line logged on this thread while it was held would
            // deadlock.
            std::lock_guard lock(g_linesMutex);
            g_errorLines.clear();
        }
        Net::Event::NDebug::BindLogAll(nullptr, nullptr, &KeepError);
    }
    void TearDown() override {
        // Takes out the callback that SetUp bound, so bindings do not pile up from test to test.
        Net::Event::NDebug::RemoveLogAll(nullptr, nullptr, &KeepError);
        NetConvertFast2::Init();  // drops what a test added
    }
    // Returns a copy made under the lock, so callers can walk the lines without holding it.
    static std::vector<std::string> Lines() {
        std::lock_guard lock(g_linesMutex);
        return g_errorLines;
    }
    // Looks for a substring because the logged lines carry further detail after the fixed wording.
    static bool Logged(std::string_view part) {
        for (const std::string& line : Lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(NetConvertFast2Test, RegistryHoldsNinetySixEntriesAtFixedIndices) {
    EXPECT_EQ(NetConvertFast2::Count(), 96);
    struct Case {
        uint16_t index;
        const char* name;
    };
    // The sampled rows fit groups of three: a type at a multiple of 3, its array one higher and
    // its List two higher. System.Byte has 0, 1 and 2, and Net.Share.OperationList starts at 93
    // with its List at 95, the last of the 96 entries.
    const Case cases[] = {
        {0, "System.Byte"},
        {1, "System.Byte[]"},
        {2, "System.Collections.Generic.List`1[System.Byte]"},
        {18, "System.Int32"},
        {36, "System.String"},
        {42, "System.Decimal"},
        {45, "System.DBNull"},
        {47, "System.Collections.Generic.List`1[System.DBNull]"},
        {48, "Net.Vector2"},
        {51, "Net.Vector3"},
        {69, "Engine.Vector2"},
        {84, "Engine.Color"},
        {90, "Net.Share.Operation"},
        {91, "Net.Share.Operation[]"},
        {93, "Net.Share.OperationList"},
        {95, "System.Collections.Generic.List`1[Net.Share.OperationList]"},
    };
    for (const Case& c : cases) {
        const TypeInfo* type = NetConvertFast2::IndexToType(c.index);
        // Must be an ASSERT, since the next check dereferences the descriptor.
        ASSERT_NE(type, nullptr) << c.index;
        EXPECT_EQ(type->FullName(), c.name) << c.index;
        EXPECT_EQ(NetConvertFast2::TypeToIndex(type), c.index);
    }
    EXPECT_EQ(NetConvertFast2::IndexToType(96), nullptr);
}

// Frames carry these indices on the wire, so a second Init must rebuild the table in the same
// order and neither append to it nor reorder it.
TEST_F(NetConvertFast2Test, InitTwiceGivesTheSameIndices) {
    std::vector<const TypeInfo*> first;
    for (uint16_t i = 0; i < 96; ++i) first.push_back(NetConvertFast2::IndexToType(i));
    NetConvertFast2::Init();
    for (uint16_t i = 0; i < 96; ++i) EXPECT_EQ(NetConvertFast2::IndexToType(i), first[i]) << i;
    EXPECT_EQ(NetConvertFast2::Count(), 96);
}

TEST_F(NetConvertFast2Test, EnumerationAddedByAddSerializeType3LandsAt96To98) {
    // Adds the type, its array and its List in one call, taking the three indices after the
    // default table.
    NetConvertFast2::AddSerializeType3<Mood>();
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Mood>()), 96);
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<std::vector<Mood>>()), 97);
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<platform::List<Mood>>()), 98);

    auto segment = NetConvertFast2::SerializeObject(Mood::Angry);
    // A nonzero integer is a byte count followed by that many bytes, low byte first: 01 07 is 7,
    // and 02 2C 01 would be 300.
    EXPECT_EQ(ToHex(Bytes(segment)), "01 07");
    // Passing true gives the segment up to the pool, so it must not be used after this call.
    EXPECT_EQ(NetConvertFast2::DeserializeObject<Mood>(*segment, true), Mood::Angry);

    std::vector<uint8_t> frame = NetConvertFast2::SerializeModel(
        Net::Share::RPCModel(0, 3, {Boxed(std::vector<Mood>{Mood::Angry, Mood::Calm})}));
    // 02 says that a number but no name follows, 01 03 is the number 3, and 01 61 is type index
    // 97, the Mood array. Then 01 02 is the element count 2, 01 07 is Angry and 00 is Calm.
    EXPECT_EQ(ToHex(frame), "02 01 03 01 61 01 02 01 07 00");
    auto in = Over(ToHex(frame));
    Net::Share::FuncData data = NetConvertFast2::DeserializeModel(*in, false);
    ASSERT_FALSE(data.error);
    ASSERT_EQ(data.pars.size(), 1u);
    EXPECT_EQ(data.pars[0].Get<std::vector<Mood>>(), (std::vector<Mood>{Mood::Angry, Mood::Calm}));

    // The same enumeration by its run-time type only, after a fresh Init.
    NetConvertFast2::Init();
    // Init freed 96 to 98, so this overload must land on the same indices. The checks below also
    // want the same bytes as the template form, so that either side may register in either way.
    NetConvertFast2::AddSerializeType3(platform::TypeOf<Mood>());
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Mood>()), 96);
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<platform::List<Mood>>()), 98);
    auto again = NetConvertFast2::SerializeObject(Boxed(Mood::Angry));
    EXPECT_EQ(ToHex(Bytes(again)), "01 07");
    EXPECT_EQ(NetConvertFast2::DeserializeObject<Mood>(*again, true), Mood::Angry);
    EXPECT_EQ(ToHex(NetConvertFast2::SerializeModel(
                  Net::Share::RPCModel(0, 3, {Boxed(std::vector<Mood>{Mood::Angry, Mood::Calm})}))),
              "02 01 03 01 61 01 02 01 07 00");
    auto runtime = Over("02 01 03 01 61 01 02 01 07 00");
    Net::Share::FuncData read = NetConvertFast2::DeserializeModel(*runtime, false);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.pars[0].Get<std::vector<Mood>>(), (std::vector<Mood>{Mood::Angry, Mood::Calm}));
}

TEST_F(NetConvertFast2Test, RegistrationErrors) {
    try {
        NetConvertFast2::AddSerializeType<std::string>();
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), "已经添加System.String键，不需要添加了!");
    }
    // The count of 96 checked further down confirms that this call added nothing.
    NetConvertFast2::AddBaseType<std::string>();  // a duplicate is ignored here
    try {
        // Unbound has a runtime descriptor but no binder. The error comes before an index is
        // taken, so the count stays at 96.
        NetConvertFast2::AddSerializeType<Unbound>();
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), "类型Tests.Fast2.Unbound尚未实现绑定类型,请使用工具生成绑定类型!");
    }
    EXPECT_EQ(NetConvertFast2::Count(), 96);
    try {
        NetConvertFast2::TypeToIndex(platform::TypeOf<Unbound>());
        FAIL();
    } catch (const platform::KeyNotFoundException& error) {
        EXPECT_EQ(
            error.Message(),
            "没有注册[Tests.Fast2.Unbound]类为序列化对象, 请使用序列化生成工具生成Tests.Fast2.Unbound绑定类! "
            "(如果是基类,请联系作者修复!谢谢)");
    }
}

TEST_F(NetConvertFast2Test, SerializeModelWorkedExamples) {
    Net::Share::RPCModel named(0, std::string("a"), std::vector<Boxed>{Boxed()});
    // 01 says that a name follows. The name is 02 01 00 61: two length bytes holding 1, then the
    // letter. 01 2D is index 45, DBNull, which stands for the null parameter and has no value
    // bytes.
    EXPECT_EQ(ToHex(NetConvertFast2::SerializeModel(named)), "01 02 01 00 61 01 2D");
    Net::Share::RPCModel numbered(0, uint16_t{5}, std::vector<Boxed>{Boxed(int32_t{300})});
    // 01 05 is the number 5, 01 12 is index 18, System.Int32, and 02 2C 01 is 300.
    EXPECT_EQ(ToHex(NetConvertFast2::SerializeModel(numbered)), "02 01 05 01 12 02 2C 01");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(NetConvertFast2Test, SerializeModelWithAnUnregisteredParameterIsEmpty) {
    // The first parameter is fine; the frame must still not go out half written.
    Net::Share::RPCModel model(0, std::string("f"), std::vector<Boxed>{Boxed(int32_t{1}), Boxed(Unbound{})});
    EXPECT_TRUE(NetConvertFast2::SerializeModel(model).empty());
    // The model has a name but no number, so the number is logged as 0.
    EXPECT_TRUE(Logged("序列化func:[f]hash:[0]出错 详细信息:"));
    EXPECT_TRUE(Logged("没有注册[Tests.Fast2.Unbound]类为序列化对象"));
}

TEST_F(NetConvertFast2Test, DeserializeModelCases) {
    // The first byte 00 means neither name nor number, and C8 is index 200, past the end of the
    // table. The unknown type sets the error flag instead of throwing.
    auto unknown = Over("00 01 C8");
    Net::Share::FuncData a = NetConvertFast2::DeserializeModel(*unknown, false);
    EXPECT_TRUE(a.error);
    EXPECT_TRUE(a.pars.empty());

    // No parameter count is stored in a frame; parameters are read until the data ends.
    auto one = Over("00 01 12 02 2C 01");
    Net::Share::FuncData b = NetConvertFast2::DeserializeModel(*one, false);
    EXPECT_FALSE(b.error);
    ASSERT_EQ(b.pars.size(), 1u);
    EXPECT_EQ(b.pars[0].Get<int32_t>(), 300);

    // Kept parameters before an unknown index; a null parameter reads nothing.
    auto kept = Over("03 02 01 00 61 01 05 01 2D 01 12 01 09 02 F4 01");
    Net::Share::FuncData c = NetConvertFast2::DeserializeModel(*kept, false);
    EXPECT_TRUE(c.error);
    EXPECT_EQ(c.name, "a");
    EXPECT_EQ(c.hash, 5);
    ASSERT_EQ(c.pars.size(), 2u);
    EXPECT_TRUE(c.pars[0].IsNull());
    EXPECT_EQ(c.pars[1].Get<int32_t>(), 9);

    // A parameter cut short: logged, the name and number kept, no parameters.
    auto cut = Over("03 02 01 00 61 01 05 01 12 04 01");
    Net::Share::FuncData d = NetConvertFast2::DeserializeModel(*cut, false);
    EXPECT_TRUE(d.error);
    EXPECT_EQ(d.name, "a");
    EXPECT_TRUE(d.pars.empty());
    EXPECT_TRUE(Logged("解析func:[a]hash:[5]出错 详细信息:"));

    // Round trip through a pool segment handed over with isPush.
    Net::Share::RPCModel model(0, std::string("go"),
                               std::vector<Boxed>{Boxed(std::string("x")), Boxed(Net::Vector3(1, 2, 3))});
    std::vector<uint8_t> frame = NetConvertFast2::SerializeModel(model);
    auto segment = Net::System::BufferPool::Take();
    segment->Write(frame.data(), static_cast<int32_t>(frame.size()));
    segment->Flush();
    Net::Share::FuncData e = NetConvertFast2::DeserializeModel(*segment, true);
    // The test still holds its own handle, so it can ask whether the call disposed of the segment.
    EXPECT_TRUE(segment->IsDespose());
    ASSERT_FALSE(e.error);
    EXPECT_EQ(e.name, "go");
    EXPECT_EQ(e.pars[0].Get<std::string>(), "x");
    EXPECT_EQ(e.pars[1].Get<Net::Vector3>().z, 3.0f);
}

TEST_F(NetConvertFast2Test, SerializeObjectForms) {
    auto array = NetConvertFast2::SerializeObject(std::vector<int32_t>{1, 300});
    // 01 02 is the element count, 01 01 the value 1 and 02 2C 01 the value 300. The List below
    // yields the same bytes, so the data does not tell an array from a List and the reader has to
    // name the type.
    EXPECT_EQ(ToHex(Bytes(array)), "01 02 01 01 02 2C 01");
    EXPECT_EQ(NetConvertFast2::DeserializeObject<std::vector<int32_t>>(*array, true),
              (std::vector<int32_t>{1, 300}));
    auto list = NetConvertFast2::SerializeObject(Boxed(platform::List<int32_t>{1, 300}));
    EXPECT_EQ(ToHex(Bytes(list)), "01 02 01 01 02 2C 01");
    Boxed back = NetConvertFast2::DeserializeObject(platform::TypeOf<platform::List<int32_t>>(), *list, true);
    EXPECT_EQ(back.Get<platform::List<int32_t>>().size(), 2u);

    auto ops = NetConvertFast2::SerializeObject(Net::Share::OperationList());
    // A default-constructed list has nothing to send and shrinks to one zero byte.
    EXPECT_EQ(ToHex(Bytes(ops)), "00");
    // Nothing deserializes this segment with the true flag, so the test returns it to the pool by
    // hand.
    Net::System::BufferPool::Push(ops);

    auto text = NetConvertFast2::SerializeObject(std::string("a"));
    EXPECT_EQ(ToHex(Bytes(text)), "02 01 00 61");
    Net::System::BufferPool::Push(text);

    // Serializing an unbound type logs and returns an empty segment, which still has to go back to
    // the pool. Deserializing one, as below, throws.
    auto bad = NetConvertFast2::SerializeObject(Unbound{});
    EXPECT_EQ(bad->Count(), 0);
    EXPECT_TRUE(Logged("请注册或绑定:Tests.Fast2.Unbound类型后才能序列化!"));
    Net::System::BufferPool::Push(bad);

    auto none = Over("00");
    try {
        NetConvertFast2::DeserializeObject<Unbound>(*none, false);
        FAIL();
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), "请注册或绑定:Tests.Fast2.Unbound类型后才能反序列化!");
    }
}

TEST_F(NetConvertFast2Test, SerializeIntoCallersSegmentKeepsWhatWasThereOnError) {
    Segment stream(NewByteArray(64), 0, 0, false);
    stream.Write(int32_t{300});
    NetConvertFast2::SerializeObject(Net::Vector3(1, 0, 0), stream);
    EXPECT_EQ(stream.Position(), 9);
    NetConvertFast2::SerializeObject(Unbound{}, stream);
    EXPECT_EQ(stream.Position(), 9);  // not 0: the caller's bytes stay
    // A failure in the middle of a binder's output rewinds to the entry position too.
    Segment tight(NewByteArray(4), 0, 0, false);
    tight.WriteByte(0xAA);
    NetConvertFast2::SerializeObject(Net::Vector3(1, 2, 3), tight);
    EXPECT_EQ(tight.Position(), 1);
    EXPECT_TRUE(Logged("出错 详细信息:"));
}

TEST_F(NetConvertFast2Test, OperationListBatchRoundTrip) {
    std::vector<Net::Share::Operation> operations;
    // Names are set for every third operation and empty for the rest. If the reader misjudged a
    // left-out field, the operations after it would be shifted and the late spot checks would
    // fail.
    for (int32_t i = 0; i < 500; ++i) {
        Net::Share::Operation op(static_cast<uint8_t>(100 + i % 50), i + 1, Net::Vector3(i * 0.5f, 1, 0),
                                 Net::Quaternion(0, 0, 0, 1));
        op.name = i % 3 == 0 ? "n" + std::to_string(i) : "";
        operations.push_back(op);
    }
    Net::Share::OperationList batch(42, operations);
    auto segment = NetConvertFast2::SerializeObject(batch);
    // A failed write gives an empty segment instead of an exception, so this check stops the test
    // before it tries to decode nothing.
    ASSERT_GT(segment->Count(), 0);
    auto back = NetConvertFast2::DeserializeObject<Net::Share::OperationList>(*segment, true);
    EXPECT_EQ(back.frame, 42u);
    ASSERT_EQ(back.operations.size(), 500u);
    EXPECT_EQ(back.operations[499].identity, 500);
    EXPECT_EQ(back.operations[3].name, "n3");
    // 499 * 0.5 is exactly representable as a float, so a plain equality check is enough.
    EXPECT_EQ(back.operations[499].position.x, 249.5f);
}

TEST_F(NetConvertFast2Test, ThreadsShareTheRegistry) {
    // After initialisation the serializer only reads its maps: threads encode and decode at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index t is captured by value because the loop changes it while threads run. The
        // counter can be shared by reference, as the threads are joined before it goes out of
        // scope.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                Net::Share::RPCModel model(
                    0, static_cast<uint16_t>(t + 1),
                    std::vector<Boxed>{Boxed(int32_t{i}), Boxed(Net::Vector3(1, 0, 0))});
                std::vector<uint8_t> frame = NetConvertFast2::SerializeModel(model);
                Segment in(NewByteArray(frame), 0, static_cast<int32_t>(frame.size()), false);
                Net::Share::FuncData data = NetConvertFast2::DeserializeModel(in, false);
                // The number differs for each thread and the first parameter for each pass, so
                // data mixed up between threads would be counted. The size is tested before
                // element 0 is read.
                if (data.error || data.hash != t + 1 || data.pars.size() != 2 ||
                    data.pars[0].Get<int32_t>() != i) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Owns its rows and hands them out by reference, so the reference is valid only while the table
// lives. Its sorting order of 1 places the rows after the framework's own.
class TableWithSortingOrderOne final : public Net::Serialize::IBindingType {
public:
    explicit TableWithSortingOrderOne(std::vector<Net::Serialize::BindRow> rows) : rows_(std::move(rows)) {}
    int32_t SortingOrder() const override { return 1; }
    const std::vector<Net::Serialize::BindRow>& BindTypes() const override { return rows_; }

private:
    std::vector<Net::Serialize::BindRow> rows_;
};

TEST_F(NetConvertFast2Test, AddedTableRowsFollowTheFrameworkTable) {
    // Takes a factory, not a table, so a new table can be made whenever Init runs. The row's
    // binder is never used to write data here; the test looks at indices alone.
    NetConvertFast2::AddBindingTable([] {
        return std::make_unique<TableWithSortingOrderOne>(std::vector<Net::Serialize::BindRow>{
            {platform::TypeOf<Unbound>(), [] { return std::make_shared<Binding::BaseBind<int32_t>>(); }}});
    });
    NetConvertFast2::Init();
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Unbound>()), 96);
    // Rows that were there before must keep their indices, or frames would change meaning once a
    // table is added.
    EXPECT_EQ(NetConvertFast2::TypeToIndex(platform::TypeOf<Net::Share::OperationList>()), 93);
    // Added tables survive Init, so without this call the Init in TearDown would register Unbound
    // again and upset the tests that count 96 entries or expect Unbound to be refused.
    NetConvertFast2::ClearBindingTables();
    NetConvertFast2::Init();
    EXPECT_EQ(NetConvertFast2::Count(), 96);
}

}  // namespace
