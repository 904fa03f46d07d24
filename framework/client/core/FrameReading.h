#pragma once

// What both peers do with a received frame once its edges are known: the scrambled MD5 digest check and
// the head of each packet record inside it. Every length comes from the peer and is checked against the
// bytes present before it is used.

#include <cstdint>
#include <span>

#include "framework/serialization/Segment.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {

// How reading one packet record's head ended.
enum class RecordRead {
    // The head was read: the model's kind, command and body view are set, the position is at the body.
    Record,
    // The kind byte is neither the call marker nor the raw marker.
    BadMarker,
    // The command, the length or the body lies (partly) beyond the end.
    Truncated,
};

// Reads the record head at the segment's position: kind byte ('D' call, 'J' raw), command byte, body
// length as a value-encoded unsigned integer; the body must end at or before `end`. On Record, `view`
// gets kernel, cmd and a view of the body (buffer, index, count) without a copy.
RecordRead ReadRecordHead(System::Segment& segment, int32_t end, Share::RPCModel& view);

// True when the 16 bytes at `digest`, unscrambled with `password`, are the MD5 digest of `covered`.
bool DigestMatches(const uint8_t* digest, std::span<const uint8_t> covered, int32_t password);

// Writes at `digest` the kFrameDigestSize bytes that DigestMatches accepts for `covered`.
void WriteDigest(uint8_t* digest, std::span<const uint8_t> covered, int32_t password);

// Size of the scrambled digest in a frame head.
inline constexpr int32_t kFrameDigestSize = 16;
// A TCP frame head without the digest: int32 body length (little-endian), CRC8 of those 4 bytes.
inline constexpr int32_t kTcpFrameHead = 5;

// What the bytes at the start of a TCP frame say.
struct TcpFrameHead {
    enum class Kind {
        // Fewer than kTcpFrameHead bytes are there.
        Incomplete,
        // The checksum byte is not the CRC8 of the length: the stream has lost its frame edges.
        BadChecksum,
        // The length is negative or above the limit.
        BadLength,
        // A valid head whose frame ends beyond the bytes there.
        Partial,
        // A valid head and the whole frame.
        Whole,
    };
    Kind kind = Kind::Incomplete;
    // The announced body length (BadLength, Partial, Whole).
    int32_t length = 0;
    // The offset just past the frame: head, digest (with MD5) and body (Partial, Whole).
    int64_t frameEnd = 0;
};

// Reads the head of the frame at bytes[at], the bytes present ending at `end`.
TcpFrameHead ReadTcpFrameHead(const uint8_t* bytes, int32_t at, int32_t end, int32_t packageSize, bool md5);

// Finishes a TCP frame as both peers write it: `stream` holds the head (kTcpFrameHead bytes, then the
// digest with `md5`) and the body up to its count or position, whichever is further. Writes the body
// length and its CRC8 and, with `md5`, the body's digest scrambled with `password`; sets the count and
// the position to the frame's end and returns a view of the frame. A stream shorter than its head
// raises ArgumentOutOfRangeException.
std::span<const uint8_t> FinishTcpFrame(System::Segment& stream, bool md5, int32_t password);

}  // namespace Net::Client
