#pragma once

#include <string>
#include <vector>

#include "framework/serialization/ISerialize.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeInfo.h"

// The generic binders of NetConvertFast2: one value, an array or a list of a primitive kind or an
// enumeration, in exactly the bytes the segment's own value and collection writers produce (an array
// and a list of the same elements give the same bytes). Stateless; any thread, each on its own segment.
// The typed templates serve types known at compile time; the *Of forms serve a type known only at
// run time (an enumeration registered by its type), through the untyped face alone.
namespace Binding {

namespace detail {

// The elements of an array or list of T; an element type without a kind (DBNull) cannot be read.
template <class T>
std::vector<T> ReadElements(Net::System::Segment& stream) {
    if constexpr (Net::System::SegmentElement<T>) {
        return stream.ReadArray<T>();
    } else {
        throw platform::Exception("错误!");
    }
}

}  // namespace detail

// One value of T: a primitive kind, an enumeration (its 32-bit number) or DBNull (reads nothing).
template <class T>
struct BaseBind final : Net::Serialize::ISerialize<T> {
    void Write(const T& value, Net::System::Segment& stream) override { stream.WriteValue<T>(value); }
    T Read(Net::System::Segment& stream) override { return stream.ReadValue<T>(); }
    // Dispatches on the value's own type: a value of another kind is written in that kind's encoding.
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        stream.WriteValue(value);
    }
    // Null for a type without a kind (DBNull), which reads nothing.
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        if constexpr (Net::System::SegmentElement<T> && !std::is_same_v<T, platform::TimeSpan>) {
            return platform::Boxed::From(Read(stream));
        } else {
            return platform::Boxed();
        }
    }
};

// An array (std::vector) of T: the count, then the elements.
template <class T>
struct BaseArrayBind final : Net::Serialize::ISerialize<std::vector<T>> {
    void Write(const std::vector<T>& value, Net::System::Segment& stream) override {
        if constexpr (Net::System::SegmentElement<T>) {
            stream.Write(value);
        } else {
            stream.WriteArray(platform::Boxed::From(value));  // raises the cannot-serialize error
        }
    }
    // Never null: an empty array for a zero count.
    std::vector<T> Read(Net::System::Segment& stream) override { return detail::ReadElements<T>(stream); }
    // An array of exactly T goes the typed way (the boxed dispatch knows no enumeration arrays).
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        if (value.Is<std::vector<T>>()) {
            Write(value.Ref<std::vector<T>>(), stream);
        } else {
            stream.WriteArray(value);
        }
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};

// A list (platform::List) of T: the same bytes as the array.
template <class T>
struct BaseListBind final : Net::Serialize::ISerialize<platform::List<T>> {
    void Write(const platform::List<T>& value, Net::System::Segment& stream) override {
        if constexpr (Net::System::SegmentElement<T>) {
            stream.Write(value);
        } else {
            stream.WriteList(platform::Boxed::From(value));  // raises the cannot-serialize error
        }
    }
    platform::List<T> Read(Net::System::Segment& stream) override {
        return platform::List<T>(detail::ReadElements<T>(stream));
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        stream.WriteList(value);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};

// BaseBind of a type known at run time.
struct BaseBindOf final : Net::Serialize::ISerialize<> {
    explicit BaseBindOf(const platform::TypeInfo* type) : type(type) {}
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        stream.WriteValue(value);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override { return stream.ReadValue(type); }
    const platform::TypeInfo* type;
};

// BaseArrayBind of an array type known at run time; an enumeration's elements go as their 32-bit
// numbers, as in the typed form.
struct BaseArrayBindOf final : Net::Serialize::ISerialize<> {
    explicit BaseArrayBindOf(const platform::TypeInfo* arrayType) : arrayType(arrayType) {}
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override;
    platform::Boxed ReadValue(Net::System::Segment& stream) override;
    const platform::TypeInfo* arrayType;
};

// BaseListBind of an element type known at run time.
struct BaseListBindOf final : Net::Serialize::ISerialize<> {
    explicit BaseListBindOf(const platform::TypeInfo* elementType) : elementType(elementType) {}
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        stream.WriteList(value);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override { return stream.ReadList(elementType); }
    const platform::TypeInfo* elementType;
};

}  // namespace Binding
