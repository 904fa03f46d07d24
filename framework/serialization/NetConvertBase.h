#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

// Shared helpers of the framework's serializers. Bits of a byte are numbered 1 to 8, bit 1 the least
// significant; a range is startBit up to but not including endBit (endBit at most 9). Pure functions;
// any thread.
class NetConvertBase {
public:
    NetConvertBase() = delete;

    // Bits startBit to endBit - 1 of data take bits 1 to endBit - startBit of value; the other bits of
    // data stay. Nothing happens when startBit >= endBit. Bit numbers outside 1..9 raise
    // ArgumentOutOfRangeException.
    static constexpr void SetByteBits(uint8_t& data, uint8_t startBit, uint8_t endBit, uint8_t value) {
        CheckBits(startBit, endBit);
        if (startBit >= endBit) return;
        auto mask = static_cast<uint8_t>(((1u << (endBit - startBit)) - 1u) << (startBit - 1));
        data =
            static_cast<uint8_t>((data & ~mask) | ((static_cast<unsigned>(value) << (startBit - 1)) & mask));
    }

    // Bits 1 to endBit - startBit of the result are bits startBit to endBit - 1 of data; the rest are 0.
    static constexpr uint8_t GetByteBits(uint8_t data, uint8_t startBit, uint8_t endBit) {
        CheckBits(startBit, endBit);
        if (startBit >= endBit) return 0;
        return static_cast<uint8_t>((static_cast<unsigned>(data) >> (startBit - 1)) &
                                    ((1u << (endBit - startBit)) - 1u));
    }

    // ---- Text to value (NetConvertBaseText.cpp) ---------------------------------------------------------
    // StringToValue by the type's printed full name; a null type gives null.
    static platform::Boxed StringToValue(const platform::TypeInfo* type, std::string_view value);
    // The text parsed as the type of that exact full name: the simple numeric types, "System.Boolean"
    // and "System.Char" (a text that does not parse raises FormatException or OverflowException),
    // "System.String" (the text itself), the engine's vectors, quaternion, rectangle and colours
    // (To_Vector234_Rect_Quaternion_Color); null for any other name.
    static platform::Boxed StringToValue(std::string_view type, std::string_view value);
    // The inverse of the engine value types' text forms, "(1.0, 2.0)", "(x:1.00, y:2.00, width:3.00,
    // height:4.00)", "RGBA(1.000, 0.000, 0.000, 1.000)": null for another type or another number of
    // parts; a part that does not convert raises.
    static platform::Boxed To_Vector234_Rect_Quaternion_Color(std::string_view type, std::string_view value);
    static platform::Boxed ToVector2_3_4(std::string_view type, std::string_view value) {
        return To_Vector234_Rect_Quaternion_Color(type, value);
    }
    static platform::Boxed ToRect(std::string_view type, std::string_view value) {
        return To_Vector234_Rect_Quaternion_Color(type, value);
    }
    static platform::Boxed ToColor(std::string_view type, std::string_view value) {
        return To_Vector234_Rect_Quaternion_Color(type, value);
    }
    static platform::Boxed ToQuaternion(std::string_view type, std::string_view value) {
        return To_Vector234_Rect_Quaternion_Color(type, value);
    }

private:
    static constexpr void CheckBits(uint8_t startBit, uint8_t endBit) {
        if (startBit < 1 || startBit > 9 || endBit < 1 || endBit > 9) {
            throw platform::ArgumentOutOfRangeException("startBit",
                                                        "Bit numbers run from 1 to 8 (end bit up to 9).");
        }
    }
};

}  // namespace Net::Serialize
