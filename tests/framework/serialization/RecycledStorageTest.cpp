#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/serialization/RecycledStorage.h"
#include "framework/serialization/RpcFrame.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"

namespace Net::System {
namespace {

using platform::Boxed;

TEST(RecycledStorageTest, ArrayCopiesTheBytesAndComesBackForTheNextCopy) {
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    const std::vector<uint8_t>* array = nullptr;
    const uint8_t* storage = nullptr;
    {
        ByteArray first = RecycledStorage::CopyOf(bytes.data(), bytes.size());
        ASSERT_EQ(*first, bytes);
        first->push_back(9);  // an owner may change its array like any other
        array = first.get();
        storage = first->data();
    }
    // Taken on this thread and given back on it: the same array, emptied with its capacity kept,
    // carries the next copy.
    ByteArray second = RecycledStorage::CopyOf(bytes.data() + 1, 3);
    EXPECT_EQ(*second, (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(second.get(), array);
    EXPECT_EQ(second->data(), storage);
    ByteArray empty = RecycledStorage::CopyOf(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
}

TEST(RecycledStorageTest, LargeArraysAreNotKept) {
    const size_t kept = RecycledStorage::FreeArrays();
    {
        std::vector<uint8_t> big(RecycledStorage::kMaxKeptArrayBytes + 1, 7);
        ByteArray copy = RecycledStorage::CopyOf(big.data(), big.size());
        EXPECT_EQ(*copy, big);
        // The recycled array it was copied into grew past the bound: it goes back to the heap.
    }
    EXPECT_LE(RecycledStorage::FreeArrays(), kept);
}

TEST(RecycledStorageTest, ItemsGivenBackOnAnotherThreadServeTheTakingThreadAgain) {
    // A receive thread decodes, the main thread drops the answer: the blocks go home to the shard of
    // the thread that took them, which finds them there on its next round.
    constexpr int kItems = 200;
    std::vector<Boxed> boxes;
    std::vector<ByteArray> arrays;
    std::thread taker([&] {
        for (int i = 0; i < kItems; ++i) {
            boxes.push_back(Boxed::FromStorage(platform::RequireTypeOf<int32_t>(), MakeRecycled<int32_t>(i)));
            const auto byte = static_cast<uint8_t>(i);
            arrays.push_back(RecycledStorage::CopyOf(&byte, 1));
        }
    });
    taker.join();
    for (int i = 0; i < kItems; ++i) {
        ASSERT_EQ(boxes[static_cast<size_t>(i)].Get<int32_t>(), i);
        ASSERT_EQ((*arrays[static_cast<size_t>(i)])[0], static_cast<uint8_t>(i));
    }
    const size_t blocksBefore = RecycledStorage::FreeBlocks();
    const size_t arraysBefore = RecycledStorage::FreeArrays();
    boxes.clear();
    arrays.clear();
    // Each box is one block; each array one block (its control block) and the array itself.
    EXPECT_EQ(RecycledStorage::FreeBlocks(), blocksBefore + 2 * kItems);
    EXPECT_EQ(RecycledStorage::FreeArrays(), arraysBefore + kItems);
}

TEST(RecycledStorageTest, AllocatorServesWhatDoesNotFitABlockFromTheHeap) {
    RecycledAllocator<uint64_t> allocator;
    const size_t blocks = RecycledStorage::FreeBlocks();
    uint64_t* many = allocator.allocate(RecycledStorage::kBlockBytes / sizeof(uint64_t) + 1);
    many[0] = 1;
    allocator.deallocate(many, RecycledStorage::kBlockBytes / sizeof(uint64_t) + 1);
    EXPECT_EQ(RecycledStorage::FreeBlocks(), blocks);
}

TEST(RecycledStorageTest, DecodedValuesBoxLikeTheRuntimeDoes) {
    // Boxes of received values behave as Boxed::From's: type, value, equality and shared copies.
    Segment segment(NewByteArray(64), false);
    segment.Write(int32_t{-7});
    segment.Write(std::string("a text longer than a short string keeps"));
    segment.Write(2.5);
    segment.SetPosition(0);
    const Boxed number = segment.ReadValue(platform::RequireTypeOf<int32_t>());
    const Boxed text = segment.ReadValue(platform::RequireTypeOf<std::string>());
    const Boxed real = segment.ReadValue(platform::RequireTypeOf<double>());
    EXPECT_TRUE(number.Equals(Boxed::From(int32_t{-7})));
    EXPECT_EQ(number.Type(), Boxed::From(int32_t{0}).Type());
    EXPECT_EQ(text.Get<std::string>(), "a text longer than a short string keeps");
    EXPECT_TRUE(text.Equals(Boxed::From(std::string("a text longer than a short string keeps"))));
    EXPECT_EQ(real.Get<double>(), 2.5);
}

TEST(RecycledStorageTest, SpareParameterListKeepsTheLargerCapacityOnly) {
    std::vector<Boxed> first = Serialize::RpcFrame::TakeSpareParameters();
    first.assign(5, Boxed::From(int32_t{1}));
    first.reserve(12);
    const Boxed* storage = first.data();
    Serialize::RpcFrame::KeepSpareParameters(std::move(first));
    std::vector<Boxed> again = Serialize::RpcFrame::TakeSpareParameters();
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.data(), storage);
    // A smaller list does not replace a larger spare; an oversized one is not kept at all.
    Serialize::RpcFrame::KeepSpareParameters(std::move(again));
    std::vector<Boxed> small;
    small.reserve(2);
    Serialize::RpcFrame::KeepSpareParameters(std::move(small));
    std::vector<Boxed> huge;
    huge.reserve(Serialize::RpcFrame::kMaxSpareParameters + 1);
    Serialize::RpcFrame::KeepSpareParameters(std::move(huge));
    EXPECT_EQ(Serialize::RpcFrame::TakeSpareParameters().data(), storage);
}

}  // namespace
}  // namespace Net::System
