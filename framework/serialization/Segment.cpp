#include "framework/serialization/Segment.h"

#include <cstring>

#include <fmt/format.h>

#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::System {

namespace {

[[noreturn]] void ThrowOutOfRange() {
    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

[[noreturn]] void ThrowNullBuffer() {
    throw platform::NullReferenceException("Object reference not set to an instance of an object.");
}

// Bytes needed for the significant part of a value: 0 for zero.
int32_t ByteCount(uint64_t value) { return (std::bit_width(value) + 7) / 8; }

}  // namespace

Segment::Segment(ByteArray buffer, int32_t index, int32_t count, bool isRecovery)
    : buffer_(std::move(buffer)), offset_(index), count_(count), position_(index), isDespose_(!isRecovery),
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
    return fmt::format("byte[{0}] index:{1} count:{2} size:{3}", buffer_ ? buffer_->size() : 0, offset_, count_,
                       count_ - offset_);
}

void Segment::Dispose() {
    if (isRecovery_) BufferPool::Push(*this);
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

uint8_t* Segment::Span(int64_t index, int64_t size) {
    if (!buffer_) ThrowNullBuffer();
    if (index < 0 || size < 0 || index + size > static_cast<int64_t>(buffer_->size())) ThrowOutOfRange();
    return buffer_->data() + index;
}

uint8_t* Segment::Advance(int64_t size) {
    uint8_t* at = Span(position_, size);
    position_ += static_cast<int32_t>(size);
    return at;
}

int64_t Segment::BytesLeft() const {
    if (!buffer_) return 0;
    int64_t left = static_cast<int64_t>(buffer_->size()) - position_;
    return left < 0 ? 0 : left;
}

void Segment::WriteLowBytes(uint64_t value, int32_t n) {
    uint8_t* at = Advance(n);
    for (int32_t k = 0; k < n; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

uint64_t Segment::ReadLowBytes(int32_t n, int32_t widthBytes) {
    const uint8_t* at = Advance(n);
    uint64_t value = 0;
    for (int32_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(at[k]) << (8 * (k % widthBytes));
    return value;
}

int64_t Segment::MaxElementsLeft(ElementForm form) const {
    int64_t left = BytesLeft();
    return form == ElementForm::Decimal ? left / 16 : left;  // every other element takes a byte at least
}

void Segment::CheckElementCount(int64_t count, ElementForm form) const {
    // A count the remaining bytes cannot hold is damaged data: fail before allocating for it.
    if (count > MaxElementsLeft(form)) ThrowOutOfRange();
}

std::string_view Segment::WireText(std::string_view value, std::string& replaced) {
    if (platform::IsValidUtf8(value)) return value;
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
        throw platform::ArgumentOutOfRangeException("count", "Offset and length were out of bounds for the array.");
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

void Segment::Write(uint16_t value) { Write(static_cast<uint32_t>(value)); }

void Segment::Write(uint32_t value) {
    int32_t n = ByteCount(value);
    uint8_t* at = Advance(1 + n);
    at[0] = static_cast<uint8_t>(n);
    for (int32_t k = 0; k < n; ++k) at[1 + k] = static_cast<uint8_t>(value >> (8 * k));
}

void Segment::Write(uint64_t value) {
    int32_t n = ByteCount(value);
    uint8_t* at = Advance(1 + n);
    at[0] = static_cast<uint8_t>(n);
    for (int32_t k = 0; k < n; ++k) at[1 + k] = static_cast<uint8_t>(value >> (8 * k));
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

uint16_t Segment::ReadUInt16() { return static_cast<uint16_t>(ReadUInt32()); }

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

platform::DateTime Segment::ReadDateTime() { return platform::DateTime(ReadInt64()); }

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
    if (platform::IsValidUtf8(bytes)) return std::string(bytes);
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
