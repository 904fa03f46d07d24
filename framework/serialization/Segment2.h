#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/serialization/Segment.h"

namespace Net::System {

// The packed-count variant of Segment: the byte counts of integers share record bytes instead of each
// taking a count byte. A record byte is reserved in the stream where the first count that does not fit
// the current one is written; a 16-bit value's count takes 2 bits, a 32-bit value's (and every
// collection count and string length) 3 bits, a 64-bit value's 4 bits, from bit 1 (least significant)
// up. Everything else, collections included, runs unchanged on the overridden operations.
// BufferPool builds it when its Version is Version2 (off by default); nothing tells a peer which form
// is in use, so reads must go through a Segment2 in the order of the writes. One thread at a time.
class Segment2 : public Segment {
public:
    Segment2(ByteArray buffer, int32_t index, int32_t count, bool isRecovery = true);
    Segment2(ByteArray buffer, bool isRecovery);
    explicit Segment2(ByteArray buffer);

    // The conversion from a byte array: a pool-owned Segment2 over the whole array.
    static SegmentPtr FromArray(ByteArray buffer);

    // Index in Buffer of the current record byte.
    int32_t RecordIndex() const { return recordIndex_; }
    void SetRecordIndex(int32_t value) { recordIndex_ = value; }
    // Next free bit (1 to 9) of the current record byte; 0 when there is none.
    uint8_t RecordBitIndex() const { return recordBitIndex_; }
    void SetRecordBitIndex(uint8_t value) { recordBitIndex_ = value; }

    void Init() override;
    void Flush(bool resetPos = true) override;

    // The packed forms with a count field of bitCount bits (1 to 8). A value whose byte count does not
    // fit the field raises ArgumentOutOfRangeException before anything is written.
    void WriteUInt32Internal(uint32_t value, uint8_t bitCount);
    void WriteUInt64Internal(uint64_t value, uint8_t bitCount);
    uint32_t ReadUInt32Internal(uint8_t bitCount);
    uint64_t ReadUInt64Internal(uint8_t bitCount);
    // Reserves a new record byte when there is none, the cursor is on it, or bitCount bits do not fit.
    void CheckRecordBitInternal(uint8_t bitCount);
    // Stores byteCount in the next bitCount-bit field, then Position += byteCount (for a caller that has
    // written the value's bytes itself after CheckRecordBitInternal) and RecordBitIndex += bitCount.
    void SetRecordBitInternal(uint8_t byteCount, uint8_t bitCount);

protected:
    // The packed forms behind the public writers and readers: 16-bit values with a 2-bit count field,
    // 32-bit ones (and every collection count and string length) 3 bits, 64-bit ones 4 bits. A string
    // is a zero 3-bit field and no bytes when empty, else the packed length (not limited to 16 bits)
    // and the UTF-8 bytes.
    void PackedWrite16(uint16_t value) override { WriteUInt32Internal(value, 2); }
    void PackedWrite32(uint32_t value) override { WriteUInt32Internal(value, 3); }
    void PackedWrite64(uint64_t value) override { WriteUInt64Internal(value, 4); }
    void PackedWriteText(std::string_view value) override;
    uint16_t PackedRead16() override { return static_cast<uint16_t>(ReadUInt32Internal(2)); }
    uint32_t PackedRead32() override { return ReadUInt32Internal(3); }
    uint64_t PackedRead64() override { return ReadUInt64Internal(4); }

    int64_t MaxElementsLeft(ElementForm form) const override;

private:
    bool NeedsRecordByte(uint8_t bitCount) const {
        return recordBitIndex_ == 0 || Position() == recordIndex_ || recordBitIndex_ + bitCount > 9;
    }
    void WritePacked(uint64_t value, uint8_t bitCount);
    uint64_t ReadPacked(uint8_t bitCount, int32_t widthBytes);
    void StoreField(uint8_t byteCount, uint8_t bitCount);

    int32_t recordIndex_ = 0;
    uint8_t recordBitIndex_ = 0;
};

}  // namespace Net::System
