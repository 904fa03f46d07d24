/*
 * Packs the byte counts of integers and text lengths into record bytes shared by several values. A
 * write makes sure the current record byte has room for the count field, appends the value's low
 * bytes, then fills the field in; a read finds the field first and then takes that many bytes.
 * Both directions share recordIndex_ and recordBitIndex_ and decide by the same test when a new
 * record byte starts, so a reader must ask for the same field widths in the same order as the
 * writer.
 */
#include "framework/serialization/Segment2.h"

#include <bit>
#include <cstring>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvertBase.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

namespace {

void CheckBitCount(uint8_t bitCount) {
    if (bitCount < 1 || bitCount > 8) {
        throw platform::ArgumentOutOfRangeException("bitCount", "A count field is 1 to 8 bits wide.");
    }
}

}  // namespace

Segment2::Segment2(ByteArray buffer, int32_t index, int32_t count, bool isRecovery)
    : Segment(std::move(buffer), index, count, isRecovery) {
    SetVersion(SegmentVersion::Version2);
}

Segment2::Segment2(ByteArray buffer, bool isRecovery) : Segment(std::move(buffer), isRecovery) {
    SetVersion(SegmentVersion::Version2);
}

Segment2::Segment2(ByteArray buffer) : Segment2(std::move(buffer), true) {}

SegmentPtr Segment2::FromArray(ByteArray buffer) {
    return BufferPool::Adopt(new Segment2(std::move(buffer)));
}

void Segment2::Init() {
    Segment::Init();
    // Bit index 0 makes NeedsRecordByte true, so the next field opens a new record byte instead of
    // continuing one from earlier content.
    recordIndex_ = 0;
    recordBitIndex_ = 0;
}

void Segment2::Flush(bool resetPos) {
    Segment::Flush(resetPos);
    // Without a position reset the partly filled record byte stays current and later fields go on
    // filling it.
    if (resetPos) {
        recordIndex_ = 0;
        recordBitIndex_ = 0;
    }
}

void Segment2::CheckRecordBitInternal(uint8_t bitCount) {
    CheckBitCount(bitCount);
    // With the next free bit at 7, a 2-bit field ends at 9 and still fits; a 3-bit field would end
    // at 10, so it opens a new byte and the last two bits stay unused.
    if (!NeedsRecordByte(bitCount)) return;
    int32_t at = Position();
    *Advance(1) = 0;
    recordIndex_ = at;
    recordBitIndex_ = 1;
}

void Segment2::StoreField(uint8_t byteCount, uint8_t bitCount) {
    uint8_t& record = *Span(recordIndex_, 1);
    Serialize::NetConvertBase::SetByteBits(record, recordBitIndex_,
                                           static_cast<uint8_t>(recordBitIndex_ + bitCount), byteCount);
    recordBitIndex_ = static_cast<uint8_t>(recordBitIndex_ + bitCount);
}

void Segment2::SetRecordBitInternal(uint8_t byteCount, uint8_t bitCount) {
    CheckBitCount(bitCount);
    if (recordBitIndex_ < 1 || recordBitIndex_ + bitCount > 9) {
        throw platform::InvalidOperationException(
            "No record byte with room for the field; call CheckRecordBitInternal first.");
    }
    StoreField(byteCount, bitCount);
    SetPosition(Position() + byteCount);
}

void Segment2::WritePacked(uint64_t value, uint8_t bitCount) {
    CheckBitCount(bitCount);
    // 300 has 9 significant bits, so (9 + 7) / 8 gives 2 bytes; 0 gives 0 bytes and costs only its
    // field.
    auto byteCount = static_cast<uint8_t>((std::bit_width(value) + 7) / 8);
    if (byteCount > (1u << bitCount) - 1u) {
        // The count would be cut to the field and every later value misread.
        throw platform::ArgumentOutOfRangeException("bitCount",
                                                    "The value's byte count does not fit the count field.");
    }
    // The record byte has to be reserved ahead of the value's bytes, because ReadPacked looks for
    // it at the position before them.
    CheckRecordBitInternal(bitCount);
    WriteLowBytes(value, byteCount);
    StoreField(byteCount, bitCount);
}

uint64_t Segment2::ReadPacked(uint8_t bitCount, int32_t widthBytes) {
    CheckBitCount(bitCount);
    if (NeedsRecordByte(bitCount)) {
        int32_t at = Position();
        Advance(1);
        recordIndex_ = at;
        recordBitIndex_ = 1;
    }
    uint8_t record = *Span(recordIndex_, 1);
    uint8_t byteCount = Serialize::NetConvertBase::GetByteBits(
        record, recordBitIndex_, static_cast<uint8_t>(recordBitIndex_ + bitCount));
    recordBitIndex_ = static_cast<uint8_t>(recordBitIndex_ + bitCount);
    if (byteCount == 0) return 0;
    // A 3-bit field can hold counts up to 7 although a 32-bit value has 4 bytes, which is why the
    // width goes along with the count.
    return ReadLowBytes(byteCount, widthBytes);
}

void Segment2::WriteUInt32Internal(uint32_t value, uint8_t bitCount) {
    WritePacked(value, bitCount);
}
void Segment2::WriteUInt64Internal(uint64_t value, uint8_t bitCount) {
    WritePacked(value, bitCount);
}
uint32_t Segment2::ReadUInt32Internal(uint8_t bitCount) {
    return static_cast<uint32_t>(ReadPacked(bitCount, 4));
}
uint64_t Segment2::ReadUInt64Internal(uint8_t bitCount) {
    return ReadPacked(bitCount, 8);
}

void Segment2::PackedWriteText(std::string_view value) {
    CheckRecordBitInternal(3);
    if (value.empty()) {
        // The record byte was zeroed when it was reserved, so stepping over 3 bits leaves a count
        // of 0, which reads back as length 0.
        recordBitIndex_ = static_cast<uint8_t>(recordBitIndex_ + 3);
        return;
    }
    std::string replaced;
    std::string_view text = WireText(value, replaced);
    WriteUInt32Internal(static_cast<uint32_t>(text.size()), 3);
    uint8_t* at = Advance(static_cast<int64_t>(text.size()));
    std::memcpy(at, text.data(), text.size());
}

int64_t Segment2::MaxElementsLeft(ElementForm form) const {
    // Packed counts may take no byte of their own: a record byte holds up to 4 (2-bit), or 2 fields.
    int64_t perRecord = 0;
    switch (form) {
        case ElementForm::Int16:
            perRecord = 4;
            break;
        case ElementForm::Int32:
        case ElementForm::Int64:
        case ElementForm::String:
            perRecord = 2;
            break;
        default:
            return Segment::MaxElementsLeft(form);
    }
    // The current record byte may still have room; every further one takes a byte of the record.
    return (BytesLeftInRecord() + 1) * perRecord;
}

}  // namespace Net::System
