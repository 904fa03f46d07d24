// Type-index registry and member lists.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ModelTestTypes.h"
#include "framework/base/math/Color.h"
#include "framework/base/math/Color32.h"
#include "framework/base/math/Rect.h"
#include "framework/base/math/Vector3.h"
#include "framework/serialization/share/Operation.h"
#include "platform/runtime/DBNull.h"

namespace {

using Net::Serialize::MemberList;
using Net::Serialize::NetConvertBinary;
using platform::TypeOf;

// Order is kept, so comparing with a literal vector checks the order of the members as well as
// their names.
std::vector<std::string> Names(const MemberList& members) {
    std::vector<std::string> names;
    for (const auto& member : *members) names.push_back(member->name);
    return names;
}

// Returns a marker text when the action does not throw, so a missing error shows up as a failed
// comparison. Exceptions outside platform::Exception are not caught here and fail the test by
// themselves.
std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

// The registry is static and outlives a test. Init before each test puts it back to the default
// table, so the fixed counts and indices expected below do not depend on which test ran earlier.
class NetConvertBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModelTest::RegisterTypes();
        NetConvertBinary::Init();
    }
};

TEST_F(NetConvertBinaryTest, DefaultTableHasFixedIndices) {
    // With 79 entries the valid indices run from 0 to 78, and the next type to be added gets 79.
    EXPECT_EQ(NetConvertBinary::TypeCount(), 79u);
    struct Row {
        uint16_t index;
        const platform::TypeInfo* type;
    };
    // The rows sample the layout of the table. An element type at index n, from int16_t at 0 to
    // Decimal at 14, has its array at n + 17, its List at n + 32 and its List of arrays at n + 47:
    // Decimal gives 31 for the array and 61 for the List of arrays.
    const Row rows[] = {
        {0, TypeOf<int16_t>()},
        {1, TypeOf<int32_t>()},
        {10, TypeOf<std::string>()},
        {14, TypeOf<platform::Decimal>()},
        {15, TypeOf<platform::DBNull>()},
        {16, TypeOf<const platform::TypeInfo*>()},
        {17, TypeOf<std::vector<int16_t>>()},
        {31, TypeOf<std::vector<platform::Decimal>>()},
        {32, TypeOf<platform::List<int16_t>>()},
        {47, TypeOf<platform::List<std::vector<int16_t>>>()},
        {61, TypeOf<platform::List<std::vector<platform::Decimal>>>()},
        {62, TypeOf<Net::Vector2>()},
        {66, TypeOf<Net::Rect>()},
        {68, TypeOf<Net::Color32>()},
        {69, TypeOf<platform::Vector2>()},
        {75, TypeOf<platform::Color32>()},
        {76, TypeOf<Net::Share::Operation>()},
        {77, TypeOf<std::vector<Net::Share::Operation>>()},
        {78, TypeOf<Net::Share::OperationList>()},
    };
    for (const Row& row : rows) {
        // A null descriptor would make the lookups below meaningless, so the test stops here and
        // prints the index of the row.
        ASSERT_NE(row.type, nullptr) << row.index;
        EXPECT_EQ(NetConvertBinary::IndexToType(row.index), row.type) << row.index;
        EXPECT_EQ(NetConvertBinary::TypeToIndex(row.type), row.index) << row.index;
    }
    // An index past the end gives null instead of an exception, up to the largest uint16_t value.
    // The opposite lookup, TypeToIndex, throws for an unknown type.
    EXPECT_EQ(NetConvertBinary::IndexToType(79), nullptr);
    EXPECT_EQ(NetConvertBinary::IndexToType(65535), nullptr);
}

TEST_F(NetConvertBinaryTest, RegistrationsExtendTheTableAndDuplicatesFailAsSpecified) {
    NetConvertBinary::AddBaseType<int32_t>();  // already there: nothing happens
    EXPECT_EQ(NetConvertBinary::TypeCount(), 79u);
    // Unlike AddBaseType, AddSerializeType treats a type that is already in the table as an error.
    EXPECT_EQ(ErrorText([] { NetConvertBinary::AddSerializeType<Net::Vector3>(); }),
              "已经添加Net.Vector3键，不需要添加了!");
    NetConvertBinary::AddSerializeType<ModelTest::AB>();
    EXPECT_EQ(NetConvertBinary::TypeToIndex(TypeOf<ModelTest::AB>()), 79);
    // The first duplicate stops AddNetworkType; the types before it stay registered.
    const platform::TypeInfo* types[] = {TypeOf<ModelTest::Item>(), TypeOf<ModelTest::AB>(),
                                         TypeOf<ModelTest::Texts>()};
    // AB already holds 79, so Item takes 80, AB throws and Texts is never reached.
    EXPECT_EQ(ErrorText([&] { NetConvertBinary::AddNetworkType(types); }),
              "已经添加Tests.AB键，不需要添加了!");
    EXPECT_EQ(NetConvertBinary::TypeToIndex(TypeOf<ModelTest::Item>()), 80);
    EXPECT_FALSE(NetConvertBinary::IsRegistered(TypeOf<ModelTest::Texts>()));
    try {
        NetConvertBinary::TypeToIndex(TypeOf<ModelTest::Texts>());
        // Reached when nothing was thrown; without it a lookup that silently succeeded would pass.
        FAIL();
    } catch (const platform::KeyNotFoundException& error) {
        EXPECT_EQ(error.Message(),
                  "没有注册[Tests.Texts]类为序列化对象, "
                  "请使用NetConvertBinary.AddSerializeType<Tests.Texts>()进行注册类型!");
    }
    // Init returns to the default table.
    NetConvertBinary::Init();
    EXPECT_EQ(NetConvertBinary::IndexToType(79), nullptr);
}

TEST_F(NetConvertBinaryTest, AssemblyRegistrationTakesPublicConcreteTopLevelTypesOnce) {
    size_t before = NetConvertBinary::TypeCount();
    NetConvertBinary::AddNetworkTypeAssembly(TypeOf<ModelTest::AB>());
    size_t after = NetConvertBinary::TypeCount();
    // The exact number depends on the types the test models declare, so growth is all that is
    // checked.
    EXPECT_GT(after, before);
    EXPECT_TRUE(NetConvertBinary::IsRegistered(TypeOf<ModelTest::Rules>()));
    // Collections of model types are not picked up by the assembly scan; one that has to travel as
    // a parameter needs its own registration.
    EXPECT_FALSE(NetConvertBinary::IsRegistered(TypeOf<std::vector<std::shared_ptr<ModelTest::Item>>>()));
    EXPECT_FALSE(NetConvertBinary::IsRegistered(TypeOf<platform::List<std::shared_ptr<ModelTest::Role>>>()));
    // A repeated scan passes over types it finds registered, where AddNetworkType would throw on
    // the first one.
    NetConvertBinary::AddNetworkTypeAssembly(TypeOf<ModelTest::AB>());
    EXPECT_EQ(NetConvertBinary::TypeCount(), after);
}

TEST_F(NetConvertBinaryTest, MemberListRules) {
    // pub: public field; hidden: private; obj: object; typeField: the type descriptor; noCtor: no public
    // parameterless constructor; engine: engine object; noCtorArray / objList: collections of refused
    // elements; dict: acceptable dictionary; value: a value type; skipped: exclusion attribute;
    // ReadOnly: no setter; PrivateSet: private setter (a member).
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<ModelTest::Rules>())),
              (std::vector<std::string>{"pub", "dict", "value", "PrivateSet"}));
    // Public fields first, then properties, whatever the declaration order.
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<ModelTest::Ordered>())),
              (std::vector<std::string>{"a", "b", "c", "prop"}));
    // The only-list filters, the type's order decides.
    NetConvertBinary::AddSerializeType<ModelTest::AB>({"b", "a"}, {});
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<ModelTest::AB>())),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<Net::Rect>())),
              (std::vector<std::string>{"x", "y", "width", "height"}));
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<platform::Rect>())),
              (std::vector<std::string>{"x", "y", "width", "height"}));
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<Net::Quaternion>())),
              (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<Net::Color>())),
              (std::vector<std::string>{"r", "g", "b", "a"}));
    EXPECT_EQ(Names(NetConvertBinary::GetMembers(TypeOf<Net::Share::OperationList>())),
              (std::vector<std::string>{"frame", "operations"}));
    EXPECT_EQ(NetConvertBinary::GetMembers(TypeOf<Net::Share::Operation>())->size(), 16u);
    // A type without usable members gives an empty list, not a null one, so callers can
    // dereference the result.
    EXPECT_TRUE(NetConvertBinary::GetMembers(TypeOf<ModelTest::Empty>())->empty());
    // Whole-value members: arrays and generics name themselves; built-ins have no name.
    MemberList array = NetConvertBinary::GetMembers(TypeOf<std::vector<Net::Share::Operation>>());
    // The size is asserted before element 0 is read, as indexing an empty list would be undefined
    // behaviour.
    ASSERT_EQ(array->size(), 1u);
    EXPECT_EQ((*array)[0]->name, "Net.Share.Operation[]");
    MemberList integer = NetConvertBinary::GetMembers(TypeOf<int32_t>());
    ASSERT_EQ(integer->size(), 1u);
    EXPECT_TRUE((*integer)[0]->name.empty());
    EXPECT_TRUE((*integer)[0]->IsPrimitive);
    EXPECT_TRUE((*integer)[0]->defaultV.IsNull());
}

TEST_F(NetConvertBinaryTest, DescriptorShapes) {
    MemberList members = NetConvertBinary::GetMembers(TypeOf<ModelTest::Rules>());
    // Positions 0 and 1 rest on the member order that MemberListRules checks: pub first, then
    // dict.
    const Net::Serialize::Member& dict = *(*members)[1];
    EXPECT_TRUE(dict.IsGenericType);
    EXPECT_EQ(dict.ItemType, TypeOf<int32_t>());
    EXPECT_EQ(dict.ItemType1, TypeOf<std::string>());
    EXPECT_TRUE(dict.IsPrimitive1);
    EXPECT_TRUE(dict.IsPrimitive2);
    const Net::Serialize::Member& pub = *(*members)[0];
    EXPECT_TRUE(pub.IsPrimitive);
    // A field of a value type carries a real default, here 0, whereas the whole-value member of
    // int32_t has a null one.
    EXPECT_EQ(pub.defaultV.Get<int32_t>(), 0);
    EXPECT_EQ(pub.ToString(), "pub System.Int32");
}

TEST_F(NetConvertBinaryTest, TooManyMembersAreRefusedAndNothingIsCached) {
    // The second attempt matters: had the first failure left a partial list in a cache, the second
    // call would return it instead of throwing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(NetConvertBinary::GetMembers(TypeOf<ModelTest::Big>()),
                     platform::InvalidOperationException);
    }
    // Registration meets the same limit, and the type must not keep an index after the throw.
    EXPECT_THROW(NetConvertBinary::AddSerializeType<ModelTest::Big>(), platform::InvalidOperationException);
    EXPECT_FALSE(NetConvertBinary::IsRegistered(TypeOf<ModelTest::Big>()));
}

TEST_F(NetConvertBinaryTest, FirstUseOnManyThreadsBuildsOneList) {
    constexpr int kThreads = 8;
    // Sized up front so that each thread assigns to its own element and no lock is needed.
    std::vector<MemberList> seen(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Threads spin until all eight have arrived, which makes the first calls to GetMembers
            // overlap as closely as possible.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            seen[static_cast<size_t>(i)] = NetConvertBinary::GetMembers(TypeOf<ModelTest::Player>());
        });
    }
    // The joins come before the comparisons, so every slot is written before it is read.
    for (auto& thread : threads) thread.join();
    for (const MemberList& list : seen) EXPECT_EQ(list, seen[0]);
    EXPECT_EQ(seen[0]->size(), 6u);
}

// Bit positions count from 1 at the low end: position 1 is 0x01 and position 8 is 0x80. No fixture
// is used because these helpers work on the byte they are given.
TEST(NetConvertBaseBits, SetAndGetBit) {
    uint8_t data = 0;
    NetConvertBinary::SetBit(data, 1, true);
    EXPECT_EQ(data, 0x01);
    data = 0;
    NetConvertBinary::SetBit(data, 8, true);
    EXPECT_EQ(data, 0x80);
    NetConvertBinary::SetBit(data, 8, false);
    EXPECT_EQ(data, 0x00);
    // 0x81 is 1000 0001 in binary, so positions 1 and 8 are set and position 2 is clear.
    EXPECT_TRUE(NetConvertBinary::GetBit(0x81, 8));
    EXPECT_FALSE(NetConvertBinary::GetBit(0x81, 2));
}

}  // namespace
