#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Boxed.h"

namespace tessera::testsupport {

using Bytes = std::vector<uint8_t>;

// The bytes a datagram client and its server exchange, written and read the peer's way: a packet is a
// head (CRC8 byte, or 16 scrambled MD5 bytes and a reserved byte) followed by records, each a marker
// ('D' call, 'J' raw), a command byte, a value-encoded length and the payload.
struct PacketRecord {
    uint8_t marker = 0;
    uint8_t cmd = 0;
    Bytes payload;
};

// The head of a datagram: CRC8 (1 byte) unless md5, then 17 bytes keyed by `password`.
struct DatagramHead {
    bool md5 = false;
    int32_t password = 0;

    size_t Size() const { return md5 ? 17 : 1; }
    // `body` behind this head.
    Bytes Seal(const Bytes& body) const;
    // The body of a datagram whose head checks out; nullopt when it is short or the head is wrong.
    std::optional<Bytes> Open(const uint8_t* data, size_t size) const;
};

// A 32-bit unsigned value in the shared value encoding: a count byte, then that many little-endian bytes.
void AppendUInt32(Bytes& out, uint32_t value);
// Its length as above, then the UTF-8 bytes.
void AppendString(Bytes& out, const std::string& text);
// The value at `at` (advanced past it); nullopt when it is malformed or runs past `size`.
std::optional<uint32_t> ReadUInt32(const uint8_t* data, size_t size, size_t& at);

Bytes RecordBytes(uint8_t marker, uint8_t cmd, const Bytes& payload);
// The records of a packet body; nullopt when one runs past the body or its length is malformed.
std::optional<std::vector<PacketRecord>> ParseRecords(const uint8_t* data, size_t size);
// A call record by number in the client's default call frame, as a server sends it.
Bytes CallRecordBytes(uint8_t cmd, uint16_t hash, std::vector<platform::Boxed> args);
// The identify reply: 'J' 18 with the user id and the identity text.
Bytes IdentifyReplyBytes(uint32_t uid, const std::string& identity);

}  // namespace tessera::testsupport
