#pragma once

#include <cstdint>

#include "framework/serialization/binding/RecordBind.h"
#include "platform/engine/EngineMath.h"

// Binders of the engine's value types, in the form the binder generator emits: one presence byte,
// then the fields that are not 0. The engine's own defaults (a white colour, the identity rotation) are
// not the record's defaults: an absent field reads back as 0. Stateless; any thread.
namespace Binding {

// the engine's 2-component float vector: x 0x01, y 0x02, floats.
struct EngineVector2Bind final : Net::Serialize::ISerialize<platform::Vector2> {
    void Write(const platform::Vector2& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.x != 0.0f) {
            bits |= 0x01;
            stream.Write(value.x);
        }
        if (value.y != 0.0f) {
            bits |= 0x02;
            stream.Write(value.y);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Vector2 Read(Net::System::Segment& stream) override {
        platform::Vector2 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Vector2>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineVector2ArrayBind final : detail::RecordArrayBind<platform::Vector2, EngineVector2Bind, 1> {};
struct EngineVector2GenericBind final : detail::RecordGenericBind<platform::Vector2, EngineVector2Bind, 1> {};

// the engine's 3-component float vector: x 0x01, y 0x02, z 0x04, floats.
struct EngineVector3Bind final : Net::Serialize::ISerialize<platform::Vector3> {
    void Write(const platform::Vector3& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.x != 0.0f) {
            bits |= 0x01;
            stream.Write(value.x);
        }
        if (value.y != 0.0f) {
            bits |= 0x02;
            stream.Write(value.y);
        }
        if (value.z != 0.0f) {
            bits |= 0x04;
            stream.Write(value.z);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Vector3 Read(Net::System::Segment& stream) override {
        platform::Vector3 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Vector3>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineVector3ArrayBind final : detail::RecordArrayBind<platform::Vector3, EngineVector3Bind, 1> {};
struct EngineVector3GenericBind final : detail::RecordGenericBind<platform::Vector3, EngineVector3Bind, 1> {};

// the engine's 4-component float vector: x 0x01, y 0x02, z 0x04, w 0x08, floats.
struct EngineVector4Bind final : Net::Serialize::ISerialize<platform::Vector4> {
    void Write(const platform::Vector4& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.x != 0.0f) {
            bits |= 0x01;
            stream.Write(value.x);
        }
        if (value.y != 0.0f) {
            bits |= 0x02;
            stream.Write(value.y);
        }
        if (value.z != 0.0f) {
            bits |= 0x04;
            stream.Write(value.z);
        }
        if (value.w != 0.0f) {
            bits |= 0x08;
            stream.Write(value.w);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Vector4 Read(Net::System::Segment& stream) override {
        platform::Vector4 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.w = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Vector4>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineVector4ArrayBind final : detail::RecordArrayBind<platform::Vector4, EngineVector4Bind, 1> {};
struct EngineVector4GenericBind final : detail::RecordGenericBind<platform::Vector4, EngineVector4Bind, 1> {};

// the engine's quaternion: x 0x01, y 0x02, z 0x04, w 0x08, floats.
struct EngineQuaternionBind final : Net::Serialize::ISerialize<platform::Quaternion> {
    void Write(const platform::Quaternion& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.x != 0.0f) {
            bits |= 0x01;
            stream.Write(value.x);
        }
        if (value.y != 0.0f) {
            bits |= 0x02;
            stream.Write(value.y);
        }
        if (value.z != 0.0f) {
            bits |= 0x04;
            stream.Write(value.z);
        }
        if (value.w != 0.0f) {
            bits |= 0x08;
            stream.Write(value.w);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Quaternion Read(Net::System::Segment& stream) override {
        platform::Quaternion value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.w = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Quaternion>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineQuaternionArrayBind final
    : detail::RecordArrayBind<platform::Quaternion, EngineQuaternionBind, 1> {};
struct EngineQuaternionGenericBind final
    : detail::RecordGenericBind<platform::Quaternion, EngineQuaternionBind, 1> {};

// the engine's float rectangle: x 0x01, y 0x02, width 0x04, height 0x08, floats.
struct EngineRectBind final : Net::Serialize::ISerialize<platform::Rect> {
    void Write(const platform::Rect& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.x != 0.0f) {
            bits |= 0x01;
            stream.Write(value.x);
        }
        if (value.y != 0.0f) {
            bits |= 0x02;
            stream.Write(value.y);
        }
        if (value.width != 0.0f) {
            bits |= 0x04;
            stream.Write(value.width);
        }
        if (value.height != 0.0f) {
            bits |= 0x08;
            stream.Write(value.height);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Rect Read(Net::System::Segment& stream) override {
        platform::Rect value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.width = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.height = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Rect>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineRectArrayBind final : detail::RecordArrayBind<platform::Rect, EngineRectBind, 1> {};
struct EngineRectGenericBind final : detail::RecordGenericBind<platform::Rect, EngineRectBind, 1> {};

// the engine's RGBA float colour: r 0x01, g 0x02, b 0x04, a 0x08, floats.
struct EngineColorBind final : Net::Serialize::ISerialize<platform::Color> {
    void Write(const platform::Color& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.r != 0.0f) {
            bits |= 0x01;
            stream.Write(value.r);
        }
        if (value.g != 0.0f) {
            bits |= 0x02;
            stream.Write(value.g);
        }
        if (value.b != 0.0f) {
            bits |= 0x04;
            stream.Write(value.b);
        }
        if (value.a != 0.0f) {
            bits |= 0x08;
            stream.Write(value.a);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Color Read(Net::System::Segment& stream) override {
        platform::Color value{};
        uint8_t bits = stream.ReadByte();
        value.r = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.g = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.b = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.a = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Color>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineColorArrayBind final : detail::RecordArrayBind<platform::Color, EngineColorBind, 1> {};
struct EngineColorGenericBind final : detail::RecordGenericBind<platform::Color, EngineColorBind, 1> {};

// the engine's RGBA byte colour: r 0x01, g 0x02, b 0x04, a 0x08, raw bytes.
struct EngineColor32Bind final : Net::Serialize::ISerialize<platform::Color32> {
    void Write(const platform::Color32& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.r != 0) {
            bits |= 0x01;
            stream.WriteByte(value.r);
        }
        if (value.g != 0) {
            bits |= 0x02;
            stream.WriteByte(value.g);
        }
        if (value.b != 0) {
            bits |= 0x04;
            stream.WriteByte(value.b);
        }
        if (value.a != 0) {
            bits |= 0x08;
            stream.WriteByte(value.a);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    platform::Color32 Read(Net::System::Segment& stream) override {
        platform::Color32 value{};
        uint8_t bits = stream.ReadByte();
        value.r = (bits & 0x01) != 0 ? stream.ReadByte() : uint8_t{0};
        value.g = (bits & 0x02) != 0 ? stream.ReadByte() : uint8_t{0};
        value.b = (bits & 0x04) != 0 ? stream.ReadByte() : uint8_t{0};
        value.a = (bits & 0x08) != 0 ? stream.ReadByte() : uint8_t{0};
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<platform::Color32>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct EngineColor32ArrayBind final : detail::RecordArrayBind<platform::Color32, EngineColor32Bind, 1> {};
struct EngineColor32GenericBind final : detail::RecordGenericBind<platform::Color32, EngineColor32Bind, 1> {};

}  // namespace Binding
