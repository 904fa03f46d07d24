/*
 * Checks a box that holds one value, object or null together with its run-time type, following the
 * rules of .NET objects. A value comes out only as its exact type, an object also as a base or
 * interface of its class. Copies of a box share what is stored. Equality and hash go by value for
 * value types and text, and by identity for classes and collections, which also decides how boxes
 * behave as keys of a hash set.
 */
#include "platform/runtime/Boxed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "tests/platform/runtime/TestTypes.h"

namespace platform {
namespace {

class BoxedTest : public ::testing::Test {
protected:
    void SetUp() override { Demo::RegisterTestTypes(); }
};

TEST_F(BoxedTest, UnboxesOnlyAsTheExactType) {
    Boxed value = int32_t{42};
    EXPECT_EQ(value.Type(), TypeOf<int32_t>());
    EXPECT_EQ(value.Get<int32_t>(), 42);
    EXPECT_TRUE(value.Is<int32_t>());
    // No widening, narrowing, sign change or enum conversion, as unboxing in the platform.
    EXPECT_THROW(value.Get<int64_t>(), InvalidCastException);
    EXPECT_THROW(value.Get<uint32_t>(), InvalidCastException);
    EXPECT_THROW(value.Get<int16_t>(), InvalidCastException);
    EXPECT_THROW(value.Get<double>(), InvalidCastException);
    EXPECT_THROW(value.Get<std::string>(), InvalidCastException);
    EXPECT_FALSE(value.Is<int64_t>());

    Boxed color = Demo::Color::Green;
    EXPECT_EQ(color.Get<Demo::Color>(), Demo::Color::Green);
    // Enum and number stay apart in both directions, even though an enum is stored as a number.
    EXPECT_THROW(color.Get<uint8_t>(), InvalidCastException);
    EXPECT_THROW(Boxed(uint8_t{5}).Get<Demo::Color>(), InvalidCastException);

    Boxed list = List<int32_t>{1, 2};
    EXPECT_THROW(list.Get<std::vector<int32_t>>(), InvalidCastException);  // a list is not an array
    EXPECT_EQ(list.Get<List<int32_t>>().size(), 2u);

    // FAIL() ends the test if nothing is thrown. The message must name the type in the box first
    // and the type asked for second.
    try {
        value.Get<std::string>();
        FAIL();
    } catch (const InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Unable to cast object of type 'System.Int32' to type 'System.String'.");
    }
}

TEST_F(BoxedTest, NullBoxes) {
    Boxed null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.Type(), nullptr);
    EXPECT_FALSE(null.Is<int32_t>());
    // A value type has no null to give back, so this raises NullReferenceException and not a cast
    // error; the shared pointer below can simply be null.
    EXPECT_THROW(null.Get<int32_t>(), NullReferenceException);
    EXPECT_EQ(null.Get<std::shared_ptr<Demo::Record>>(), nullptr);  // a null reference casts to any class
    // An empty shared pointer makes a null box, not a box that holds a null pointer.
    EXPECT_TRUE(Boxed(std::shared_ptr<Demo::Record>()).IsNull());
    EXPECT_TRUE(Boxed(nullptr) == Boxed());
    EXPECT_FALSE(Boxed(int32_t{0}) == Boxed());
}

TEST_F(BoxedTest, TextAndValueTypesBoxByValue) {
    // A literal is boxed as a std::string, not as a pointer to characters.
    Boxed text = "abc";
    EXPECT_EQ(text.Type(), TypeOf<std::string>());
    EXPECT_EQ(text.Get<std::string>(), "abc");
    Boxed date = DateTime(2024, 2, 29);
    EXPECT_EQ(date.Get<DateTime>().Day(), 29);
    Boxed inner = Demo::Outer::Inner{3};
    EXPECT_EQ(inner.Get<Demo::Outer::Inner>().value, 3);
    Boxed nulls = DBNull::Value;
    EXPECT_TRUE(nulls.Equals(Boxed(DBNull{})));
}

TEST_F(BoxedTest, ClassesCastToTheirBasesAndInterfaces) {
    auto special = std::make_shared<Demo::SpecialRecord>();
    special->SetId(9);
    std::shared_ptr<Demo::Record> asBase = special;
    Boxed boxed = asBase;  // boxes as the run-time type
    EXPECT_EQ(boxed.Type(), TypeOf<Demo::SpecialRecord>());
    // The box was filled through a pointer to Record, yet this cast works because the type was
    // taken from the object itself.
    EXPECT_EQ(boxed.Get<std::shared_ptr<Demo::SpecialRecord>>(), special);
    EXPECT_EQ(boxed.Get<std::shared_ptr<Demo::Record>>(), asBase);
    auto row = boxed.Get<std::shared_ptr<Demo::IRow>>();
    ASSERT_NE(row, nullptr);
    // The key set through SetId comes back through the interface, so the cast pointer really leads
    // to the same object.
    EXPECT_EQ(row->Key(), 9);
    EXPECT_TRUE(boxed.Is<std::shared_ptr<Demo::IKeyed>>());
    EXPECT_FALSE(boxed.Is<std::shared_ptr<Demo::Outer>>());
    EXPECT_THROW(boxed.Get<std::shared_ptr<Demo::Outer>>(), InvalidCastException);

    Boxed plain = std::make_shared<Demo::Record>();
    EXPECT_THROW(plain.Get<std::shared_ptr<Demo::SpecialRecord>>(), InvalidCastException);  // no downcast
}

TEST_F(BoxedTest, EqualityAndHashFollowObjectEquals) {
    // Value types compare by value, within one type only.
    EXPECT_TRUE(Boxed(int32_t{5}).Equals(Boxed(int32_t{5})));
    // The number is the same but the types differ, which is enough to make the boxes unequal.
    EXPECT_FALSE(Boxed(int32_t{5}).Equals(Boxed(int64_t{5})));
    EXPECT_TRUE(Boxed(std::string("a")) == Boxed("a"));
    EXPECT_TRUE(Boxed(Demo::Point{1, 2}) == Boxed(Demo::Point{1, 2}));
    EXPECT_FALSE(Boxed(Demo::Point{1, 2}) == Boxed(Demo::Point{2, 1}));
    // Doubles: NaN equals NaN and -0 equals 0, with equal hashes.
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The C++ == on two NaN values is false, so doubles need a rule of their own here; without it
    // a box holding NaN could not be found again as a key.
    EXPECT_TRUE(Boxed(nan) == Boxed(nan));
    EXPECT_TRUE(Boxed(-0.0) == Boxed(0.0));
    // The two zeros differ in their sign bit, so hashing the raw bits would give equal boxes
    // different hashes and break lookups.
    EXPECT_EQ(Boxed(-0.0).GetHashCode(), Boxed(0.0).GetHashCode());
    // Decimals and date-times compare numerically and by ticks.
    EXPECT_TRUE(Boxed(Decimal(10, 0, 0, false, 1)) == Boxed(Decimal(1)));
    // The first decimal is 10 with one decimal place, that is 1.0. It equals 1, so its hash may
    // not depend on the trailing zero.
    EXPECT_EQ(Boxed(Decimal(10, 0, 0, false, 1)).GetHashCode(), Boxed(Decimal(1)).GetHashCode());
    EXPECT_TRUE(Boxed(DateTime(5, DateTimeKind::Utc)) == Boxed(DateTime(5, DateTimeKind::Local)));

    // Classes and collections compare by identity.
    auto record = std::make_shared<Demo::Record>();
    EXPECT_TRUE(Boxed(record) == Boxed(record));
    EXPECT_FALSE(Boxed(record) == Boxed(std::make_shared<Demo::Record>()));
    // Two vectors with the same content are two objects, hence unequal; a copy of one box, as
    // below, still refers to the same one.
    EXPECT_FALSE(Boxed(std::vector<int32_t>{1}) == Boxed(std::vector<int32_t>{1}));
    Boxed array = std::vector<int32_t>{1};
    EXPECT_TRUE(array == Boxed(array));

    // The set uses both hash and equality: 1 and "1" live side by side, the record is found by
    // identity, and a 64-bit 1 does not match the 32-bit one.
    std::unordered_set<Boxed> keys{Boxed(int32_t{1}), Boxed("1"), Boxed(record)};
    EXPECT_EQ(keys.count(Boxed(int32_t{1})), 1u);
    EXPECT_EQ(keys.count(Boxed("1")), 1u);
    EXPECT_EQ(keys.count(Boxed(record)), 1u);
    EXPECT_EQ(keys.count(Boxed(int64_t{1})), 0u);
}

TEST_F(BoxedTest, CopiesShareStorage) {
    Boxed point = Demo::Point{1, 2};
    Boxed copy = point;
    // Ref gives access to the stored value itself, so the write made through copy is seen through
    // point.
    copy.Ref<Demo::Point>().x = 10;
    EXPECT_EQ(point.Get<Demo::Point>().x, 10);
    EXPECT_TRUE(point.ReferenceEquals(copy));
    // Equal content in a box made separately is still another reference.
    EXPECT_FALSE(point.ReferenceEquals(Boxed(Demo::Point{10, 2})));
    // Boxing a box is the same box, as assigning an object to an object.
    Boxed again = Boxed::From(point);
    EXPECT_TRUE(again.ReferenceEquals(point));
}

TEST_F(BoxedTest, TextForms) {
    // The less obvious rows: a double is written with 15 significant digits, so a third ends after
    // fifteen 3s; -0.0 loses its sign; a decimal of 150 with two places keeps its zero as "1.50";
    // 0x4E2D becomes its three UTF-8 bytes. Null and DBNull both give empty text, and the record
    // and the array give the name of their type.
    struct Case {
        Boxed value;
        const char* text;
    };
    const Case cases[] = {
        {Boxed(), ""},
        {true, "True"},
        {false, "False"},
        {int32_t{-12}, "-12"},
        {uint64_t{18446744073709551615ull}, "18446744073709551615"},
        {char16_t{u'A'}, "A"},
        {0.1f, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "0"},
        {char16_t{0x4E2D}, "\xE4\xB8\xAD"},
        {"text", "text"},
        {Decimal(150, 0, 0, false, 2), "1.50"},
        {TimeSpan(0, 1, 2), "00:01:02"},
        {Demo::Color::Green, "Green"},
        {DBNull::Value, ""},
        {TypeOf<int32_t>(), "System.Int32"},
        {std::make_shared<Demo::Record>(), "Demo.Record"},
        {std::vector<int32_t>{1}, "System.Int32[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

}  // namespace
}  // namespace platform
