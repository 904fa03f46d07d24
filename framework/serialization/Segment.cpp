/*
 * A cursor over a shared byte array, for writing values into a record and reading them back. Reads
 * and writes of raw bytes and fixed-size values claim their bytes through Advance and then work on
 * the pointer it returns. offset_ marks the record's start, position_ is an absolute index into
 * the array, and count_ is settled by Flush or the length setters, so written data needs a Flush
 * before its length is relied on. Counts read from data can be tested against the bytes left
 * before anything is allocated. The two ownership flags decide whether the destructor returns the
 * array to the pool.
 */
#include "framework/serialization/Segment.h"
#include "framework/serialization/SegmentFullException.h"

#include <cstring>

#include <fmt/format.h>

#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::System {

namespace {

// Well-formed UTF-8 (the byte sequences of Unicode's table 3-7: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF), eight ASCII bytes at a time where it can. Stops at the first
// bad byte; the replacement itself is left to platform::ReplaceInvalidUtf8.
bool IsWellFormedText(std::string_view text) {
    // Unsigned bytes matter here: with a signed char, every lead above 0x7F would compare as
    // negative.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            // The mask picks the top bit of each byte, so zero means eight ASCII bytes whatever
            // the host's byte order. memcpy permits the load at an unaligned address.
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The common three-byte form (most CJK text): leads E1-EC, EE and EF take any two continuation
        // bytes.
        if (lead - 0xE1 <= 0xEF - 0xE1 && lead != 0xED) {
            // The length test comes first, so the two bytes after the lead are touched only when
            // they exist.
            if (n - i < 3 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return false;
            i += 3;
            continue;
        }
        size_t need;
        // These bounds apply to the second byte alone; later ones take the full 0x80 to 0xBF. E0
        // 80 80, an overlong form of zero, fails because 0x80 is below the 0xA0 that lead E0
        // demands.
        unsigned lower = 0x80;
        unsigned upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        } else {
            return false;
        }
        // i is below n here, so the unsigned subtraction cannot wrap.
        if (n - i - 1 < need) return false;
        if (p[i + 1] < lower || p[i + 1] > upper) return false;
        for (size_t k = 2; k <= need; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
        }
        i += need + 1;
    }
    return true;
}

}  // namespace

// A recoverable segment starts as on loan (isDespose_ false), and any other starts as already
// disposed, so the destructor leaves its array alone. The index and count are stored unchecked;
// only a null buffer is refused.
Segment::Segment(ByteArray buffer, int32_t index, int32_t count, bool isRecovery)
    : offset_(index), count_(count), position_(index), isDespose_(!isRecovery), isRecovery_(isRecovery) {
    Attach(std::move(buffer));
    if (!buffer_) ThrowNullBuffer();
    length_ = static_cast<int32_t>(buffer_->size());
}

// The buffer is copied, not moved, into the first argument: the other arguments read it too, and
// their evaluation order is unspecified.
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

// The index counts from the start of the array, not from offset_. An index past the end reports
// the size that would be needed: index 10 in a 10-byte array gives 11.
uint8_t& Segment::operator[](int32_t index) {
    if (!buffer_) ThrowNullBuffer();
    if (index < 0) ThrowOutOfRange();
    if (static_cast<size_t>(index) >= buffer_->size()) throw SegmentFullException(int64_t{index} + 1);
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

// Besides dropping the array, this clears the recovery flag, so the destructor has nothing to hand
// back.
void Segment::Close() {
    Attach(nullptr);
    isRecovery_ = false;
    isDespose_ = true;
}

void Segment::Init() {
    offset_ = 0;
    count_ = 0;
    position_ = 0;
}

void Segment::Flush(bool resetPos) {
    // The length only grows here, so flushing after a rewind does not cut the record: at offset 0,
    // count 10 and position 4 stay at 10. It must come before the reset, which discards the
    // position.
    if (position_ > count_) count_ = position_;
    if (resetPos) position_ = offset_;
}

void Segment::SetLength(int32_t length) {
    count_ = length;
    // A cursor beyond the new length is pulled back to it; one before it stays put.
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
    // The copy is complete before the push, because once the segment is back in the pool its array
    // may serve another user.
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

// The cause is chosen in order: no array, then a span past the end, then a negative index or size.
// Only the second reports a needed size, so index 90 with size 20 gives 110.
void Segment::ThrowBadSpan(int64_t index, int64_t size) const {
    if (!buffer_) ThrowNullBuffer();
    if (index >= 0 && size >= 0) throw SegmentFullException(index + size);
    ThrowOutOfRange();
}

int64_t Segment::BytesLeft() const {
    if (!buffer_) return 0;
    int64_t left = static_cast<int64_t>(buffer_->size()) - position_;
    // The cursor can lie beyond the array, since the constructor accepts any index; that counts as
    // nothing left.
    return left < 0 ? 0 : left;
}

void Segment::WriteLowBytes(uint64_t value, int32_t n) {
    detail::StoreLow(Advance(n), value, n);
}

uint64_t Segment::ReadLowBytes(int32_t n, int32_t widthBytes) {
    const uint8_t* at = Advance(n);
    if (n <= widthBytes) return detail::LoadLow(at, n);
    // Wider than the reader: the bytes past the width are ORed in again from bit 0.
    uint64_t value = 0;
    // With widthBytes 2, the four bytes 01 02 04 08 fold into 0x0A05: 01 and 04 share the low
    // byte, 02 and 08 the high one.
    for (int32_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(at[k]) << (8 * (k % widthBytes));
    return value;
}

int64_t Segment::RecordEnd() const {
    int64_t size = buffer_ ? static_cast<int64_t>(buffer_->size()) : 0;
    if (count_ <= 0) return size;  // nothing settled yet: a segment read back before its Flush
    // Summed in 64 bits and capped by the array: offset 100 and count 50 in 120 bytes end at 120.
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
    // Dividing avoids the overflow that count * leastBytes could hit. With 100 bytes left and 8
    // per element, 12 elements fit and 13 do not. A least size of zero or below sets no limit.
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
    // A decimal takes 16 bytes, so 40 bytes left allow two.
    return form == ElementForm::Decimal ? left / 16 : left;  // every other element takes a byte at least
}

void Segment::CheckElementCount(int64_t count, ElementForm form) const {
    // A count the record cannot hold is damaged data: fail before allocating for it.
    if (count > MaxElementsLeft(form)) ThrowOutOfRange();
}

// The result views either value or replaced, so both must outlive it. replaced is written only
// when the text is malformed.
std::string_view Segment::WireText(std::string_view value, std::string& replaced) {
    if (detail::IsAscii(value) || IsWellFormedText(value)) return value;
    replaced = platform::ReplaceInvalidUtf8(value);
    return replaced;
}

// ---- Raw bytes ---------------------------------------------------------------------------------------

void Segment::Write(const void* data, int32_t count) {
    if (count < 0) ThrowOutOfRange();
    // Null with a zero count is allowed because an empty vector's data() may be null; the copy
    // below is skipped then.
    if (data == nullptr && count > 0) ThrowNullBuffer();
    uint8_t* at = Advance(count);
    if (count > 0) std::memcpy(at, data, static_cast<size_t>(count));
}

void Segment::Write(const std::vector<uint8_t>& value, bool recordLength) {
    // Without this 32-bit prefix the reader has to know the length from elsewhere.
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
    // Saved before Advance moves the cursor. The result refers to buffer_ itself, so unlike Read
    // no bytes are copied here.
    int32_t start = position_;
    Advance(count);
    return ArraySegment(buffer_, start, count);
}

// ---- Values ------------------------------------------------------------------------------------------

void Segment::Write(const platform::Decimal& value) {
    uint8_t* at = Advance(16);
    // ReadDecimal relies on this word order. Shifting out single bytes makes each word
    // little-endian on every host: 0x01020304 is stored as 04 03 02 01.
    const uint32_t words[4] = {value.Flags(), value.Hi(), value.Lo(), value.Mid()};
    for (int w = 0; w < 4; ++w) {
        for (int k = 0; k < 4; ++k) at[4 * w + k] = static_cast<uint8_t>(words[w] >> (8 * k));
    }
}

void Segment::WriteCheckedText(std::string_view value) {
    // The caller has found a byte above 0x7F already: straight to the full check.
    if (IsWellFormedText(value)) return WriteTextBytes(value);
    WriteTextBytes(platform::ReplaceInvalidUtf8(value));
}

void Segment::ThrowTextTooLong(size_t bytes) {
    // The length field holds 16 bits: a cut length would misalign every value after the text.
    throw platform::ArgumentOutOfRangeException(
        "value",
        fmt::format("The text is {0} UTF-8 bytes long; at most {1} can be written.", bytes, MaxStringBytes));
}

platform::DateTime Segment::ReadDateTime() {
    return platform::DateTime(ReadInt64());
}

platform::Decimal Segment::ReadDecimal() {
    const uint8_t* at = Advance(16);
    // Must start at zero, since the bytes are ORed in.
    uint32_t words[4] = {};
    for (int w = 0; w < 4; ++w) {
        for (int k = 0; k < 4; ++k) words[w] |= static_cast<uint32_t>(at[4 * w + k]) << (8 * k);
    }
    // Wire order: flags, hi, lo, mid.
    return platform::Decimal::FromRawBits(words[2], words[3], words[1], words[0]);
}

platform::Boxed Segment::ReadEnum(const platform::TypeInfo* type) {
    // Both type checks precede the read, so a wrong type leaves the cursor where it was.
    if (type == nullptr) throw platform::ArgumentNullException("type");
    if (!type->IsEnum()) {
        throw platform::ArgumentException("Type provided must be an Enum.", "enumType");
    }
    // The wire form is a signed 32-bit number whatever the enum's own width; widening keeps the
    // sign, so -1 stays -1.
    return type->EnumFromInt64(ReadInt32());
}

}  // namespace Net::System
