// The records a framework server writes on a TCP stream, as raw-socket clients read them: frames (a
// 5-byte head: little-endian body length and the 8-bit check of those four bytes), each holding
// records (kind byte 'D' or 'J', command byte, body length in the value encoding, body). The one
// reader of the load generator and of the server benchmarks' raw clients.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace LoadGenerator {

struct ServerRecord {
    uint8_t kind = 0;
    uint8_t cmd = 0;
    std::span<const uint8_t> body;  // inside the reader's input: valid during the handler's call only
};

enum class StreamError {
    None,
    BadHeadCheck,   // the head's check byte does not match its length bytes
    FrameTooLarge,  // a body length above the reader's bound
    BadRecord,      // a record whose kind, length or body does not fit its frame
    Refused,        // the record handler stopped the reading at a record
};

const char* StreamErrorText(StreamError error);

// The largest frame body a generator accepts: the server's own bound on a packet body.
constexpr uint32_t kMaxFrameBody = 5 * 1024 * 1024;

// Hands every record of the whole frames at the front of `in` to `onRecord` and takes those frames
// off; a partial frame stays. Stops at the first malformed frame (which stays in `in`) and says why.
// `onRecord(const ServerRecord&)` returns void, or bool: false stops the reading at that record
// (Refused; its frame stays, the records before it in the frame were handed over). A handler that
// changes `in` (a connection dropped, its buffer cleared) must return false.
template <class OnRecord>
StreamError TakeServerRecords(std::vector<uint8_t>& in, OnRecord&& onRecord,
                              uint32_t maxBody = kMaxFrameBody);

// One frame body split into records, each handed to `onRecord` (void, or bool as above); None, or
// BadRecord at the first record that does not fit, or Refused.
template <class OnRecord>
StreamError SplitRecords(std::span<const uint8_t> body, OnRecord&& onRecord);

// Reads one value-encoded unsigned number (a count byte of at most 4, then that many little-endian
// bytes) at `at` of `bytes` and moves `at` past it; false when it runs past the end or its count byte
// is above 4.
inline bool ReadValue(std::span<const uint8_t> bytes, size_t& at, uint32_t& value) {
    if (at >= bytes.size() || bytes[at] > 4 || bytes.size() - at - 1 < bytes[at]) return false;
    const uint8_t count = bytes[at++];
    value = 0;
    for (uint8_t k = 0; k < count; ++k) value |= static_cast<uint32_t>(bytes[at++]) << (8 * k);
    return true;
}

// The frame head's check byte (the framework's CRC8 of the four length bytes).
uint8_t HeadCheck(const uint8_t* lengthBytes);

// ---- templates ----

template <class OnRecord>
StreamError SplitRecords(std::span<const uint8_t> body, OnRecord&& onRecord) {
    size_t at = 0;
    while (at < body.size()) {
        if (body.size() - at < 3) return StreamError::BadRecord;
        ServerRecord record;
        record.kind = body[at];
        record.cmd = body[at + 1];
        if (record.kind != 'D' && record.kind != 'J') return StreamError::BadRecord;
        at += 2;
        uint32_t length = 0;
        if (!ReadValue(body, at, length) || body.size() - at < length) return StreamError::BadRecord;
        record.body = body.subspan(at, length);
        at += length;
        if constexpr (std::is_void_v<std::invoke_result_t<OnRecord&, const ServerRecord&>>) {
            onRecord(record);
        } else if (!onRecord(record)) {
            return StreamError::Refused;
        }
    }
    return StreamError::None;
}

template <class OnRecord>
StreamError TakeServerRecords(std::vector<uint8_t>& in, OnRecord&& onRecord, uint32_t maxBody) {
    size_t at = 0;
    StreamError error = StreamError::None;
    while (in.size() - at >= 5) {
        const uint8_t* head = in.data() + at;
        if (HeadCheck(head) != head[4]) {
            error = StreamError::BadHeadCheck;
            break;
        }
        const uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
        if (length > maxBody) {
            error = StreamError::FrameTooLarge;
            break;
        }
        if (in.size() - at - 5 < length) break;
        error = SplitRecords(std::span<const uint8_t>(in.data() + at + 5, length), onRecord);
        if (error != StreamError::None) break;
        at += 5 + length;
    }
    // A refusing handler may have emptied `in`.
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(at, in.size())));
    return error;
}

}  // namespace LoadGenerator
