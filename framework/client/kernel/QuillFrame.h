#pragma once

#include <cstdint>

#include "framework/serialization/ByteArray.h"

namespace Net::Share {

// The bytes of the reliable-UDP kernel's datagrams, shared by both peers. Every integer is a 32-bit
// unsigned value in the shared value encoding (a count byte, then that many little-endian bytes):
//   Frame: 02, package number, frame index, package total size, payload (bytes index x MTU up to the
//          smaller of (index + 1) x MTU and the total);
//   Ack:   04, package number, frame index, package total size (echoing the acknowledged frame);
//   DAck:  06, package number (asks the peer to send that package's due frames now).
struct QuillFrame {
    enum Cmd : uint8_t { Frame = 2, Ack = 4, DAck = 6 };

    // What a received datagram says before its payload. The payload is the bytes of the datagram from
    // payloadOffset, payloadLength long (0 for Ack and DAck).
    struct Header {
        uint8_t kind = 0;
        uint32_t package = 0;
        uint32_t index = 0;
        uint32_t total = 0;
        int32_t payloadOffset = 0;
        int32_t payloadLength = 0;
    };

    // Frames of a package of `total` bytes: the ceiling of total / mtu (0 for an empty package). The peer
    // computes it as a single-precision division rounded up, which agrees for every total up to 2^24.
    static constexpr uint32_t FrameCount(uint32_t total, uint16_t mtu) {
        return mtu == 0 ? 0 : static_cast<uint32_t>((static_cast<uint64_t>(total) + mtu - 1) / mtu);
    }

    static System::ByteArray EncodeFrame(uint32_t package, uint32_t index, uint32_t total,
                                         const uint8_t* payload, int32_t length);
    static System::ByteArray EncodeAck(uint32_t package, uint32_t index, uint32_t total);
    static System::ByteArray EncodeDAck(uint32_t package);

    // Reads the head of the datagram in bytes [offset, offset + count) of `buffer`. False when the datagram
    // is empty or ends inside its head; every field is then left unspecified. A kind other than the three
    // above is returned with only `kind` read.
    static bool Parse(const System::ByteArray& buffer, int32_t offset, int32_t count, Header& header);
};

}  // namespace Net::Share
