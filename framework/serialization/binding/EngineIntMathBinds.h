#pragma once

#include <cstdint>
#include <memory>

#include "framework/serialization/binding/RecordBind.h"
#include "platform/engine/EngineMath.h"
#include "platform/runtime/Exceptions.h"

// Binders of the engine's integer value types: one presence byte, then the fields that are not 0 as
// signed 32-bit integers (count-prefixed; a negative value takes four bytes). The framework's binder
// table does not list them, so NetConvertFast2 gives them no type index unless a program's own table
// does. Stateless; any thread.
namespace Binding {

namespace detail {

// The record of a type whose fields are all signed 32-bit integers: field k (from 1) at presence bit
// 1 << (k - 1), written only when it is not 0, read back as 0 when absent.
template <class T, auto... Fields>
struct Int32FieldsRecord {
    static_assert(sizeof...(Fields) <= 8, "one presence byte");

    static void Write(const T& value, Net::System::Segment& stream) {
        int32_t at = BeginRecord(stream, 1);
        uint8_t bits = 0;
        uint8_t mask = 1;
        auto field = [&](int32_t number) {
            if (number != 0) {
                bits = static_cast<uint8_t>(bits | mask);
                stream.Write(number);
            }
            mask = static_cast<uint8_t>(mask << 1);
        };
        (field(value.*Fields), ...);
        EndRecord(stream, at, bits);
    }

    static void Read(Net::System::Segment& stream, T& value) {
        uint8_t bits = stream.ReadByte();
        uint8_t mask = 1;
        auto field = [&](int32_t& number) {
            number = (bits & mask) != 0 ? stream.ReadInt32() : 0;
            mask = static_cast<uint8_t>(mask << 1);
        };
        (field(value.*Fields), ...);
    }
};

// The element binder of such a value type.
template <class T, auto... Fields>
struct Int32ValueBind : Net::Serialize::ISerialize<T> {
    using Record = Int32FieldsRecord<T, Fields...>;
    void Write(const T& value, Net::System::Segment& stream) override { Record::Write(value, stream); }
    T Read(Net::System::Segment& stream) override {
        T value{};
        Record::Read(stream, value);
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<T>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};

}  // namespace detail

// the engine's integer rectangle: x 0x01, y 0x02, width 0x04, height 0x08.
struct EngineRectIntBind final
    : detail::Int32ValueBind<platform::RectInt, &platform::RectInt::x, &platform::RectInt::y,
                             &platform::RectInt::width, &platform::RectInt::height> {};
struct EngineRectIntArrayBind final : detail::RecordArrayBind<platform::RectInt, EngineRectIntBind, 1> {};
struct EngineRectIntGenericBind final : detail::RecordGenericBind<platform::RectInt, EngineRectIntBind, 1> {};

// the engine's rectangle offset, held by reference: left 0x01, right 0x02, top 0x04, bottom 0x08. A
// null offset fails with NullReferenceException after its presence byte has been reserved; reading
// always gives a new offset.
struct EngineRectOffsetBind final : Net::Serialize::ISerialize<std::shared_ptr<platform::RectOffset>> {
    using Record = detail::Int32FieldsRecord<platform::RectOffset, &platform::RectOffset::left,
                                             &platform::RectOffset::right, &platform::RectOffset::top,
                                             &platform::RectOffset::bottom>;
    void Write(const std::shared_ptr<platform::RectOffset>& value, Net::System::Segment& stream) override {
        if (!value) {
            detail::BeginRecord(stream, 1);
            throw platform::NullReferenceException("Object reference not set to an instance of an object.");
        }
        Record::Write(*value, stream);
    }
    std::shared_ptr<platform::RectOffset> Read(Net::System::Segment& stream) override {
        auto value = std::make_shared<platform::RectOffset>();
        Record::Read(stream, *value);
        return value;
    }
    // A null object passes on to Write, which fails.
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<std::shared_ptr<platform::RectOffset>>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineRectOffsetArrayBind final
    : detail::RecordArrayBind<std::shared_ptr<platform::RectOffset>, EngineRectOffsetBind, 1> {};
struct EngineRectOffsetGenericBind final
    : detail::RecordGenericBind<std::shared_ptr<platform::RectOffset>, EngineRectOffsetBind, 1> {};

// the engine's 2-component integer vector: x 0x01, y 0x02.
struct EngineVector2IntBind final
    : detail::Int32ValueBind<platform::Vector2Int, &platform::Vector2Int::x, &platform::Vector2Int::y> {};
struct EngineVector2IntArrayBind final
    : detail::RecordArrayBind<platform::Vector2Int, EngineVector2IntBind, 1> {};
struct EngineVector2IntGenericBind final
    : detail::RecordGenericBind<platform::Vector2Int, EngineVector2IntBind, 1> {};

// the engine's 3-component integer vector: x 0x01, y 0x02, z 0x04.
struct EngineVector3IntBind final
    : detail::Int32ValueBind<platform::Vector3Int, &platform::Vector3Int::x, &platform::Vector3Int::y,
                             &platform::Vector3Int::z> {};
struct EngineVector3IntArrayBind final
    : detail::RecordArrayBind<platform::Vector3Int, EngineVector3IntBind, 1> {};
struct EngineVector3IntGenericBind final
    : detail::RecordGenericBind<platform::Vector3Int, EngineVector3IntBind, 1> {};

}  // namespace Binding
