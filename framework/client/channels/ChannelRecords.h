#pragma once

// The payloads of the client's side channels: file chunks (SendFile, 30) and their requests
// (Download, 31), the peer address of a P2P answer (28), the ping tick (24, 25) and the LAN-discovery
// probe and answer. Integers inside the payloads use the shared value encoding (a count byte, then that
// many little-endian bytes); strings are a value-encoded byte length and UTF-8 bytes.
//
// The readers take bytes from a peer: every count and length is checked against the bytes present, a
// malformed payload gives nullopt and the reason in `error`, and nothing is allocated from a length
// that has not been checked.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Net::Client::Channels {

// One SendFile payload. `chunk` views the bytes it was read from.
struct FileChunk {
    uint32_t key = 0;
    uint64_t total = 0;
    std::string fileName;
    std::span<const uint8_t> chunk;
};

// The key, the total and the chunk's length as values, the name in the string form of the value
// encoding (a name over 65535 bytes raises ArgumentOutOfRangeException). The reader also takes a name
// whose length is a value of its own count.
std::vector<uint8_t> WriteFileChunk(uint32_t key, uint64_t total, const std::string& fileName,
                                    std::span<const uint8_t> chunk);
std::optional<FileChunk> ReadFileChunk(std::span<const uint8_t> payload, std::string& error);

std::vector<uint8_t> WriteDownload(uint32_t key);
std::optional<uint32_t> ReadDownload(std::span<const uint8_t> payload, std::string& error);

// A P2P answer: an IPv4 address whose first octet is the lowest byte of `address`, and a port.
struct PeerEndPoint {
    std::array<uint8_t, 4> octets{};
    uint16_t port = 0;

    std::string ToString() const;
    bool operator==(const PeerEndPoint&) const = default;
};
std::vector<uint8_t> WriteP2PRequest(int32_t uid);
std::vector<uint8_t> WriteP2PReply(uint64_t address, uint32_t port);
// A port above 65535 is refused: it names no end point.
std::optional<PeerEndPoint> ReadP2PReply(std::span<const uint8_t> payload, std::string& error);

// The 4 raw little-endian bytes of a ping tick; a payload shorter than 4 bytes gives nullopt.
std::array<uint8_t, 4> WritePingTick(uint32_t tick);
std::optional<uint32_t> ReadPingTick(std::span<const uint8_t> payload);

// The 12-byte discovery datagram and the answer's text (UTF-16 little-endian; an odd last byte is
// ignored, bad sequences become U+FFFD).
const std::array<uint8_t, 12>& LanProbe();
std::string ReadLanReply(std::span<const uint8_t> datagram);

}  // namespace Net::Client::Channels
