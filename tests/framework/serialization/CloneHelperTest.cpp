// Deep copy: serializer round trip, recursive field copy, flat copy.

#include <gtest/gtest.h>

#include "ModelTestTypes.h"
#include "framework/serialization/CloneHelper.h"

namespace {

using namespace ModelTest;
using Net::CloneHelper;
using platform::Boxed;

class CloneHelperTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSerializer(); }

    static std::shared_ptr<Outer> Source() {
        auto source = std::make_shared<Outer>();
        source->made->v = 5;
        source->made->text = "m";
        source->unset = std::make_shared<Inner>();
        source->unset->v = 6;
        auto element = std::make_shared<Inner>();
        element->v = 1;
        source->array = {element, nullptr};
        source->list = {element, nullptr};
        source->numbers = {1, 2, 3};
        source->names = {"a", "b"};
        source->engine = std::make_shared<EngineThing>();
        source->dict.Add(2, "source");
        source->where = Net::Vector3(1, 2, 3);
        source->secret = 9;
        source->shown = 4;
        return source;
    }
};

TEST_F(CloneHelperTest, DeepCopyRules) {
    auto source = Source();
    auto copy = CloneHelper::DeepCopy<std::shared_ptr<Outer>>(Boxed::From(source));
    // Member objects the constructor made are filled; a member it left null stays null.
    ASSERT_NE(copy->made, source->made);
    EXPECT_EQ(copy->made->v, 5);
    EXPECT_EQ(copy->made->text, "m");
    EXPECT_EQ(copy->unset, nullptr);
    // Arrays: a null element stays null; lists: a null item becomes a new default object.
    ASSERT_EQ(copy->array.size(), 2u);
    EXPECT_NE(copy->array[0], source->array[0]);
    EXPECT_EQ(copy->array[0]->v, 1);
    EXPECT_EQ(copy->array[1], nullptr);
    ASSERT_EQ(copy->list.size(), 2u);
    EXPECT_EQ(copy->list[0]->v, 1);
    ASSERT_NE(copy->list[1], nullptr);
    EXPECT_EQ(copy->list[1]->v, 0);
    // Numbers and texts element by element; engine objects shared; dictionaries keep the constructor's.
    EXPECT_EQ(copy->numbers, source->numbers);
    EXPECT_EQ(copy->names, source->names);
    EXPECT_EQ(copy->engine, source->engine);
    EXPECT_EQ(copy->dict.Count(), 1);
    EXPECT_EQ(copy->dict[1], "ctor");
    // Structures and private fields are copied as values.
    EXPECT_EQ(copy->where.z, 3.0f);
    EXPECT_EQ(copy->secret, 9);
}

TEST_F(CloneHelperTest, SharedMemberObjectIsFilledOnceFromTheFirstField) {
    auto source = std::make_shared<Twin>();
    source->second = std::make_shared<Inner>();
    source->first->v = 1;
    source->second->v = 2;
    auto copy = CloneHelper::DeepCopy<std::shared_ptr<Twin>>(Boxed::From(source));
    EXPECT_EQ(copy->first, copy->second);
    EXPECT_EQ(copy->first->v, 1);
}

TEST_F(CloneHelperTest, DeepCopyOfADerivedObjectAsItsBase) {
    auto derived = std::make_shared<DerivedRec>();
    derived->x = 3;
    derived->y = 4;
    Boxed copy = CloneHelper::DeepCopy(platform::TypeOf<BaseRec>(), Boxed::From(derived));
    EXPECT_EQ(copy.Type(), platform::TypeOf<BaseRec>());
    EXPECT_EQ(copy.Get<std::shared_ptr<BaseRec>>()->x, 3);
    // The run-time class when no type is given.
    Boxed full = CloneHelper::DeepCopy(Boxed::From(derived));
    EXPECT_EQ(full.Get<std::shared_ptr<DerivedRec>>()->y, 4);
    EXPECT_THROW(CloneHelper::DeepCopy(Boxed()), platform::NullReferenceException);
    EXPECT_THROW(CloneHelper::DeepCopy(platform::TypeOf<BaseRec>(), Boxed()),
                 platform::NullReferenceException);
}

TEST_F(CloneHelperTest, InstanceCarriesWhatTheEncodingCarries) {
    auto source = std::make_shared<Outer>();
    source->made->v = 5;
    source->secret = 9;
    source->shown = 4;
    source->numbers = {7};
    auto copy = CloneHelper::Instance<std::shared_ptr<Outer>>(Boxed::From(source));
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->made->v, 5);
    EXPECT_EQ(copy->shown, 4);   // public property
    EXPECT_EQ(copy->secret, 0);  // private field
    EXPECT_EQ(copy->numbers, (std::vector<int32_t>{7}));
    EXPECT_EQ(copy->engine, nullptr);  // engine objects are not members
}

TEST_F(CloneHelperTest, CopySharesReferences) {
    auto source = Source();
    auto copy = CloneHelper::Copy<std::shared_ptr<Outer>>(Boxed::From(source));
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->made, source->made);
    EXPECT_EQ(copy->unset, source->unset);
    EXPECT_EQ(copy->secret, 9);
    EXPECT_EQ(copy->dict[2], "source");
}

}  // namespace
