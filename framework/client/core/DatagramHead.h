#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialization/Segment.h"

namespace Net::Share {

// Finishes a datagram packet as both peers write it. `stream` holds `head` reserved bytes and then the
// packet records up to its position. Byte 0 becomes the CRC8 of the records; with `md5`, bytes 0 to 15
// become the MD5 digest of the records scrambled with `password` (byte 16 stays as it is). The count is
// set to the position, which stays; returns a copy of the packet.
std::vector<uint8_t> PackDatagram(System::Segment& stream, int32_t head, bool md5, int32_t password);

}  // namespace Net::Share
