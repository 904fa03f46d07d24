#pragma once

// Template members of Segment (included at the end of Segment.h; not for direct inclusion).

#include <algorithm>
#include <bit>
#include <cstring>
#include <ranges>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/runtime/Exceptions.h"

namespace Net::System {

namespace detail {

// "错误!基类不能序列化这个类:{0}" with {0} the value's (or type's) text: the one error of values the
// encoding cannot carry.
[[noreturn]] void ThrowCannotSerialize(const std::string& text);
// The text form of a value for that error: its boxed text when T is registered, else the C++ type name.
template <class T>
std::string TextForError(const T& value) {
    if (platform::TypeOf<T>() != nullptr) return platform::Boxed::From(value).ToString();
    return typeid(T).name();
}
template <class T>
std::string TypeNameForError() {
    const platform::TypeInfo* type = platform::TypeOf<T>();
    return type != nullptr ? type->FullName() : typeid(T).name();
}

// Adds one element to a collection the way its type allows.
template <class C, class E>
void AddElement(C& collection, E&& element) {
    if constexpr (requires { collection.push_back(std::forward<E>(element)); }) {
        collection.push_back(std::forward<E>(element));
    } else if constexpr (requires { collection.Add(std::forward<E>(element)); }) {
        collection.Add(std::forward<E>(element));
    } else {
        collection.insert(std::forward<E>(element));
    }
}

// Room for the first elements of a collection announced with `count`: the collection grows as the
// elements are read, so an allocation never runs ahead of the bytes that prove them.
template <class C>
void ReserveAhead(C& collection, int64_t count) {
    if constexpr (requires { collection.reserve(size_t{}); }) {
        constexpr int64_t kAheadBytes = 64 * 1024;
        using E = typename C::value_type;
        const int64_t ahead = kAheadBytes / static_cast<int64_t>(sizeof(E));
        collection.reserve(static_cast<size_t>(count < ahead ? count : ahead));
    }
}

}  // namespace detail

template <class E>
constexpr Segment::ElementForm Segment::FormOf() {
    if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int8_t> || std::is_same_v<E, bool>) {
        return ElementForm::RawByte;
    } else if constexpr (std::is_same_v<E, int16_t> || std::is_same_v<E, uint16_t> ||
                         std::is_same_v<E, char16_t>) {
        return ElementForm::Int16;
    } else if constexpr (std::is_same_v<E, int32_t> || std::is_same_v<E, uint32_t> ||
                         std::is_same_v<E, float> || std::is_enum_v<E>) {
        return ElementForm::Int32;
    } else if constexpr (std::is_same_v<E, platform::Decimal>) {
        return ElementForm::Decimal;
    } else if constexpr (std::is_same_v<E, std::string>) {
        return ElementForm::String;
    } else {
        return ElementForm::Int64;
    }
}

namespace detail {

// The unsigned bits an element of a plain integer-based kind is written with, and their width in bytes;
// width 0 for the kinds written some other way.
template <class E>
constexpr int32_t PlainWidth() {
    if constexpr (std::is_same_v<E, int16_t> || std::is_same_v<E, uint16_t> || std::is_same_v<E, char16_t>) {
        return 2;
    } else if constexpr (std::is_same_v<E, int32_t> || std::is_same_v<E, uint32_t> ||
                         std::is_same_v<E, float>) {
        return 4;
    } else if constexpr (std::is_same_v<E, int64_t> || std::is_same_v<E, uint64_t> ||
                         std::is_same_v<E, double>) {
        return 8;
    } else {
        return 0;
    }
}
template <class E>
uint64_t PlainBits(E value) {
    if constexpr (std::is_same_v<E, float>) {
        return std::bit_cast<uint32_t>(value);
    } else if constexpr (std::is_same_v<E, double>) {
        return std::bit_cast<uint64_t>(value);
    } else if constexpr (sizeof(E) == 2) {
        return static_cast<uint16_t>(value);
    } else if constexpr (sizeof(E) == 4) {
        return static_cast<uint32_t>(value);
    } else {
        return static_cast<uint64_t>(value);
    }
}

}  // namespace detail

template <class C>
requires SegmentCollection<C>
void Segment::Write(const C& values) {
    using E = std::ranges::range_value_t<C>;
    const auto count = static_cast<int64_t>(std::ranges::size(values));
    Write(static_cast<uint32_t>(count));
    if constexpr (detail::PlainWidth<E>() != 0) {
        // Integers in the plain form, when the array has room for every element at its widest: one
        // bounds check for the whole collection instead of one per element.
        constexpr int64_t widest = 1 + detail::PlainWidth<E>();
        if (!IsPacked() && position_ >= 0 && count <= (size_ - position_) / widest) {
            constexpr int64_t width = detail::PlainWidth<E>();
            // All but the last `width` elements store their whole width without a branch on n: the bytes
            // past a value's n are overwritten by the next element, and the last ones, stored exactly,
            // cover at least `width` bytes, so no byte past the collection is touched.
            const int64_t wide = std::endian::native == std::endian::little ? count - width : 0;
            uint8_t* at = data_ + position_;
            auto it = std::ranges::begin(values);
            for (int64_t k = 0; k < count; ++k, ++it) {
                const uint64_t bits = detail::PlainBits(static_cast<E>(*it));
                const auto n = detail::SignificantBytes(bits);
                at[0] = static_cast<uint8_t>(n);
                if (k < wide) {
                    std::memcpy(at + 1, &bits, width);
                } else {
                    detail::StoreLow(at + 1, bits, n);
                }
                at += 1 + n;
            }
            position_ = static_cast<int32_t>(at - data_);
            return;
        }
    }
    for (const auto& value : values) {
        if constexpr (std::is_same_v<E, std::string>) {
            Write(std::string_view(value));
        } else {
            E element = value;  // a proxy (std::vector<bool>) becomes the plain value
            Write(element);
        }
    }
}

template <class E>
inline E Segment::ReadElement() {
    if constexpr (std::is_same_v<E, uint8_t>)
        return ReadByte();
    else if constexpr (std::is_same_v<E, int8_t>)
        return ReadSByte();
    else if constexpr (std::is_same_v<E, bool>)
        return ReadBoolean();
    else if constexpr (std::is_same_v<E, int16_t>)
        return ReadInt16();
    else if constexpr (std::is_same_v<E, uint16_t>)
        return ReadUInt16();
    else if constexpr (std::is_same_v<E, char16_t>)
        return ReadChar();
    else if constexpr (std::is_same_v<E, int32_t>)
        return ReadInt32();
    else if constexpr (std::is_same_v<E, uint32_t>)
        return ReadUInt32();
    else if constexpr (std::is_same_v<E, float>)
        return ReadFloat();
    else if constexpr (std::is_same_v<E, int64_t>)
        return ReadInt64();
    else if constexpr (std::is_same_v<E, uint64_t>)
        return ReadUInt64();
    else if constexpr (std::is_same_v<E, double>)
        return ReadDouble();
    else if constexpr (std::is_same_v<E, platform::DateTime>)
        return ReadDateTime();
    else if constexpr (std::is_same_v<E, platform::TimeSpan>)
        return ReadTimeSpan();
    else if constexpr (std::is_same_v<E, platform::Decimal>)
        return ReadDecimal();
    else if constexpr (std::is_same_v<E, std::string>)
        return ReadString();
    else {
        static_assert(std::is_enum_v<E>, "not an element kind of the value encoding");
        return ReadEnum<E>();
    }
}

template <class E>
void Segment::ReadArrayOf(std::vector<E>& into) {
    int32_t count = ReadInt32();
    // A negative length cannot make an array.
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    CheckElementCount(count, FormOf<E>());
    if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int8_t>) {
        const uint8_t* bytes = Advance(count);
        into.assign(reinterpret_cast<const E*>(bytes), reinterpret_cast<const E*>(bytes) + count);
    } else {
        const auto wanted = static_cast<size_t>(count);
        // Elements already there are overwritten in place (a string keeps its storage); the rest are
        // appended as they are read.
        const size_t reuse = std::min(wanted, into.size());
        into.resize(reuse);
        for (size_t i = 0; i < reuse; ++i) {
            if constexpr (std::is_same_v<E, std::string>) {
                ReadString(into[i]);
            } else {
                into[i] = ReadElement<E>();
            }
        }
        if (reuse < wanted) {
            detail::ReserveAhead(into, count);
            for (size_t i = reuse; i < wanted; ++i) into.push_back(ReadElement<E>());
        }
    }
}

template <class E, class C>
C Segment::ReadGenericOf() {
    int32_t count = ReadInt32();
    C items{};
    // Counts of 2^31 and more arrive negative: the loop below would not run.
    if (count <= 0) return items;
    CheckElementCount(count, FormOf<E>());
    detail::ReserveAhead(items, count);
    for (int32_t i = 0; i < count; ++i) detail::AddElement(items, ReadElement<E>());
    return items;
}

template <class T>
void Segment::WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, platform::Boxed>) {
        WriteValue(static_cast<const platform::Boxed&>(value));
    } else if constexpr (IsSegmentKind<T> && !std::is_same_v<T, platform::TimeSpan>) {
        Write(value);
    } else if constexpr (std::is_enum_v<T>) {
        Write(value);
    } else {
        detail::ThrowCannotSerialize(detail::TextForError(value));
    }
}

template <class T>
T Segment::ReadValue() {
    if constexpr (IsSegmentKind<T> && !std::is_same_v<T, platform::TimeSpan>) {
        return ReadElement<T>();
    } else if constexpr (std::is_enum_v<T>) {
        return ReadEnum<T>();
    } else {
        return T{};  // a type without a kind reads nothing
    }
}

template <class T>
std::vector<T> Segment::ReadArray() {
    if constexpr ((IsSegmentKind<T> && !std::is_same_v<T, platform::TimeSpan>) || std::is_enum_v<T>) {
        // Enumerations of every width travel as their 32-bit numbers, as the writers put them.
        return ReadArrayOf<T>();
    } else {
        detail::ThrowCannotSerialize(detail::TypeNameForError<T>());
    }
}

}  // namespace Net::System
