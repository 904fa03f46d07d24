// The records a framework server writes on a TCP stream, as a raw-socket load generator reads them:
// frames (a 5-byte head: little-endian body length and the 8-bit check of those four bytes), each
// holding records (kind byte 'D' or 'J', command byte, body length in the value encoding, body).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace LoadGenerator {

struct ServerRecord {
    uint8_t kind = 0;
    uint8_t cmd = 0;
    std::span<const uint8_t> body;
};

enum class StreamError {
    None,
    BadHeadCheck,   // the head's check byte does not match its length bytes
    FrameTooLarge,  // a body length above the reader's bound
    BadRecord,      // a record whose kind, length or body does not fit its frame
};

const char* StreamErrorText(StreamError error);

// The largest frame body a generator accepts: the server's own bound on a packet body.
constexpr uint32_t kMaxFrameBody = 5 * 1024 * 1024;

// Hands every record of the whole frames at the front of `in` to `onRecord` and takes those frames
// off; a partial frame stays. Stops at the first malformed frame (which stays in `in`) and says why.
template <class OnRecord>
StreamError TakeServerRecords(std::vector<uint8_t>& in, OnRecord&& onRecord,
                              uint32_t maxBody = kMaxFrameBody);

// One frame body split into records; false at the first record that does not fit.
template <class OnRecord>
bool SplitRecords(std::span<const uint8_t> body, OnRecord&& onRecord);

// The frame head's check byte (the framework's CRC8 of the four length bytes).
uint8_t HeadCheck(const uint8_t* lengthBytes);

// ---- templates ----

template <class OnRecord>
bool SplitRecords(std::span<const uint8_t> body, OnRecord&& onRecord) {
    size_t at = 0;
    while (at < body.size()) {
        if (body.size() - at < 3) return false;
        ServerRecord record;
        record.kind = body[at];
        record.cmd = body[at + 1];
        if (record.kind != 'D' && record.kind != 'J') return false;
        const uint8_t n = body[at + 2];
        at += 3;
        if (n > 4 || body.size() - at < n) return false;
        uint32_t length = 0;
        for (uint8_t k = 0; k < n; ++k) length |= static_cast<uint32_t>(body[at + k]) << (8 * k);
        at += n;
        if (body.size() - at < length) return false;
        record.body = body.subspan(at, length);
        at += length;
        onRecord(record);
    }
    return true;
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
        if (!SplitRecords(std::span<const uint8_t>(in.data() + at + 5, length), onRecord)) {
            error = StreamError::BadRecord;
            break;
        }
        at += 5 + length;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    return error;
}

}  // namespace LoadGenerator
