/*
 * Builds and reads the kernel's datagrams. The three encoders put their integers in head order and
 * share one writer, while Parse reads the same order back and reports where the payload lies
 * without copying it. A change to the head must be made on both sides.
 */
#include "framework/client/kernel/QuillFrame.h"

#include <exception>

#include "framework/serialization/Segment.h"

namespace Net::Share {

namespace {

// Kind byte and up to three integers of at most five bytes each.
constexpr int32_t kMaxHead = 1 + 3 * 5;

// Allocates for the longest possible head, then trims to what was written. Package 5, index 0,
// total 300 take 2, 1 and 3 bytes, so with the kind byte the head is 7 of the 16 bytes reserved.
System::ByteArray Encode(uint8_t kind, const uint32_t* values, int32_t valueCount, const uint8_t* payload,
                         int32_t length) {
    auto bytes = System::NewByteArray(static_cast<size_t>(kMaxHead + length));
    System::Segment writer(bytes, false);
    writer.WriteByte(kind);
    for (int32_t i = 0; i < valueCount; ++i) writer.Write(values[i]);
    if (length > 0) writer.Write(payload, length);
    // The receiver counts everything after a frame's head as payload, so spare bytes left here
    // would be delivered as data.
    bytes->resize(static_cast<size_t>(writer.Position()));
    return bytes;
}

}  // namespace

System::ByteArray QuillFrame::EncodeFrame(uint32_t package, uint32_t index, uint32_t total,
                                          const uint8_t* payload, int32_t length) {
    const uint32_t values[] = {package, index, total};
    return Encode(Frame, values, 3, payload, length);
}

System::ByteArray QuillFrame::EncodeAck(uint32_t package, uint32_t index, uint32_t total) {
    const uint32_t values[] = {package, index, total};
    return Encode(Ack, values, 3, nullptr, 0);
}

System::ByteArray QuillFrame::EncodeDAck(uint32_t package) {
    return Encode(DAck, &package, 1, nullptr, 0);
}

bool QuillFrame::Parse(const System::ByteArray& buffer, int32_t offset, int32_t count, Header& header) {
    // The sign checks come first because the sum is unsigned, where a negative count would turn
    // into a huge number.
    if (!buffer || offset < 0 || count <= 0 || static_cast<size_t>(offset) + count > buffer->size())
        return false;
    const int64_t end = static_cast<int64_t>(offset) + count;
    // The segment checks its reads against the whole array; the datagram's own end is checked after.
    System::Segment reader(buffer, offset, count, false);
    try {
        header.kind = reader.ReadByte();
        switch (header.kind) {
            case Frame:
            case Ack:
                header.package = reader.ReadUInt32();
                header.index = reader.ReadUInt32();
                header.total = reader.ReadUInt32();
                break;
            case DAck:
                header.package = reader.ReadUInt32();
                break;
            // An unknown kind still returns true, so the caller has to test the kind itself.
            default:
                break;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Positions count from the start of the array. With offset 0 and count 3 in a larger array, a
    // 7-byte head reads without an exception but ends at 7, past 3, and is refused.
    if (reader.Position() > end) return false;
    header.payloadOffset = reader.Position();
    header.payloadLength = header.kind == Frame ? static_cast<int32_t>(end - reader.Position()) : 0;
    return true;
}

}  // namespace Net::Share
