#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Net::Helper {

// The 8-bit checksum carried in every frame head (TCP: over the four length bytes; UDP: over the
// datagram after its first byte). Both peers share the fixed table below, so the value must never
// change. Stateless after static initialisation; any thread may call it.
class CRCHelper {
public:
    CRCHelper() = delete;

    // A permutation of the 256 byte values (not a CRC polynomial table); fixed data of the protocol.
    static const std::array<uint8_t, 256> CRCCode;

    // Checksum of the whole range.
    static uint8_t CRC8(std::span<const uint8_t> buffer);
    // Checksum of positions off .. len - 1: `len` is an end position, not a count. A range that
    // reaches outside the buffer throws IndexOutOfRangeException before anything is read.
    static uint8_t CRC8(std::span<const uint8_t> buffer, int32_t off, int32_t len);
    // Unchecked forms on memory the caller guarantees; `mask` is folded into every step.
    static uint8_t CRC8(const uint8_t* buffer, int32_t off, int32_t len);
    static uint8_t CRC8(const uint8_t* buffer, int32_t off, int32_t len, uint8_t mask);
};

}  // namespace Net::Helper
