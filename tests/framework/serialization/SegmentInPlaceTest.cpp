// The in-place readers (a record filled again reuses its texts and lists) and the shortcuts behind the
// plain integer and text forms: one wide load per read, wide stores inside integer collections, the
// ASCII test in front of the UTF-8 check. Each must give exactly the bytes and values of the plain form.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/serialization/SegmentTestSupport.h"

namespace Net::System::testing {
namespace {

constexpr uint8_t kUntouched = 0xEE;

TEST(SegmentInPlaceTest, InPlaceReadersMatchTheReadersByValue) {
    Segment writer(NewByteArray(512), false);
    const std::vector<std::vector<int32_t>> lists = {{}, {1, 2, 3}, {70000, 0, -1, 255, 256, 7, 8, 9, 10}};
    const std::vector<std::vector<std::string>> texts = {
        {"a", "", "a longer text than fits inline"}, {}, {"x"}};
    for (size_t i = 0; i < lists.size(); ++i) {
        writer.Write(lists[i]);
        writer.Write(texts[i]);
        writer.Write(texts[i].empty() ? std::string_view() : std::string_view(texts[i].back()));
    }
    const std::vector<uint8_t> bytes = Written(writer);

    // A target that starts larger, then smaller, than what is read into it.
    std::vector<int32_t> list = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::vector<std::string> strings = {"old", "old", "old", "old", "old"};
    std::string text = "an old text, long enough to sit on the heap";
    Segment inPlace(NewByteArray(bytes), false);
    Segment byValue(NewByteArray(bytes), false);
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        inPlace.ReadArrayOf(list);
        inPlace.ReadArrayOf(strings);
        inPlace.ReadString(text);
        EXPECT_EQ(list, byValue.ReadInt32Array());
        EXPECT_EQ(strings, byValue.ReadStringArray());
        EXPECT_EQ(text, byValue.ReadString());
        EXPECT_EQ(list, lists[i]);
        EXPECT_EQ(strings, texts[i]);
        EXPECT_EQ(inPlace.Position(), byValue.Position());
    }

    // Ill-formed text is replaced in place as by value; the in-place view keeps the replacement aside.
    Segment bad = Over("02 02 00 61 FF 02 02 00 61 FF 02 01 00 62");
    bad.ReadString(text);
    EXPECT_EQ(text, "a\xEF\xBF\xBD");
    std::string replaced;
    EXPECT_EQ(bad.ReadStringView(replaced), "a\xEF\xBF\xBD");
    EXPECT_EQ(bad.ReadStringView(replaced), "b");

    // A count the record cannot hold fails before anything is allocated, and the target stays usable.
    Segment hostile = Over("04 FF FF FF 7F 01 05");
    EXPECT_THROW(hostile.ReadArrayOf(list), platform::IndexOutOfRangeException);
    list.push_back(1);
    Segment cut = Over("01 03 01 05 01 06");  // three announced, two present
    EXPECT_THROW(cut.ReadArrayOf(list), platform::IndexOutOfRangeException);
}

// Integer collections store whole words and let the next element overwrite the excess; the bytes past
// the collection must stay as they were, and the bytes must equal element-by-element writes.
template <class E>
void ExpectCollectionBytes(const std::vector<E>& values) {
    SCOPED_TRACE(::testing::Message() << sizeof(E) << "-byte elements, " << values.size());
    auto array = NewByteArray(256);
    std::fill(array->begin(), array->end(), kUntouched);
    Segment collection(array, false);
    collection.Write(values);
    Segment oneByOne(NewByteArray(256), false);
    oneByOne.Write(static_cast<uint32_t>(values.size()));
    for (E value : values) oneByOne.Write(value);
    EXPECT_EQ(ToHex(Written(collection)), ToHex(Written(oneByOne)));
    for (size_t i = static_cast<size_t>(collection.Position()); i < array->size(); ++i) {
        ASSERT_EQ((*array)[i], kUntouched) << "byte " << i << " past the collection was written";
    }
}

TEST(SegmentInPlaceTest, IntegerCollectionsTouchNoBytePastTheirEnd) {
    // Wide values followed by short ones at the end, where a whole-word store would leave debris.
    ExpectCollectionBytes<int32_t>({0x7FFFFFFF, 1, 0, 0, 0});
    ExpectCollectionBytes<int32_t>({-1, -1, -1, 7, 0, 0, 0});
    ExpectCollectionBytes<int32_t>({1});
    ExpectCollectionBytes<uint32_t>({0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ExpectCollectionBytes<int16_t>({-1, 0, 0, 300, 1});
    ExpectCollectionBytes<int64_t>({INT64_MIN, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    ExpectCollectionBytes<double>({1.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ExpectCollectionBytes<float>({-2.5f, 0.0f, 0.0f, 0.0f});
}

TEST(SegmentInPlaceTest, ReadsNearTheArrayEndAndWithStrayBytesAfterTheValue) {
    struct Case {
        const char* hex;
        uint64_t first;
        uint64_t second;
    } cases[] = {
        {"01 05 00", 5, 0},                          // fewer than eight bytes left
        {"04 01 02 03 04 00", 0x04030201, 0},        // the value ends three bytes before the end
        {"01 05 01 FF FF FF FF FF FF FF", 5, 0xFF},  // the bytes after a short value are not its own
        {"02 34 12 08 01 02 03 04 05 06 07 08", 0x1234, 0x0807060504030201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        Segment reader = Over(c.hex);
        EXPECT_EQ(reader.ReadUInt32(), c.first);
        EXPECT_EQ(reader.ReadUInt64(), c.second);
    }
    Segment past = Over("04 01 02 03");
    EXPECT_THROW(past.ReadUInt32(), platform::IndexOutOfRangeException);
}

// One byte of 0x80 or above anywhere in a text of any length must reach the UTF-8 check: the ASCII
// test reads whole words and overlapping tails.
TEST(SegmentInPlaceTest, EveryHighByteReachesTheUtf8Check) {
    for (size_t length = 1; length <= 40; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\xFF';
            std::string expected = text;
            expected.replace(at, 1, "\xEF\xBF\xBD");
            Segment writer(NewByteArray(128), false);
            writer.Write(text);
            writer.SetPosition(0);
            ASSERT_EQ(writer.ReadString(), expected) << "length " << length << ", byte " << at;
            Segment raw(NewByteArray(128), false);
            raw.WriteByte(Segment::StringRecordSize);
            raw.WriteByte(static_cast<uint8_t>(length));
            raw.WriteByte(0);
            raw.Write(text.data(), static_cast<int32_t>(length));
            raw.SetPosition(0);
            ASSERT_EQ(raw.ReadString(), expected) << "read, length " << length << ", byte " << at;
        }
    }
}

}  // namespace
}  // namespace Net::System::testing
