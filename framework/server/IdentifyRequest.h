#pragma once

#include <cstdint>
#include <span>

namespace Net::Server {

// The first bytes a stream client sends on a new connection, without a frame head: its previous user
// id (0 on a first connection) as an unsigned integer of the value encoding, a count byte n of at most
// 4 followed by the n low-order bytes, little-endian. Bytes after it are not part of the request.
// False, with `userID` unchanged, when the count byte is above 4 or its bytes are not all present.
bool ReadIdentifyRequest(std::span<const uint8_t> bytes, uint32_t& userID);

}  // namespace Net::Server
