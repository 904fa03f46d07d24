/*
 * Exercises what a TypeInfo can do with live values: list and reach members, invoke methods,
 * create instances, drive collections and convert enumeration values. The tests share one path:
 * fetch a TypeInfo with TypeOf, create or wrap a value in a Boxed, act on it through a member,
 * method or operation table, then read the result back, often from the C++ object itself. Several
 * tests keep a shared_ptr to the boxed object, so a write that reached only a copy would show.
 * Misuse is pinned by exception type, which makes those types part of the contract.
 */
#include "platform/runtime/TypeInfo.h"

#include <gtest/gtest.h>

#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "tests/platform/runtime/TestTypes.h"

namespace platform {
namespace {

class TypeMembersTest : public ::testing::Test {
protected:
    // Runs before each test, so RegisterTestTypes has to tolerate repeated calls in one process:
    // registering the same C++ type twice throws InvalidOperationException.
    void SetUp() override { Demo::RegisterTestTypes(); }

    // Keeps the order in which Members() lists them, so comparing the result with a vector checks
    // order as well as content.
    static std::vector<std::string> Names(const TypeInfo* type) {
        std::vector<std::string> names;
        for (const MemberInfo* member : type->Members()) names.push_back(member->Name());
        return names;
    }
};

// A derived type starts with its own members and then repeats the order of its base, without
// sorting or merging: SpecialRecord gives extra and next, then the five members of Record that are
// not private.
TEST_F(TypeMembersTest, MembersInDeclarationOrderOwnBeforeInherited) {
    const TypeInfo* record = TypeOf<Demo::Record>();
    EXPECT_EQ(Names(record), (std::vector<std::string>{"RowState", "Id", "Name", "Level", "note", "secret"}));
    // The private member of the base is not inherited.
    EXPECT_EQ(Names(TypeOf<Demo::SpecialRecord>()),
              (std::vector<std::string>{"extra", "next", "RowState", "Id", "Name", "Level", "note"}));

    // One row per declared member of Record. The row index doubles as the index into
    // DeclaredMembers() and as the expected Order(), so a member added to Demo::Record needs its
    // row at the same position.
    struct Expect {
        const char* name;
        MemberKind kind;
        const TypeInfo* type;
        bool canWrite;
        Access access;
        Access setterAccess;
    };
    // SetterAccess does not tell whether a member can be written. Level has no setter and still
    // reports Public, and Name is writable although its setter is private. The private field
    // secret reports Public here too, because its own access is held by GetAccess.
    const Expect expected[] = {
        {"RowState", MemberKind::Field, TypeOf<int32_t>(), true, Access::Public, Access::Public},
        {"Id", MemberKind::Property, TypeOf<int32_t>(), true, Access::Public, Access::Public},
        {"Name", MemberKind::Property, TypeOf<std::string>(), true, Access::Public, Access::Private},
        {"Level", MemberKind::Property, TypeOf<int32_t>(), false, Access::Public, Access::Public},
        {"note", MemberKind::Field, TypeOf<std::string>(), true, Access::Public, Access::Public},
        {"secret", MemberKind::Field, TypeOf<std::string>(), true, Access::Private, Access::Public},
    };
    // The loop counts the rows, not the declared members, so a surplus member at the end is caught
    // by the name comparison above and not here.
    for (size_t i = 0; i < std::size(expected); ++i) {
        const MemberInfo& member = record->DeclaredMembers()[i];
        EXPECT_EQ(member.Name(), expected[i].name);
        EXPECT_EQ(member.Kind(), expected[i].kind) << member.Name();
        EXPECT_EQ(member.Type(), expected[i].type) << member.Name();
        EXPECT_EQ(member.CanWrite(), expected[i].canWrite) << member.Name();
        EXPECT_EQ(member.GetAccess(), expected[i].access) << member.Name();
        EXPECT_EQ(member.SetterAccess(), expected[i].setterAccess) << member.Name();
        EXPECT_EQ(member.Order(), static_cast<int32_t>(i));
        EXPECT_EQ(member.DeclaringType(), record);
    }
    EXPECT_NE(record->FindMember("RowState")->FindAttribute(TypeOf<Demo::NonSerialized>()), nullptr);
    EXPECT_EQ(record->FindMember("Id")->FindAttribute(TypeOf<Demo::NonSerialized>()), nullptr);
    // A member may have the very type that declares it, so that type must be resolvable while its
    // own registration is still running.
    EXPECT_EQ(TypeOf<Demo::SpecialRecord>()->FindMember("next")->Type(), TypeOf<Demo::SpecialRecord>());
}

TEST_F(TypeMembersTest, GettersAndSettersWorkThroughTheBox) {
    const TypeInfo* special = TypeOf<Demo::SpecialRecord>();
    // The box holds a shared_ptr, so the pointer taken from it below refers to the same object and
    // shows each write made through the box.
    Boxed target = special->CreateInstance();
    auto object = target.Get<std::shared_ptr<Demo::SpecialRecord>>();
    ASSERT_NE(object, nullptr);

    special->FindMember("Id")->SetValue(target, int32_t{12});  // inherited property
    // The value needs more than 32 bits, so a setter that narrowed it on the way would fail the
    // comparison below.
    special->FindMember("extra")->SetValue(target, int64_t{1} << 40);
    special->FindMember("Name")->SetValue(target, "bob");  // private setter still sets
    EXPECT_EQ(object->GetId(), 12);
    EXPECT_EQ(object->extra, int64_t{1} << 40);
    EXPECT_EQ(object->GetName(), "bob");
    EXPECT_EQ(special->FindMember("Id")->GetValue(target).Get<int32_t>(), 12);
    EXPECT_EQ(special->FindMember("Level")->GetValue(target).Get<int32_t>(), 7);

    // Null stores the default; a value of another type is refused; a read-only property has no setter.
    special->FindMember("Name")->SetValue(target, Boxed());
    // A std::string has no null state, so the null box turns into an empty string instead of
    // leaving "bob" in place.
    EXPECT_EQ(object->GetName(), "");
    // No numeric conversion is tried: 1 would fit an int32_t, yet a box of int64_t is refused.
    // Callers must box the exact member type.
    EXPECT_THROW(special->FindMember("Id")->SetValue(target, int64_t{1}), InvalidCastException);
    EXPECT_THROW(special->FindMember("Level")->SetValue(target, int32_t{1}), ArgumentException);
    // A null target and a target of the wrong type fail differently. The second case uses a plain
    // Record, which has no extra because only SpecialRecord declares it.
    EXPECT_THROW(special->FindMember("Id")->GetValue(Boxed()), NullReferenceException);
    EXPECT_THROW(special->FindMember("extra")->GetValue(Boxed(std::make_shared<Demo::Record>())),
                 ArgumentException);

    // A reference member holds the object itself.
    auto next = std::make_shared<Demo::SpecialRecord>();
    special->FindMember("next")->SetValue(target, next);
    // Comparing shared_ptr values compares addresses, so an equal copy of the object would not
    // pass.
    EXPECT_EQ(object->next, next);
    EXPECT_EQ(special->FindMember("next")->GetValue(target).Get<std::shared_ptr<Demo::SpecialRecord>>(),
              next);

    // A boxed struct is changed in place.
    Boxed point = TypeOf<Demo::Point>()->CreateInstance();
    // The box itself owns the struct, so SetValue has to write into the box's storage. Had it
    // worked on a copy, the value read back would not be 2.5.
    TypeOf<Demo::Point>()->FindMember("y")->SetValue(point, 2.5f);
    EXPECT_EQ(point.Get<Demo::Point>().y, 2.5f);
    EXPECT_EQ(Names(TypeOf<Demo::Point>()), (std::vector<std::string>{"x", "y"}));
}

// A value its caller gives up moves into a field when no other box shares it, and is copied otherwise;
// a property has no taker and goes through its setter.
TEST_F(TypeMembersTest, TakeValueMovesAnUnsharedBoxIntoAField) {
    const TypeInfo* record = TypeOf<Demo::Record>();
    Boxed target = record->CreateInstance();
    auto object = target.Get<std::shared_ptr<Demo::Record>>();
    const MemberInfo* note = record->FindMember("note");

    // A string of 100 characters lies on the heap in the common standard libraries, so its address
    // survives a move. A short one may be stored inside the string object, and its address would
    // change even when moved.
    Boxed alone = Boxed::From(std::string(100, 'a'));
    // The address has to be taken first, since the box gives up its value in the next call.
    const char* bytes = alone.Ref<std::string>().data();
    note->TakeValue(target, std::move(alone));
    EXPECT_EQ(object->note.data(), bytes) << "moved, not copied";

    Boxed shared = Boxed::From(std::string(100, 'b'));
    // Copying a box shares its storage. TakeValue must then copy the string, because moving it out
    // would empty `other` as well.
    Boxed other = shared;
    note->TakeValue(target, std::move(shared));
    EXPECT_EQ(object->note, std::string(100, 'b'));
    EXPECT_EQ(other.Ref<std::string>(), std::string(100, 'b')) << "a shared box keeps its value";

    record->FindMember("Id")->TakeValue(target, Boxed::From(int32_t{9}));
    EXPECT_EQ(object->GetId(), 9);
    // Giving up the box does not loosen the type check.
    EXPECT_THROW(note->TakeValue(target, Boxed::From(int32_t{1})), InvalidCastException);
}

TEST_F(TypeMembersTest, MethodsInvokeWithBoxedArguments) {
    const TypeInfo* record = TypeOf<Demo::Record>();
    ASSERT_EQ(record->DeclaredMethods().size(), 2u);
    const MethodInfo* onChange = record->FindMethod("OnChange");
    ASSERT_NE(onChange, nullptr);
    EXPECT_EQ(onChange->Order(), 0);
    ASSERT_EQ(onChange->Parameters().size(), 2u);
    EXPECT_EQ(onChange->Parameters()[0].type, TypeOf<int32_t>());
    EXPECT_EQ(onChange->Parameters()[1].type, TypeOf<std::string>());
    // Null stands for no return type, so callers must test it before using it. Invoke matches this
    // by giving back a null box.
    EXPECT_EQ(onChange->ReturnType(), nullptr);

    // The attribute is found by its base attribute type, as derived RPC marks are.
    const Boxed* mark = onChange->FindAttribute(TypeOf<Demo::RpcMark>());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Get<std::shared_ptr<Demo::RpcMark>>()->hash, 4096);
    EXPECT_EQ(record->FindMethod("Sum")->FindAttribute(TypeOf<Demo::RpcMark>()), nullptr);

    // The method was looked up on Record but runs on a SpecialRecord, so Invoke has to accept
    // objects of derived types.
    auto object = std::make_shared<Demo::SpecialRecord>();
    Boxed target = object;
    std::vector<Boxed> pars{int32_t{4097}, "hi"};
    EXPECT_TRUE(onChange->Invoke(target, pars).IsNull());
    EXPECT_EQ(object->lastColumn, 4097);
    EXPECT_EQ(object->lastValue, "hi");
    std::vector<Boxed> numbers{int32_t{2}, int32_t{3}};
    // The lookup also works the other way round: Sum is declared by Record and found through
    // SpecialRecord.
    EXPECT_EQ(TypeOf<Demo::SpecialRecord>()->FindMethod("Sum")->Invoke(target, numbers).Get<int32_t>(), 5);

    // The number of arguments and their types are checked separately, each with its own exception.
    // As with setters, an int64_t is not narrowed to the int32_t parameter.
    std::vector<Boxed> tooFew{int32_t{1}};
    EXPECT_THROW(onChange->Invoke(target, tooFew), ArgumentException);
    std::vector<Boxed> wrongType{int64_t{1}, "x"};
    EXPECT_THROW(onChange->Invoke(target, wrongType), InvalidCastException);
    // These arguments already served a successful call, so the null target is the only thing
    // wrong.
    EXPECT_THROW(onChange->Invoke(Boxed(), pars), NullReferenceException);
}

TEST_F(TypeMembersTest, FactoriesAndDefaults) {
    // Value types default to a box with a zero or first value, while strings and classes default
    // to a null box.
    EXPECT_EQ(TypeOf<int32_t>()->DefaultValue().Get<int32_t>(), 0);
    EXPECT_EQ(TypeOf<DateTime>()->DefaultValue().Get<DateTime>().Ticks(), 0);
    EXPECT_EQ(TypeOf<Demo::Color>()->DefaultValue().Get<Demo::Color>(), Demo::Color::Red);
    EXPECT_TRUE(TypeOf<std::string>()->DefaultValue().IsNull());
    EXPECT_TRUE(TypeOf<Demo::Record>()->DefaultValue().IsNull());

    // HasFactory tells beforehand whether CreateInstance can work; calling it without a factory
    // throws.
    EXPECT_FALSE(TypeOf<Demo::NoDefault>()->HasFactory());
    EXPECT_THROW(TypeOf<Demo::NoDefault>()->CreateInstance(), InvalidOperationException);
    EXPECT_FALSE(TypeOf<DBNull>()->HasFactory());
    EXPECT_FALSE(TypeOf<std::vector<int32_t>>()->HasFactory());  // arrays are made with a length
    Boxed first = TypeOf<Boxed>()->CreateInstance();
    EXPECT_EQ(first.Type(), TypeOf<Boxed>());
    EXPECT_FALSE(first == TypeOf<Boxed>()->CreateInstance());  // each object is distinct
    EXPECT_EQ(TypeOf<Demo::Holder<int32_t>>()->CreateInstance().Type(), TypeOf<Demo::Holder<int32_t>>());
}

TEST_F(TypeMembersTest, CollectionAccess) {
    // The operations are a table of callables, and a null `add` marks a collection of fixed
    // length. Code that handles arrays and lists alike must test it before calling.
    const ListOps* array = TypeOf<std::vector<Demo::Point>>()->AsList();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->add, nullptr);
    // Three elements exist from the start, so indices 0 to 2 are valid and 3 is the first to
    // throw.
    Boxed points = array->create(3);
    EXPECT_EQ(array->count(points), 3u);
    array->set(points, 1, Demo::Point{1, 1});
    EXPECT_EQ(points.Get<std::vector<Demo::Point>>()[1], (Demo::Point{1, 1}));
    EXPECT_EQ(array->get(points, 1).Get<Demo::Point>().x, 1);
    EXPECT_THROW(array->get(points, 3), IndexOutOfRangeException);

    const ListOps* list = TypeOf<List<std::shared_ptr<Demo::Record>>>()->AsList();
    Boxed records = list->create(2);  // two null slots
    EXPECT_TRUE(list->get(records, 0).IsNull());
    // The two slots made by create count as elements, so the new item lands at index 2 and the
    // count becomes 3.
    list->add(records, std::make_shared<Demo::SpecialRecord>());
    EXPECT_EQ(list->count(records), 3u);
    // An element reports the type of the object it holds, not the declared element type Record.
    EXPECT_EQ(list->get(records, 2).Type(), TypeOf<Demo::SpecialRecord>());
    // Lists and arrays differ here: a bad index throws ArgumentOutOfRangeException for a list and
    // IndexOutOfRangeException for an array.
    EXPECT_THROW(list->set(records, 5, Boxed()), ArgumentOutOfRangeException);
    EXPECT_THROW(list->add(records, std::make_shared<Demo::Outer>()), InvalidCastException);
    EXPECT_EQ(TypeOf<Demo::Record>()->AsList(), nullptr);

    const DictionaryOps* map = TypeOf<std::map<int32_t, std::string>>()->AsDictionary();
    ASSERT_NE(map, nullptr);
    Boxed dictionary = map->create();
    // Key 2 goes in before key 1, yet forEach visits 1 first, because std::map orders by key and
    // not by insertion.
    map->add(dictionary, int32_t{2}, "two");
    map->add(dictionary, int32_t{1}, "one");
    // A refused add changes nothing: key 1 keeps "one" and the count stays at 2 after this failure
    // and the null key below.
    EXPECT_THROW(map->add(dictionary, int32_t{1}, "again"), ArgumentException);
    EXPECT_THROW(map->add(dictionary, Boxed(), "none"), ArgumentNullException);
    std::vector<std::pair<int32_t, std::string>> seen;
    map->forEach(dictionary, [&](const Boxed& key, const Boxed& value) {
        seen.emplace_back(key.Get<int32_t>(), value.Get<std::string>());
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, std::string>>{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(map->count(dictionary), 2u);
}

TEST_F(TypeMembersTest, EnumerationValues) {
    const TypeInfo* color = TypeOf<Demo::Color>();
    EXPECT_EQ(color->EnumToInt64(Boxed(Demo::Color::Green)), 5);
    EXPECT_EQ(color->EnumFromInt64(5).Get<Demo::Color>(), Demo::Color::Green);
    // 261 modulo 256 leaves 5. A number outside the underlying uint8_t is wrapped, not refused.
    EXPECT_EQ(color->EnumFromInt64(256 + 5).Get<Demo::Color>(), Demo::Color::Green);  // truncated to a byte
    EXPECT_EQ(color->EnumName(5), "Green");
    // A number without an enumerator is printed as its digits, so EnumName gives usable text for
    // it too.
    EXPECT_EQ(color->EnumName(9), "9");
    // The underlying type is no substitute for the enumeration: the box must hold a Color even
    // though uint8_t 5 has the same bits.
    EXPECT_THROW(color->EnumToInt64(Boxed(uint8_t{5})), InvalidCastException);
    EXPECT_THROW(TypeOf<int32_t>()->EnumFromInt64(1), InvalidOperationException);
}

}  // namespace
}  // namespace platform
