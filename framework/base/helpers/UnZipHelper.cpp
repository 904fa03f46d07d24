/*
 * Packs bytes into the gzip format and unpacks them again in memory through zlib. Both directions
 * let zlib fill a fixed chunk on the stack, append what was produced to the output vector and
 * repeat until the stream ends. Unpacking first checks the requested range, accepts several gzip
 * members in a row and stops with an exception once the output would pass the caller's limit. A
 * guard object releases the zlib state on return and on every exception.
 */
#include "framework/base/helpers/UnZipHelper.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <string>

#include "platform/runtime/Exceptions.h"

namespace Net::Share {

namespace {

// zlib's window bits for a gzip wrapper (15-bit window + 16).
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
// The in-memory output starts at this capacity and grows as needed.
constexpr size_t kInitialCapacity = 4096;
constexpr size_t kChunk = 16 * 1024;

// Ends a zlib stream on every way out of the function that opened it.
struct DeflateGuard {
    z_stream* stream;
    ~DeflateGuard() { deflateEnd(stream); }
};
struct InflateGuard {
    z_stream* stream;
    ~InflateGuard() { inflateEnd(stream); }
};

// zlib leaves msg null for some errors, so the caller's fallback text is used then.
[[noreturn]] void ThrowBadData(const z_stream& stream, const char* fallback) {
    throw platform::InvalidDataException(std::string("Invalid gzip data: ") +
                                         (stream.msg != nullptr ? stream.msg : fallback));
}

}  // namespace

std::vector<uint8_t> UnZipHelper::Compress(std::span<const uint8_t> buffer) {
    // Zeroed allocator fields make zlib use its own default allocation functions, so this must
    // precede the init call.
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    // Created only after a successful init, so the destructor never ends a stream that was not
    // opened.
    DeflateGuard guard{&stream};

    std::vector<uint8_t> output;
    output.reserve(kInitialCapacity);
    std::array<uint8_t, kChunk> chunk;
    size_t consumed = 0;
    int result = Z_OK;
    do {
        // zlib counts input in 32-bit units; feed larger buffers in pieces.
        const size_t piece = std::min<size_t>(buffer.size() - consumed, std::numeric_limits<uInt>::max());
        stream.next_in = const_cast<Bytef*>(buffer.data() + consumed);
        stream.avail_in = static_cast<uInt>(piece);
        // Z_FINISH goes only with the last piece, as no input may follow it. An empty buffer has
        // piece 0 and finishes at once, giving a valid gzip stream with no content.
        const int flush = consumed + piece == buffer.size() ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled chunk means zlib may hold more output, so the same piece is drained
        // until some room is left over; by then its input has been taken in.
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                throw platform::InvalidOperationException("gzip compression failed.");
            output.insert(output.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        consumed += piece - stream.avail_in;
    } while (result != Z_STREAM_END);
    return output;
}

std::vector<uint8_t> UnZipHelper::Decompress(std::span<const uint8_t> data, int32_t index, int32_t count) {
    return Decompress(data, index, count, DefaultDecompressLimit);
}

std::vector<uint8_t> UnZipHelper::Decompress(std::span<const uint8_t> data, int32_t index, int32_t count,
                                             size_t maxOutput) {
    if (index < 0) throw platform::ArgumentOutOfRangeException("index", "Non-negative number required.");
    if (count < 0) throw platform::ArgumentOutOfRangeException("count", "Non-negative number required.");
    // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids adding
    // index and count. With 10 bytes, index 8 and count 3, only 2 bytes remain, so the call
    // raises.
    if (static_cast<size_t>(index) > data.size() ||
        data.size() - static_cast<size_t>(index) < static_cast<size_t>(count)) {
        throw platform::ArgumentException(
            "Offset and length were out of bounds for the array or count is greater than the number of "
            "elements from index to the end of the source collection.");
    }

    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
    InflateGuard guard{&stream};
    stream.next_in = const_cast<Bytef*>(data.data() + index);
    stream.avail_in = static_cast<uInt>(count);

    std::vector<uint8_t> output;
    // A limit below the initial capacity also bounds the first allocation: a limit of 100 reserves
    // 100 bytes.
    output.reserve(std::min(kInitialCapacity, maxOutput));
    std::array<uint8_t, kChunk> chunk;
    for (;;) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = chunk.size() - stream.avail_out;
        // Checked before appending, so output never exceeds maxOutput and the subtraction cannot
        // wrap. With a limit of 20000, a first full chunk of 16384 leaves 3616, and a second chunk
        // of 3617 bytes raises. The limit covers all members together.
        if (produced > maxOutput - output.size()) {
            throw platform::InvalidDataException("Decompressed data exceed the limit of " +
                                                 std::to_string(maxOutput) + " bytes.");
        }
        output.insert(output.end(), chunk.data(), chunk.data() + produced);
        switch (result) {
            case Z_OK:
                break;
            case Z_STREAM_END:
                // Success needs the member's end and the end of the input together. The reset
                // keeps the input position, so leftover bytes are read as a new gzip header, and
                // anything else there raises InvalidDataException.
                if (stream.avail_in == 0) return output;
                // Another gzip member follows.
                if (inflateReset(&stream) != Z_OK) ThrowBadData(stream, "reset failed");
                break;
            // Truncated input ends here one pass after its last bytes were used, and so does a
            // count of 0.
            case Z_BUF_ERROR:
                // No progress possible: all input is used and the stream has not ended.
                if (stream.avail_in == 0) {
                    throw platform::InvalidDataException("Invalid gzip data: unexpected end of data.");
                }
                break;
            case Z_MEM_ERROR:
                throw std::bad_alloc();
            default:
                ThrowBadData(stream, "corrupt stream");
        }
    }
}

}  // namespace Net::Share
