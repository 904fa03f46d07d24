/*
 * Runs a binder over a fresh segment and turns the bytes up to the stream position into hex text,
 * so that tests can compare encodings as readable strings. RoundTrip uses the same path and then
 * rewinds the segment to read the value back. FullHolder supplies the value that exercises the
 * member kinds of the sample class.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "tests/tools/SampleTypes.h"

// Helpers of the binder generator tests: bytes written by a binder, a segment over bytes, sample values.
namespace SampleTest {

// Writes two upper-case digits a byte with single spaces between, so 10 and 255 give "0A FF" and
// no bytes give an empty text.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// What `bind` writes for `value`, as hex.
template <class Bind, class T>
std::string Written(const T& value) {
    // The segment starts at offset 0, so Position is also the number of bytes written. The
    // encoding has to fit in 4096 bytes.
    Net::System::Segment stream(Net::System::NewByteArray(std::vector<uint8_t>(4096)), 0, 4096, false);
    Bind().Write(value, stream);
    const auto& buffer = *stream.Buffer();
    return Hex(std::vector<uint8_t>(buffer.begin(), buffer.begin() + stream.Position()));
}

// Reads back what `bind` wrote for `value`; the read must take every byte written.
template <class Bind, class T>
T RoundTrip(const T& value) {
    Net::System::Segment stream(Net::System::NewByteArray(std::vector<uint8_t>(4096)), 0, 4096, false);
    Bind().Write(value, stream);
    int32_t end = stream.Position();
    stream.SetPosition(0);
    T back = Bind().Read(stream);
    // The segment is longer than the data, so a read that goes too far would just take zeros from
    // the rest; comparing positions reveals it.
    if (stream.Position() != end) throw std::runtime_error("the read stopped at another byte");
    return back;
}

// A converter's segment may cover only part of its buffer, hence Offset and Count in place of the
// stream position.
inline std::string SegmentHex(const Net::System::SegmentPtr& segment) {
    const auto& buffer = *segment->Buffer();
    return Hex(std::vector<uint8_t>(buffer.begin() + segment->Offset(),
                                    buffer.begin() + segment->Offset() + segment->Count()));
}

// A holder with every member set.
inline std::shared_ptr<Sample::Holder> FullHolder() {
    auto holder = std::make_shared<Sample::Holder>();
    holder->SetLevel(12);
    holder->mood = Sample::Mood::Angry;
    holder->ints = {1, 300, -1};
    holder->names = platform::List<std::string>(std::vector<std::string>{"a", "长"});
    holder->position = Net::Vector3(1, 0, -2);
    holder->inner = {5, "in"};
    // The second element is all defaults, so an array must keep elements that have nothing to
    // write.
    holder->inners = {{1, "x"}, {0, ""}};
    holder->innerList = platform::List<Sample::Outer::Inner>(std::vector<Sample::Outer::Inner>{{2, "y"}});
    holder->dict = {{7, "seven"}};
    holder->myDict.Add("k", {3, "v"});
    holder->myDict.Add("j", {});
    // These two must not be serialized; nonzero values make it visible if they are.
    holder->hidden = 99;
    holder->skipped = 98;
    holder->leaf = std::make_shared<Sample::Leaf>();
    holder->leaf->id = 42;
    holder->when = platform::DateTime(637000000000000000LL);
    holder->money = platform::Decimal(12345);
    holder->letter = u'Z';
    holder->moods = {Sample::Mood::Angry, Sample::Mood::Calm};
    return holder;
}

}  // namespace SampleTest
