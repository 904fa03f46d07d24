#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Net::Share {

// Gzip (RFC 1952) compression and decompression of byte arrays, interoperable with any gzip tool.
// Stateless; any thread.
class UnZipHelper {
public:
    UnZipHelper() = delete;

    // Decompressed bytes allowed by the three-argument Decompress: received data can name any size, so
    // output is capped instead of growing with a decompression bomb.
    static constexpr size_t DefaultDecompressLimit = size_t{64} * 1024 * 1024;

    // The gzip bytes of the whole buffer, compressed at zlib's default level.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> buffer);

    // The bytes decompressed from the gzip data in data[index, index + count). Concatenated gzip members
    // are decompressed one after the other, as gzip does. A bad slice raises ArgumentOutOfRangeException
    // (negative index or count) or ArgumentException (past the end); data that is not a complete gzip
    // stream, and output beyond `maxOutput` bytes, raise InvalidDataException.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data, int32_t index, int32_t count);
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data, int32_t index, int32_t count,
                                           size_t maxOutput);
};

}  // namespace Net::Share
