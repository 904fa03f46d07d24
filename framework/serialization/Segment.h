#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/serialization/ArraySegment.h"
#include "framework/serialization/LowBytes.h"
#include "framework/serialization/SegmentKinds.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TimeSpan.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::System {

class Segment;
// The owning handle of a segment. A pool-owned segment whose last handle goes away while it is on loan
// returns to the pool (the pool's leak line first, when BufferPool::Log is set).
using SegmentPtr = std::shared_ptr<Segment>;

// Which segment class BufferPool builds.
enum class SegmentVersion : uint8_t { Version1 = 0, Version2 = 1 };

// The framework's byte buffer: a window on a shared byte array with a cursor, and the typed reads and
// writes of the value encoding that every message shares (RPC frames, object encodings, binder output,
// packet records, frame heads, synchronised variables, operation lists). Both peers must produce and
// accept exactly these bytes:
//   - integers of every width: 00 for zero, else a count byte n and the n low-order bytes, little-endian;
//     signed values, floats, date-times, time spans and enumeration numbers go through the unsigned
//     writer of their width with the same bits;
//   - a string: 00 when empty, else 02, the UTF-8 byte count in two little-endian bytes and the bytes;
//   - collections: the element count as a 32-bit integer, then the elements.
// Writers never grow the array; every read and write checks the bytes it touches against the array and
// raises IndexOutOfRangeException before touching memory. Counts read from the bytes are bounded by
// what the rest of the record (RecordEnd) can hold, and collections grow as their elements are read.
//
// A segment comes from BufferPool::Take (pool-owned, returned by Dispose, ToArray(true) or when its last
// handle goes away) or is built over a caller's array. The plain integer and string forms are inline and
// non-virtual; Segment2 gives them its packed form through the virtual Packed* hooks, which the public
// operations take when Version is not Version1. Not synchronised: one thread at a time per segment; only
// the hand-back to the pool takes the pool's lock.
class Segment : public std::enable_shared_from_this<Segment> {
public:
    // Count byte in front of every non-empty string, and the width of its length field.
    static constexpr uint8_t StringRecordSize = 2;
    // The longest UTF-8 text the 16-bit length field can carry.
    static constexpr int32_t MaxStringBytes = 0xFFFF;

    // Over `buffer` from `index`, `count` bytes; Position = index. isRecovery: the pool owns the array
    // and takes it back on Dispose. A null buffer raises NullReferenceException.
    Segment(ByteArray buffer, int32_t index, int32_t count, bool isRecovery = true);
    Segment(ByteArray buffer, bool isRecovery);
    explicit Segment(ByteArray buffer);
    virtual ~Segment();

    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // The conversion from a byte array: a pool-owned segment over the whole array.
    static SegmentPtr FromArray(ByteArray buffer);
    // The conversion to a byte array: Buffer itself, not cut to Count.
    const ByteArray& ToByteArray() const { return buffer_; }

    // ---- State ------------------------------------------------------------------------------------
    const ByteArray& Buffer() const { return buffer_; }
    void SetBuffer(ByteArray buffer) { Attach(std::move(buffer)); }
    int32_t Offset() const { return offset_; }
    void SetOffset(int32_t value) { offset_ = value; }
    int32_t Count() const { return count_; }
    void SetCount(int32_t value) { count_ = value; }
    int32_t Position() const { return position_; }
    void SetPosition(int32_t value) { position_ = value; }
    // Buffer's length at construction; the pool files a returned segment under it.
    int32_t Length() const { return length_; }
    // Released: true while the segment is not out on loan from the pool.
    bool IsDespose() const { return isDespose_; }
    // Pool-owned: Dispose hands the segment back to the pool.
    bool IsRecovery() const { return isRecovery_; }
    // How often the pool has lent the segment out since its last sweep.
    int32_t ReferenceCount() const { return referenceCount_; }
    SegmentVersion Version() const { return version_; }

    // Buffer[index]; the index is absolute and checked against the array's length only.
    uint8_t& operator[](int32_t index);

    // ---- The record being read --------------------------------------------------------------------------
    // End of the bytes that belong to the message: Offset + Count. A segment whose extent is not settled
    // yet (Count 0: written and read back before its Flush) is bounded by its array instead.
    int64_t RecordEnd() const;
    // The bytes from Position to RecordEnd; 0 when the cursor is at or past it.
    int64_t BytesLeftInRecord() const;
    // Whether `count` elements of at least `leastBytes` bytes each can still lie in the record: the one
    // bound on every collection count read from the bytes, checked before anything is allocated for it.
    bool CountFits(int64_t count, int64_t leastBytes) const;
    // Raises IndexOutOfRangeException unless CountFits; a negative count raises OverflowException.
    void CheckCount(int64_t count, int64_t leastBytes) const;

    // ---- Cursor, extent, copying out, life cycle ---------------------------------------------------------
    // "byte[{0}] index:{1} count:{2} size:{3}".
    virtual std::string ToString() const;
    // Hands a pool-owned segment back to the pool (a second call, or a plain segment, does nothing).
    virtual void Dispose();
    // Drops Buffer and leaves the pool for good.
    void Close();
    // Offset, Count and Position become 0 (the pool calls it on every take).
    virtual void Init();
    // Raises Count to Position; with resetPos moves Position back to Offset.
    virtual void Flush(bool resetPos = true);
    void SetLength(int32_t length);
    // Count = Position = length, after bytes were placed into Buffer directly.
    void SetPositionLength(int32_t length);
    // Flush(resetPos), then a copy of the Count bytes from Offset; with recovery the segment then goes
    // back to the pool.
    std::vector<uint8_t> ToArray(bool recovery = false, bool resetPos = false);

    // ---- Raw bytes --------------------------------------------------------------------------------------
    void Write(const void* data, int32_t count);
    // With recordLength the collection form: the length as a 32-bit integer, then the bytes.
    void Write(const std::vector<uint8_t>& value, bool recordLength = true);
    void Write(const std::vector<uint8_t>& value, int32_t index, int32_t count);
    void Write(const std::vector<int8_t>& value, bool recordLength = true);
    std::vector<uint8_t> Read(int32_t count);
    // A view on the next count bytes, without copying.
    ArraySegment ReadAS(int32_t count);

    // ---- Values -----------------------------------------------------------------------------------------
    void Write(uint8_t value) { WriteRawByte(value); }
    void WriteByte(uint8_t value) { WriteRawByte(value); }
    void Write(int8_t value) { WriteRawByte(static_cast<uint8_t>(value)); }
    void WriteSByte(int8_t value) { WriteRawByte(static_cast<uint8_t>(value)); }
    void Write(bool value) { WriteRawByte(value ? 1 : 0); }
    [[gnu::always_inline]] void Write(uint16_t value) {
        if (IsPacked()) [[unlikely]]
            return PackedWrite16(value);
        WriteCounted(value);
    }
    void Write(int16_t value) { Write(static_cast<uint16_t>(value)); }
    void Write(char16_t value) { Write(static_cast<uint16_t>(value)); }
    [[gnu::always_inline]] void Write(uint32_t value) {
        if (IsPacked()) [[unlikely]]
            return PackedWrite32(value);
        WriteCounted(value);
    }
    [[gnu::always_inline]] void Write(int32_t value) { Write(static_cast<uint32_t>(value)); }
    [[gnu::always_inline]] void Write(float value) { Write(std::bit_cast<uint32_t>(value)); }
    [[gnu::always_inline]] void Write(uint64_t value) {
        if (IsPacked()) [[unlikely]]
            return PackedWrite64(value);
        WriteCounted(value);
    }
    [[gnu::always_inline]] void Write(int64_t value) { Write(static_cast<uint64_t>(value)); }
    [[gnu::always_inline]] void Write(double value) { Write(std::bit_cast<uint64_t>(value)); }
    // The tick count only; the kind is not carried.
    void Write(platform::DateTime value) { Write(static_cast<uint64_t>(value.Ticks())); }
    void Write(platform::TimeSpan value) { Write(static_cast<uint64_t>(value.Ticks())); }
    // 16 raw bytes: flags, hi, lo, mid, each little-endian.
    void Write(const platform::Decimal& value);
    // The enumeration number by the 32-bit writer.
    template <class E>
    requires std::is_enum_v<E>
    void Write(E value) { Write(EnumNumber(value)); }
    // Empty is 00. A text whose UTF-8 form is longer than MaxStringBytes raises ArgumentOutOfRangeException
    // before anything is written; ill-formed UTF-8 is written with each bad sequence as U+FFFD.
    [[gnu::always_inline]] void Write(std::string_view value) {
        if (IsPacked()) [[unlikely]]
            return PackedWriteText(value);
        WriteText(value);
    }
    void Write(const char* value) { Write(std::string_view(value == nullptr ? "" : value)); }
    [[gnu::always_inline]] void Write(const std::string& value) { Write(std::string_view(value)); }

    uint8_t ReadByte() { return ReadRawByte(); }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadRawByte()); }
    // True only for the byte 1.
    bool ReadBoolean() { return ReadRawByte() == 1; }
    // ReadUInt32 cut to 16 bits.
    [[gnu::always_inline]] uint16_t ReadUInt16() {
        if (IsPacked()) [[unlikely]]
            return PackedRead16();
        return static_cast<uint16_t>(ReadCounted(4));
    }
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    char16_t ReadChar() { return static_cast<char16_t>(ReadUInt16()); }
    // Any count byte is accepted: bytes beyond the fourth (eighth) are ORed in again from bit 0.
    [[gnu::always_inline]] uint32_t ReadUInt32() {
        if (IsPacked()) [[unlikely]]
            return PackedRead32();
        return static_cast<uint32_t>(ReadCounted(4));
    }
    [[gnu::always_inline]] int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    [[gnu::always_inline]] float ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }
    float ReadSingle() { return ReadFloat(); }
    [[gnu::always_inline]] uint64_t ReadUInt64() {
        if (IsPacked()) [[unlikely]]
            return PackedRead64();
        return ReadCounted(8);
    }
    [[gnu::always_inline]] int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    [[gnu::always_inline]] double ReadDouble() { return std::bit_cast<double>(ReadUInt64()); }
    // Unspecified kind; a tick count outside the valid range raises ArgumentOutOfRangeException.
    platform::DateTime ReadDateTime();
    platform::TimeSpan ReadTimeSpan() { return platform::TimeSpan(ReadInt64()); }
    // The four words as stored, without validation.
    platform::Decimal ReadDecimal();
    // The empty string for a zero length; ill-formed UTF-8 comes back with U+FFFD in place.
    std::string ReadString() {
        std::string text;
        ReadString(text);
        return text;
    }
    // The same into `into`, reusing its storage (a reader filling the same record again allocates
    // nothing for texts that fit). On an error `into` holds some valid text.
    [[gnu::always_inline]] void ReadString(std::string& into) {
        std::string replaced;
        const std::string_view text = ReadStringView(replaced);
        if (text.size() > into.capacity()) [[unlikely]] {
            into.assign(text);
            return;
        }
        // Fits the storage it has: a length change and a short copy (the text lies outside `into`).
        into.resize(text.size());
        detail::CopyShort(reinterpret_cast<uint8_t*>(into.data()), text.data(), text.size());
    }
    // The wire bytes of the next string, in place, when they are well-formed UTF-8; else the text with
    // U+FFFD replacements, kept in `replaced`. Valid while the buffer and `replaced` are. ASCII is
    // taken inline; other text goes through the UTF-8 check.
    [[gnu::always_inline]] std::string_view ReadStringView(std::string& replaced) {
        const uint32_t length = ReadUInt32();
        if (length == 0) return {};
        // Advance checks the length against the array before anything is read.
        const std::string_view bytes(reinterpret_cast<const char*>(Advance(length)), length);
        if (detail::IsAscii(bytes)) [[likely]]
            return bytes;
        return WireText(bytes, replaced);
    }
    template <class E>
    requires std::is_enum_v<E> E ReadEnum() {
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(ReadInt32()));
    }
    // One value of an enumeration type known at run time (InvalidCastException for another type).
    platform::Boxed ReadEnum(const platform::TypeInfo* type);

    // ---- Arrays, lists and collections of the primitive kinds -------------------------------------------
    // The collection form of any sized range of a primitive kind or an enumeration: count, elements.
    template <class C>
    requires SegmentCollection<C>
    void Write(const C& values);

    std::vector<uint8_t> ReadByteArray() { return ReadArrayOf<uint8_t>(); }
    std::vector<int8_t> ReadSByteArray() { return ReadArrayOf<int8_t>(); }
    std::vector<bool> ReadBooleanArray() { return ReadArrayOf<bool>(); }
    std::vector<int16_t> ReadInt16Array() { return ReadArrayOf<int16_t>(); }
    std::vector<uint16_t> ReadUInt16Array() { return ReadArrayOf<uint16_t>(); }
    std::vector<char16_t> ReadCharArray() { return ReadArrayOf<char16_t>(); }
    std::vector<int32_t> ReadInt32Array() { return ReadArrayOf<int32_t>(); }
    std::vector<uint32_t> ReadUInt32Array() { return ReadArrayOf<uint32_t>(); }
    std::vector<float> ReadFloatArray() { return ReadArrayOf<float>(); }
    std::vector<float> ReadSingleArray() { return ReadArrayOf<float>(); }
    std::vector<int64_t> ReadInt64Array() { return ReadArrayOf<int64_t>(); }
    std::vector<uint64_t> ReadUInt64Array() { return ReadArrayOf<uint64_t>(); }
    std::vector<double> ReadDoubleArray() { return ReadArrayOf<double>(); }
    std::vector<platform::DateTime> ReadDateTimeArray() { return ReadArrayOf<platform::DateTime>(); }
    std::vector<platform::TimeSpan> ReadTimeSpanArray() { return ReadArrayOf<platform::TimeSpan>(); }
    std::vector<platform::Decimal> ReadDecimalArray() { return ReadArrayOf<platform::Decimal>(); }
    std::vector<std::string> ReadStringArray() { return ReadArrayOf<std::string>(); }

    platform::List<uint8_t> ReadByteList() { return ReadGenericOf<uint8_t, platform::List<uint8_t>>(); }
    platform::List<int8_t> ReadSByteList() { return ReadGenericOf<int8_t, platform::List<int8_t>>(); }
    platform::List<bool> ReadBooleanList() { return ReadGenericOf<bool, platform::List<bool>>(); }
    platform::List<int16_t> ReadInt16List() { return ReadGenericOf<int16_t, platform::List<int16_t>>(); }
    platform::List<uint16_t> ReadUInt16List() { return ReadGenericOf<uint16_t, platform::List<uint16_t>>(); }
    platform::List<char16_t> ReadCharList() { return ReadGenericOf<char16_t, platform::List<char16_t>>(); }
    platform::List<int32_t> ReadInt32List() { return ReadGenericOf<int32_t, platform::List<int32_t>>(); }
    platform::List<uint32_t> ReadUInt32List() { return ReadGenericOf<uint32_t, platform::List<uint32_t>>(); }
    platform::List<float> ReadFloatList() { return ReadGenericOf<float, platform::List<float>>(); }
    platform::List<float> ReadSingleList() { return ReadFloatList(); }
    platform::List<int64_t> ReadInt64List() { return ReadGenericOf<int64_t, platform::List<int64_t>>(); }
    platform::List<uint64_t> ReadUInt64List() { return ReadGenericOf<uint64_t, platform::List<uint64_t>>(); }
    platform::List<double> ReadDoubleList() { return ReadGenericOf<double, platform::List<double>>(); }
    platform::List<platform::DateTime> ReadDateTimeList() {
        return ReadGenericOf<platform::DateTime, platform::List<platform::DateTime>>();
    }
    platform::List<platform::TimeSpan> ReadTimeSpanList() {
        return ReadGenericOf<platform::TimeSpan, platform::List<platform::TimeSpan>>();
    }
    platform::List<platform::Decimal> ReadDecimalList() {
        return ReadGenericOf<platform::Decimal, platform::List<platform::Decimal>>();
    }
    platform::List<std::string> ReadStringList() {
        return ReadGenericOf<std::string, platform::List<std::string>>();
    }

    // Read<Kind>Generic<T>: a new T (any collection with push_back, Add or insert) filled with the
    // elements read. A count of 2^31 or more gives an empty T and reads nothing more.
    template <class T>
    T ReadByteGeneric() {
        return ReadGenericOf<uint8_t, T>();
    }
    template <class T>
    T ReadSByteGeneric() {
        return ReadGenericOf<int8_t, T>();
    }
    template <class T>
    T ReadBooleanGeneric() {
        return ReadGenericOf<bool, T>();
    }
    template <class T>
    T ReadInt16Generic() {
        return ReadGenericOf<int16_t, T>();
    }
    template <class T>
    T ReadUInt16Generic() {
        return ReadGenericOf<uint16_t, T>();
    }
    template <class T>
    T ReadCharGeneric() {
        return ReadGenericOf<char16_t, T>();
    }
    template <class T>
    T ReadInt32Generic() {
        return ReadGenericOf<int32_t, T>();
    }
    template <class T>
    T ReadUInt32Generic() {
        return ReadGenericOf<uint32_t, T>();
    }
    template <class T>
    T ReadSingleGeneric() {
        return ReadGenericOf<float, T>();
    }
    template <class T>
    T ReadInt64Generic() {
        return ReadGenericOf<int64_t, T>();
    }
    template <class T>
    T ReadUInt64Generic() {
        return ReadGenericOf<uint64_t, T>();
    }
    template <class T>
    T ReadDoubleGeneric() {
        return ReadGenericOf<double, T>();
    }
    template <class T>
    T ReadDateTimeGeneric() {
        return ReadGenericOf<platform::DateTime, T>();
    }
    template <class T>
    T ReadTimeSpanGeneric() {
        return ReadGenericOf<platform::TimeSpan, T>();
    }
    template <class T>
    T ReadDecimalGeneric() {
        return ReadGenericOf<platform::Decimal, T>();
    }
    template <class T>
    T ReadStringGeneric() {
        return ReadGenericOf<std::string, T>();
    }

    // The array form of element E (count, then elements); a negative count raises OverflowException.
    template <class E>
    std::vector<E> ReadArrayOf() {
        std::vector<E> items;
        ReadArrayOf(items);
        return items;
    }
    // The same into `into`, reusing its elements and storage; it grows only as elements are read. On an
    // error `into` holds some valid elements.
    template <class E>
    void ReadArrayOf(std::vector<E>& into);
    // The collection form of element E into a new C; a count of 2^31 or more gives an empty C.
    template <class E, class C>
    C ReadGenericOf();
    // One element of kind E; inline into every caller, as the readers it picks are.
    template <class E>
    [[gnu::always_inline]] E ReadElement();

    // ---- Dispatch by run-time type (SegmentDispatch.cpp) -----------------------------------------------
    // One value by its type: the primitive kinds and enumerations; anything else (a time span, null, a
    // record) raises "错误!基类不能序列化这个类:{0}" and writes nothing.
    void WriteValue(const platform::Boxed& value);
    template <class T>
    void WriteValue(const T& value);
    // One value of `type`: an enumeration in its 32-bit form, else its primitive kind; null (nothing
    // read) for a type without a kind.
    platform::Boxed ReadValue(const platform::TypeInfo* type);
    platform::Boxed ReadValue(platform::TypeCode kind);
    // ReadValue of T's type; T{} when nothing is read.
    template <class T>
    T ReadValue();

    // An array of a primitive kind or of time spans; anything else (null included) raises the
    // cannot-serialize error before anything is written.
    void WriteArray(const platform::Boxed& value);
    template <class T>
    void WriteArray(const std::vector<T>& array) {
        WriteArray(platform::Boxed::From(array));
    }
    // Count and elements of the element type's kind; any other kind (time span included) raises.
    platform::Boxed ReadArray(const platform::TypeInfo* elementType);
    platform::Boxed ReadArray(platform::TypeCode kind);
    template <class T>
    std::vector<T> ReadArray();

    // A list of a primitive kind, a time span or an enumeration (its enumeration numbers).
    void WriteList(const platform::Boxed& value);
    // A list of elementType (registered); enumerations with a signed 32-bit underlying type only.
    platform::Boxed ReadList(const platform::TypeInfo* elementType);
    template <class T>
    platform::List<T> ReadList() {
        return platform::List<T>(ReadArray<T>());
    }

    // Any registered array, list or collection of a primitive kind or time span; any other value raises
    // the cannot-serialize error and writes nothing.
    void WriteGeneric(const platform::Boxed& value);
    // A new collectionType (registered, with a parameterless constructor) filled with the elements read.
    platform::Boxed ReadGeneric(const platform::TypeInfo* collectionType);

protected:
    // Packed-form subclasses may fit more than one count into a byte.
    enum class ElementForm : uint8_t { RawByte, Int16, Int32, Int64, Decimal, String };
    // The most elements of a form the bytes left in the record can still hold.
    virtual int64_t MaxElementsLeft(ElementForm form) const;

    // The integer and string forms of a packed subclass (Segment2), reached through the public writers
    // and readers when Version is not Version1. The defaults are the plain forms.
    virtual void PackedWrite16(uint16_t value) { WriteCounted(value); }
    virtual void PackedWrite32(uint32_t value) { WriteCounted(value); }
    virtual void PackedWrite64(uint64_t value) { WriteCounted(value); }
    virtual void PackedWriteText(std::string_view value) { WriteText(value); }
    virtual uint16_t PackedRead16() { return static_cast<uint16_t>(ReadCounted(4)); }
    virtual uint32_t PackedRead32() { return static_cast<uint32_t>(ReadCounted(4)); }
    virtual uint64_t PackedRead64() { return ReadCounted(8); }

    // Checked access to `size` bytes at `index`: IndexOutOfRangeException unless they lie inside Buffer
    // (NullReferenceException without one). Checked against the array's data and length as taken when
    // it was attached: an array's length never changes while a segment is over it.
    [[gnu::always_inline]] uint8_t* Span(int64_t index, int64_t size) {
        if (index < 0 || size < 0 || index + size > size_) [[unlikely]]
            ThrowBadSpan(index, size);
        return data_ + index;
    }
    // Span at Position, then Position += size.
    [[gnu::always_inline]] uint8_t* Advance(int64_t size) {
        uint8_t* at = Span(position_, size);
        position_ += static_cast<int32_t>(size);
        return at;
    }
    [[noreturn]] static void ThrowOutOfRange();
    [[noreturn]] static void ThrowNullBuffer();
    // NullReferenceException without an array, SegmentFullException for bytes past the array's end,
    // else IndexOutOfRangeException.
    [[noreturn]] void ThrowBadSpan(int64_t index, int64_t size) const;
    int64_t BytesLeft() const;
    // The n low-order bytes of value, little-endian, at Position.
    void WriteLowBytes(uint64_t value, int32_t n);
    // The OR of n bytes at Position, byte k shifted by 8 × (k mod width).
    uint64_t ReadLowBytes(int32_t n, int32_t widthBytes);
    // The UTF-8 bytes a text is written as: itself when well-formed, else with U+FFFD replacements.
    static std::string_view WireText(std::string_view value, std::string& replaced);

    void SetVersion(SegmentVersion version) { version_ = version; }
    bool IsPacked() const { return version_ != SegmentVersion::Version1; }

    // The plain forms: a count byte and the significant low bytes; a string's 02, length and bytes.
    // These, the public integer writers and readers and the span checks are forced inline into every
    // caller: a call costs as much as the work.
    [[gnu::always_inline]] void WriteCounted(uint64_t value) {
        const auto n = detail::SignificantBytes(value);
        uint8_t* at = Advance(1 + n);
        at[0] = static_cast<uint8_t>(n);
        detail::StoreLow(at + 1, value, n);
    }
    [[gnu::always_inline]] uint64_t ReadCounted(int32_t widthBytes) {
        const int32_t n = *Advance(1);
        if (n > widthBytes) [[unlikely]]
            return ReadLowBytes(n, widthBytes);
        if (int64_t{position_} + 8 <= size_) [[likely]] {
            // Eight bytes lie inside the array: one load, cut to the n that belong to the value.
            uint64_t word;
            std::memcpy(&word, data_ + position_, 8);
            position_ += n;
            return detail::KeepLow(word, n);
        }
        if (n == 0) return 0;
        return detail::LoadLow(Advance(n), n);
    }
    // Empty is 00; ASCII goes straight to the bytes, other text through the UTF-8 check.
    [[gnu::always_inline]] void WriteText(std::string_view value) {
        if (value.empty()) {
            WriteRawByte(0);
            return;
        }
        if (!detail::IsAscii(value)) [[unlikely]]
            return WriteCheckedText(value);
        WriteTextBytes(value);
    }
    // The string form of text that is already what goes on the wire.
    [[gnu::always_inline]] void WriteTextBytes(std::string_view text) {
        if (text.size() > static_cast<size_t>(MaxStringBytes)) [[unlikely]]
            ThrowTextTooLong(text.size());
        const auto length = static_cast<int32_t>(text.size());
        uint8_t* at = Advance(3 + length);
        at[0] = StringRecordSize;
        at[1] = static_cast<uint8_t>(length);
        at[2] = static_cast<uint8_t>(length >> 8);
        detail::CopyShort(at + 3, text.data(), text.size());
    }
    void WriteCheckedText(std::string_view value);
    [[noreturn]] static void ThrowTextTooLong(size_t bytes);

private:
    friend class BufferPool;

    // Buffer = buffer, with the data pointer and length every access is checked against.
    void Attach(ByteArray buffer) {
        buffer_ = std::move(buffer);
        data_ = buffer_ ? buffer_->data() : nullptr;
        size_ = buffer_ ? static_cast<int64_t>(buffer_->size()) : -1;  // no array: every span fails
    }

    void WriteRawByte(uint8_t value) { *Advance(1) = value; }
    uint8_t ReadRawByte() { return *Advance(1); }
    void CheckElementCount(int64_t count, ElementForm form) const;
    template <class E>
    static constexpr ElementForm FormOf();

    ByteArray buffer_;
    uint8_t* data_ = nullptr;
    int64_t size_ = -1;
    int32_t offset_ = 0;
    int32_t count_ = 0;
    int32_t position_ = 0;
    bool isDespose_ = true;
    int32_t length_ = 0;
    bool isRecovery_ = false;
    int32_t referenceCount_ = 0;
    SegmentVersion version_ = SegmentVersion::Version1;
};

}  // namespace Net::System

#include "framework/serialization/SegmentTemplates.h"
