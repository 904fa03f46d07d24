#pragma once

#include <cstdint>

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

private:
    static constexpr void CheckBits(uint8_t startBit, uint8_t endBit) {
        if (startBit < 1 || startBit > 9 || endBit < 1 || endBit > 9) {
            throw platform::ArgumentOutOfRangeException("startBit",
                                                        "Bit numbers run from 1 to 8 (end bit up to 9).");
        }
    }
};

}  // namespace Net::Serialize
