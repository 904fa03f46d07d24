#pragma once

#include <cstdint>

#include "framework/base/math/Color.h"
#include "framework/base/math/Color32.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Rect.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "framework/base/math/Vector4.h"
#include "framework/serialization/binding/RecordBind.h"

// Binders of the framework's math values, in the form the binder generator emits: one presence byte,
// then the fields that are not 0 (a float -0.0 counts as 0, a NaN is written). Each type has an element
// binder, an array binder and a list binder. Stateless; any thread, each on its own segment.
namespace Binding {

// Net.Vector2: x 0x01, y 0x02, floats.
struct NetVector2Bind final : Net::Serialize::ISerialize<Net::Vector2> {
    void Write(const Net::Vector2& value, Net::System::Segment& stream) override {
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
    Net::Vector2 Read(Net::System::Segment& stream) override {
        Net::Vector2 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Vector2>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetVector2ArrayBind final : detail::RecordArrayBind<Net::Vector2, NetVector2Bind, 1> {};
struct NetVector2GenericBind final : detail::RecordGenericBind<Net::Vector2, NetVector2Bind, 1> {};

// Net.Vector3: x 0x01, y 0x02, z 0x04, floats.
struct NetVector3Bind final : Net::Serialize::ISerialize<Net::Vector3> {
    void Write(const Net::Vector3& value, Net::System::Segment& stream) override {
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
    Net::Vector3 Read(Net::System::Segment& stream) override {
        Net::Vector3 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Vector3>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetVector3ArrayBind final : detail::RecordArrayBind<Net::Vector3, NetVector3Bind, 1> {};
struct NetVector3GenericBind final : detail::RecordGenericBind<Net::Vector3, NetVector3Bind, 1> {};

// Net.Vector4: x 0x01, y 0x02, z 0x04, w 0x08, floats.
struct NetVector4Bind final : Net::Serialize::ISerialize<Net::Vector4> {
    void Write(const Net::Vector4& value, Net::System::Segment& stream) override {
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
    Net::Vector4 Read(Net::System::Segment& stream) override {
        Net::Vector4 value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.w = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Vector4>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetVector4ArrayBind final : detail::RecordArrayBind<Net::Vector4, NetVector4Bind, 1> {};
struct NetVector4GenericBind final : detail::RecordGenericBind<Net::Vector4, NetVector4Bind, 1> {};

// Net.Quaternion: x 0x01, y 0x02, z 0x04, w 0x08, floats.
struct NetQuaternionBind final : Net::Serialize::ISerialize<Net::Quaternion> {
    void Write(const Net::Quaternion& value, Net::System::Segment& stream) override {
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
    Net::Quaternion Read(Net::System::Segment& stream) override {
        Net::Quaternion value{};
        uint8_t bits = stream.ReadByte();
        value.x = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.y = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.z = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.w = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Quaternion>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetQuaternionArrayBind final : detail::RecordArrayBind<Net::Quaternion, NetQuaternionBind, 1> {};
struct NetQuaternionGenericBind final : detail::RecordGenericBind<Net::Quaternion, NetQuaternionBind, 1> {};

// Net.Rect: m_XMin 0x01, m_YMin 0x02, m_Width 0x04, m_Height 0x08, floats.
struct NetRectBind final : Net::Serialize::ISerialize<Net::Rect> {
    void Write(const Net::Rect& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.m_XMin != 0.0f) {
            bits |= 0x01;
            stream.Write(value.m_XMin);
        }
        if (value.m_YMin != 0.0f) {
            bits |= 0x02;
            stream.Write(value.m_YMin);
        }
        if (value.m_Width != 0.0f) {
            bits |= 0x04;
            stream.Write(value.m_Width);
        }
        if (value.m_Height != 0.0f) {
            bits |= 0x08;
            stream.Write(value.m_Height);
        }
        detail::EndRecord(stream, at, bits);
    }
    // Every serialized field is set, absent ones to 0 (not to the type's own defaults).
    Net::Rect Read(Net::System::Segment& stream) override {
        Net::Rect value{};
        uint8_t bits = stream.ReadByte();
        value.m_XMin = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.m_YMin = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.m_Width = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.m_Height = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Rect>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetRectArrayBind final : detail::RecordArrayBind<Net::Rect, NetRectBind, 1> {};
struct NetRectGenericBind final : detail::RecordGenericBind<Net::Rect, NetRectBind, 1> {};

// Net.Color (hex is not carried): r 0x01, g 0x02, b 0x04, a 0x08, floats.
struct NetColorBind final : Net::Serialize::ISerialize<Net::Color> {
    void Write(const Net::Color& value, Net::System::Segment& stream) override {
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
    Net::Color Read(Net::System::Segment& stream) override {
        Net::Color value{};
        uint8_t bits = stream.ReadByte();
        value.r = (bits & 0x01) != 0 ? stream.ReadFloat() : 0.0f;
        value.g = (bits & 0x02) != 0 ? stream.ReadFloat() : 0.0f;
        value.b = (bits & 0x04) != 0 ? stream.ReadFloat() : 0.0f;
        value.a = (bits & 0x08) != 0 ? stream.ReadFloat() : 0.0f;
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Color>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetColorArrayBind final : detail::RecordArrayBind<Net::Color, NetColorBind, 1> {};
struct NetColorGenericBind final : detail::RecordGenericBind<Net::Color, NetColorBind, 1> {};

// Net.Color32 (hex is not carried): r 0x01, g 0x02, b 0x04, a 0x08, raw bytes.
struct NetColor32Bind final : Net::Serialize::ISerialize<Net::Color32> {
    void Write(const Net::Color32& value, Net::System::Segment& stream) override {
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
    Net::Color32 Read(Net::System::Segment& stream) override {
        Net::Color32 value{};
        uint8_t bits = stream.ReadByte();
        value.r = (bits & 0x01) != 0 ? stream.ReadByte() : uint8_t{0};
        value.g = (bits & 0x02) != 0 ? stream.ReadByte() : uint8_t{0};
        value.b = (bits & 0x04) != 0 ? stream.ReadByte() : uint8_t{0};
        value.a = (bits & 0x08) != 0 ? stream.ReadByte() : uint8_t{0};
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Color32>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetColor32ArrayBind final : detail::RecordArrayBind<Net::Color32, NetColor32Bind, 1> {};
struct NetColor32GenericBind final : detail::RecordGenericBind<Net::Color32, NetColor32Bind, 1> {};

}  // namespace Binding
