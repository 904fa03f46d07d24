#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/client/core/ClientBaseDetail.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment.h"

namespace Net::Client {

// The steps of writing packet records into a packet under construction, shared by the client's and
// the server's send jobs so that both sides cut their packets at the same limits.
struct RecordWriting {
    // Room kept after a record for its marker, command and length bytes and the head.
    static constexpr int32_t kRecordSlack = 15;

    // Bytes of one record: marker, command, value-encoded length (count byte and 0 to 4 bytes), body.
    static int64_t RecordSize(int32_t length) {
        int64_t lengthBytes = 1;
        for (auto v = static_cast<uint32_t>(length); v != 0; v >>= 8) ++lengthBytes;
        return 2 + lengthBytes + length;
    }

    // The packet's end after a record of `length` body bytes, with its slack.
    static int64_t Needed(const System::Segment& stream, int32_t frame, int64_t length) {
        return static_cast<int64_t>(stream.Position()) + frame + length + kRecordSlack;
    }

    // Moves the packet to a larger pooled segment when `needed` bytes do not fit.
    static void MakeRoom(System::SegmentPtr& stream, int64_t needed) {
        if (needed < static_cast<int64_t>(stream->Buffer()->size())) return;
        auto bigger = System::BufferPool::Take(static_cast<int32_t>(needed));
        std::copy_n(stream->Buffer()->data(), stream->Position(), bigger->Buffer()->data());
        bigger->SetPosition(stream->Position());
        bigger->SetCount(stream->Position());
        System::BufferPool::Push(stream);
        stream = std::move(bigger);
    }

    // A record of `record` bytes that no packet body within `bodyLimit` can hold (-1: no limit): the
    // receiver would refuse its packet and end the link.
    static bool TooBig(int64_t record, int32_t bodyLimit) { return bodyLimit >= 0 && record > bodyLimit; }

    // Whether the packet, holding `records` records, must be closed before a record of `record` bytes
    // so that its body stays within `bodyLimit`.
    static bool PassesBodyLimit(const System::Segment& stream, int32_t frame, int64_t record,
                                int32_t bodyLimit, int32_t records) {
        return bodyLimit >= 0 && records > 0 && stream.Position() - frame + record > bodyLimit;
    }

    static void Write(System::Segment& stream, bool kernel, uint8_t cmd, const uint8_t* body,
                      int32_t length) {
        stream.Write(kernel ? detail::kCallMarker : detail::kRawMarker);
        stream.Write(cmd);
        stream.Write(static_cast<uint32_t>(length));
        if (length > 0) stream.Write(body, length);
    }
};

}  // namespace Net::Client
