#include "framework/serialization/Segment.h"

#include <cstring>

#include <fmt/format.h>

#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::System {

namespace {

// Well-formed UTF-8, with a fast path for the ASCII texts most messages carry.
bool IsWellFormedText(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) return platform::IsValidUtf8(text.substr(i));
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return platform::IsValidUtf8(text.substr(i));
    }
    return true;
}

// The n (0 to 8) low-order bytes of value at `at`, least significant first, touching no other byte.
inline void StoreLow(uint8_t* at, uint64_t value, int32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        for (int pass = 0; pass < 2 && n >= 4; ++pass, n -= 4, at += 4, value >>= 32) {
            auto word = static_cast<uint32_t>(value);
            std::memcpy(at, &word, 4);
        }
        if (n >= 2) {
            auto half = static_cast<uint16_t>(value);
            std::memcpy(at, &half, 2);
            at += 2;
            value >>= 16;
            n -= 2;
        }
        if (n == 1) *at = static_cast<uint8_t>(value);
    } else {
        for (int32_t k = 0; k < n; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

// The value of n (0 to 8) little-endian bytes at `at`.
inline uint64_t LoadLow(const uint8_t* at, int32_t n) {
    uint64_t value = 0;
    int shift = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (int pass = 0; pass < 2 && n >= 4; ++pass, n -= 4, at += 4, shift += 32) {
            uint32_t word;
            std::memcpy(&word, at, 4);
            value |= static_cast<uint64_t>(word) << shift;
        }
        if (n >= 2) {
            uint16_t half;
            std::memcpy(&half, at, 2);
            value |= static_cast<uint64_t>(half) << shift;
            at += 2;
            shift += 16;
            n -= 2;
        }
        if (n == 1) value |= static_cast<uint64_t>(*at) << shift;
    } else {
        for (int32_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(at[k]) << (8 * k);
    }
    return value;
}

// Bytes needed for the significant part of a value: 0 for zero.
int32_t ByteCount(uint64_t value) {
    return (std::bit_width(value) + 7) / 8;
}

}  // namespace

Segment::Segment(ByteArray buffer, int32_t index, int32_t count, bool isRecovery)
    : buffer_(std::move(buffer)),
      offset_(index),
      count_(count),
      position_(index),
      isDespose_(!isRecovery),
      isRecovery_(isRecovery) {
    if (!buffer_) ThrowNullBuffer();
    length_ = static_cast<int32_t>(buffer_->size());
}

Segment::Segment(ByteArray buffer, bool isRecovery)
    : Segment(buffer, 0, buffer ? static_cast<int32_t>(buffer->size()) : 0, isRecovery) {}

Segment::Segment(ByteArray buffer) : Segment(std::move(buffer), true) {}

Segment::~Segment() {
    // A pool-owned segment dropped while on loan without a pool handle (built directly by a caller):
    // its array goes back to the pool, as the finalizer does.
    if (isRecovery_ && !isDespose_ && buffer_) BufferPool::Reclaim(*this);
}

SegmentPtr Segment::FromArray(ByteArray buffer) {
    return BufferPool::Adopt(new Segment(std::move(buffer)));
}

uint8_t& Segment::operator[](int32_t index) {
    if (!buffer_) ThrowNullBuffer();
    if (index < 0 || static_cast<size_t>(index) >= buffer_->size()) ThrowOutOfRange();
    return (*buffer_)[static_cast<size_t>(index)];
}

std::string Segment::ToString() const {
    return fmt::format("byte[{0}] index:{1} count:{2} size:{3}", buffer_ ? buffer_->size() : 0, offset_,
                       count_, count_ - offset_);
}

void Segment::Dispose() {
    // The pool's sweep changes the flags under the pool's lock, so Push reads them there too.
    BufferPool::Push(*this);
}

void Segment::Close() {
    buffer_.reset();
    isRecovery_ = false;
    isDespose_ = true;
}

void Segment::Init() {
    offset_ = 0;
    count_ = 0;
    position_ = 0;
}

void Segment::Flush(bool resetPos) {
    if (position_ > count_) count_ = position_;
    if (resetPos) position_ = offset_;
}

void Segment::SetLength(int32_t length) {
    count_ = length;
    if (length < position_) position_ = length;
}

void Segment::SetPositionLength(int32_t length) {
    count_ = length;
    position_ = length;
}

std::vector<uint8_t> Segment::ToArray(bool recovery, bool resetPos) {
    Flush(resetPos);
    if (count_ < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    const uint8_t* bytes = Span(offset_, count_);
    std::vector<uint8_t> copy(bytes, bytes + count_);
    if (recovery) BufferPool::Push(*this);
    return copy;
}

// ---- Checked access ----------------------------------------------------------------------------------

void Segment::ThrowOutOfRange() {
    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

void Segment::ThrowNullBuffer() {
    throw platform::NullReferenceException("Object reference not set to an instance of an object.");
}

int64_t Segment::BytesLeft() const {
    if (!buffer_) return 0;
    int64_t left = static_cast<int64_t>(buffer_->size()) - position_;
    return left < 0 ? 0 : left;
}

void Segment::WriteLowBytes(uint64_t value, int32_t n) {
    StoreLow(Advance(n), value, n);
}

uint64_t Segment::ReadLowBytes(int32_t n, int32_t widthBytes) {
    const uint8_t* at = Advance(n);
    if (n <= widthBytes) return LoadLow(at, n);
    // Wider than the reader: the bytes past the width are ORed in again from bit 0.
    uint64_t value = 0;
    for (int32_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(at[k]) << (8 * (k % widthBytes));
    return value;
}

int64_t Segment::RecordEnd() const {
    int64_t size = buffer_ ? static_cast<int64_t>(buffer_->size()) : 0;
    if (count_ <= 0) return size;  // nothing settled yet: a segment read back before its Flush
    int64_t end = static_cast<int64_t>(offset_) + count_;
    return end < size ? end : size;
}

int64_t Segment::BytesLeftInRecord() const {
    int64_t left = RecordEnd() - position_;
    return left < 0 ? 0 : left;
}

bool Segment::CountFits(int64_t count, int64_t leastBytes) const {
    if (count < 0) return false;
    if (count == 0) return true;
    return leastBytes <= 0 || count <= BytesLeftInRecord() / leastBytes;
}

void Segment::CheckCount(int64_t count, int64_t leastBytes) const {
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    if (!CountFits(count, leastBytes)) {
        throw platform::IndexOutOfRangeException(fmt::format(
            "The element count {0} exceeds the {1} bytes left in the record.", count, BytesLeftInRecord()));
    }
}

int64_t Segment::MaxElementsLeft(ElementForm form) const {
    int64_t left = BytesLeftInRecord();
    return form == ElementForm::Decimal ? left / 16 : left;  // every other element takes a byte at least
}

void Segment::CheckElementCount(int64_t count, ElementForm form) const {
    // A count the record cannot hold is damaged data: fail before allocating for it.
    if (count > MaxElementsLeft(form)) ThrowOutOfRange();
}

std::string_view Segment::WireText(std::string_view value, std::string& replaced) {
    if (IsWellFormedText(value)) return value;
    replaced = platform::ReplaceInvalidUtf8(value);
    return replaced;
}

// ---- Raw bytes ---------------------------------------------------------------------------------------

void Segment::Write(const void* data, int32_t count) {
    if (count < 0) ThrowOutOfRange();
    if (data == nullptr && count > 0) ThrowNullBuffer();
    uint8_t* at = Advance(count);
    if (count > 0) std::memcpy(at, data, static_cast<size_t>(count));
}

void Segment::Write(const std::vector<uint8_t>& value, bool recordLength) {
    if (recordLength) Write(static_cast<uint32_t>(value.size()));
    Write(value.data(), static_cast<int32_t>(value.size()));
}

void Segment::Write(const std::vector<uint8_t>& value, int32_t index, int32_t count) {
    if (index < 0 || count < 0 || int64_t{index} + count > static_cast<int64_t>(value.size())) {
        throw platform::ArgumentOutOfRangeException("count",
                                                    "Offset and length were out of bounds for the array.");
    }
    Write(value.data() + index, count);
}

void Segment::Write(const std::vector<int8_t>& value, bool recordLength) {
    if (recordLength) Write(static_cast<uint32_t>(value.size()));
    Write(value.data(), static_cast<int32_t>(value.size()));
}

std::vector<uint8_t> Segment::Read(int32_t count) {
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    const uint8_t* at = Advance(count);
    return std::vector<uint8_t>(at, at + count);
}

ArraySegment Segment::ReadAS(int32_t count) {
    int32_t start = position_;
    Advance(count);
    return ArraySegment(buffer_, start, count);
}

// ---- Values ------------------------------------------------------------------------------------------

void Segment::Write(uint16_t value) {
    Write(static_cast<uint32_t>(value));
}

void Segment::Write(uint32_t value) {
    int32_t n = ByteCount(value);
    uint8_t* at = Advance(1 + n);
    at[0] = static_cast<uint8_t>(n);
    StoreLow(at + 1, value, n);
}

void Segment::Write(uint64_t value) {
    int32_t n = ByteCount(value);
    uint8_t* at = Advance(1 + n);
    at[0] = static_cast<uint8_t>(n);
    StoreLow(at + 1, value, n);
}

void Segment::Write(const platform::Decimal& value) {
    uint8_t* at = Advance(16);
    const uint32_t words[4] = {value.Flags(), value.Hi(), value.Lo(), value.Mid()};
    for (int w = 0; w < 4; ++w) {
        for (int k = 0; k < 4; ++k) at[4 * w + k] = static_cast<uint8_t>(words[w] >> (8 * k));
    }
}

void Segment::Write(std::string_view value) {
    if (value.empty()) {
        WriteRawByte(0);
        return;
    }
    std::string replaced;
    std::string_view text = WireText(value, replaced);
    if (text.size() > static_cast<size_t>(MaxStringBytes)) {
        // The length field holds 16 bits: a cut length would misalign every value after the text.
        throw platform::ArgumentOutOfRangeException(
            "value", fmt::format("The text is {0} UTF-8 bytes long; at most {1} can be written.", text.size(),
                                 MaxStringBytes));
    }
    auto length = static_cast<int32_t>(text.size());
    uint8_t* at = Advance(3 + length);
    at[0] = StringRecordSize;
    at[1] = static_cast<uint8_t>(length);
    at[2] = static_cast<uint8_t>(length >> 8);
    std::memcpy(at + 3, text.data(), text.size());
}

uint16_t Segment::ReadUInt16() {
    return static_cast<uint16_t>(ReadUInt32());
}

uint32_t Segment::ReadUInt32() {
    int32_t n = ReadRawByte();
    if (n == 0) return 0;
    return static_cast<uint32_t>(ReadLowBytes(n, 4));
}

uint64_t Segment::ReadUInt64() {
    int32_t n = ReadRawByte();
    if (n == 0) return 0;
    return ReadLowBytes(n, 8);
}

platform::DateTime Segment::ReadDateTime() {
    return platform::DateTime(ReadInt64());
}

platform::Decimal Segment::ReadDecimal() {
    const uint8_t* at = Advance(16);
    uint32_t words[4] = {};
    for (int w = 0; w < 4; ++w) {
        for (int k = 0; k < 4; ++k) words[w] |= static_cast<uint32_t>(at[4 * w + k]) << (8 * k);
    }
    // Wire order: flags, hi, lo, mid.
    return platform::Decimal::FromRawBits(words[2], words[3], words[1], words[0]);
}

std::string Segment::ReadString() {
    uint32_t length = ReadUInt32();
    if (length == 0) return {};
    if (length > static_cast<uint64_t>(BytesLeft())) ThrowOutOfRange();
    const char* at = reinterpret_cast<const char*>(Advance(length));
    std::string_view bytes(at, length);
    if (IsWellFormedText(bytes)) return std::string(bytes);
    return platform::ReplaceInvalidUtf8(bytes);
}

platform::Boxed Segment::ReadEnum(const platform::TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    if (!type->IsEnum()) {
        throw platform::ArgumentException("Type provided must be an Enum.", "enumType");
    }
    return type->EnumFromInt64(ReadInt32());
}

}  // namespace Net::System
