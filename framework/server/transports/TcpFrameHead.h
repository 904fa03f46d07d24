#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialization/Segment.h"

namespace Net::Server {

// The head every packet of a TCP server carries, the one the client's stream reader expects:
// int32 body length (little-endian), the CRC8 of those 4 bytes, and with the MD5 check the body's
// digest scrambled with the password (16 bytes; the length does not count them).
struct TcpFrameHead {
    static constexpr uint8_t kPlain = 5;
    static constexpr uint8_t kWithDigest = 21;

    static constexpr uint8_t Size(bool md5) { return md5 ? kWithDigest : kPlain; }
    // Finishes the head of a packet whose `Size(md5)` reserved bytes are followed by its records
    // (written up to the furthest of count and position) and copies the packet out; the stream's count
    // becomes the packet's length, its position the start.
    static std::vector<uint8_t> Pack(System::Segment& stream, bool md5, int32_t password);
};

}  // namespace Net::Server
