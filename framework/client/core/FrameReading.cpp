/*
 * Reads and writes the framing around packet records. On receipt, the TCP head gives the frame's
 * edges, the digest check covers the bytes inside, and the record heads are then read one at a
 * time as views into the same buffer. FinishTcpFrame writes the layout that ReadTcpFrameHead and
 * DigestMatches accept.
 */
#include "framework/client/core/FrameReading.h"

#include <algorithm>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

// The marker is read before any check against `end`, so the position must lie before it. On
// failure `view` is untouched, but the position has already moved.
RecordRead ReadRecordHead(System::Segment& segment, int32_t end, Share::RPCModel& view) {
    const uint8_t marker = segment.ReadByte();
    if (marker != detail::kCallMarker && marker != detail::kRawMarker) return RecordRead::BadMarker;
    if (segment.Position() >= end) return RecordRead::Truncated;
    const uint8_t cmd = segment.ReadByte();
    uint32_t length = 0;
    if (!detail::ReadUInt32(segment, end, length)) return RecordRead::Truncated;
    // Widened to 64 bits because the sum could wrap: position 10 plus length 4294967295 would
    // become 9 and pass.
    if (static_cast<int64_t>(segment.Position()) + length > end) return RecordRead::Truncated;
    view.kernel = marker == detail::kCallMarker;
    view.cmd = cmd;
    view.buffer = segment.Buffer();
    view.index = segment.Position();
    view.count = static_cast<int32_t>(length);
    return RecordRead::Record;
}

TcpFrameHead ReadTcpFrameHead(const uint8_t* bytes, int32_t at, int32_t end, int32_t packageSize, bool md5) {
    TcpFrameHead head;
    if (end - at < kTcpFrameHead) return head;
    const uint8_t* p = bytes + at;
    head.length = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    if (p[4] != Helper::CRCHelper::CRC8(bytes, at, at + 4)) {
        head.kind = TcpFrameHead::Kind::BadChecksum;
        return head;
    }
    // A top byte of 0x80 or more makes the length negative, so both bounds are needed.
    if (head.length < 0 || head.length > packageSize) {
        head.kind = TcpFrameHead::Kind::BadLength;
        return head;
    }
    // With `at` 0, a digest and length 100, the frame ends at 5 + 16 + 100 = 121; with only 120
    // bytes present it is Partial.
    head.frameEnd = int64_t{at} + kTcpFrameHead + (md5 ? kFrameDigestSize : 0) + head.length;
    head.kind = head.frameEnd > end ? TcpFrameHead::Kind::Partial : TcpFrameHead::Kind::Whole;
    return head;
}

bool DigestMatches(const uint8_t* digest, std::span<const uint8_t> covered, int32_t password) {
    // Unscrambling works on a copy, which leaves the received bytes as they were.
    std::vector<uint8_t> unscrambled(digest, digest + kFrameDigestSize);
    Helper::EncryptHelper::ToDecrypt(password, unscrambled, 0, kFrameDigestSize);
    const auto expected = Helper::Crypto::Md5(covered);
    return std::equal(expected.begin(), expected.end(), unscrambled.begin());
}

void WriteDigest(uint8_t* digest, std::span<const uint8_t> covered, int32_t password) {
    const auto md5 = Helper::Crypto::Md5(covered);
    std::vector<uint8_t> scrambled(md5.begin(), md5.end());
    Helper::EncryptHelper::ToEncrypt(password, scrambled);
    std::copy(scrambled.begin(), scrambled.end(), digest);
}

std::span<const uint8_t> FinishTcpFrame(System::Segment& stream, bool md5, int32_t password) {
    const int32_t end = std::max(stream.Count(), stream.Position());
    const int32_t head = kTcpFrameHead + (md5 ? kFrameDigestSize : 0);
    if (end < head || static_cast<size_t>(end) > stream.Buffer()->size())
        throw platform::ArgumentOutOfRangeException("stream", "the packet is shorter than its frame head");
    stream.SetCount(end);
    auto& bytes = *stream.Buffer();
    if (md5)
        WriteDigest(bytes.data() + kTcpFrameHead, std::span<const uint8_t>(bytes.data() + head, end - head),
                    password);
    // The length leaves out head and digest: a body of 300 bytes is written as 2C 01 00 00. The
    // checksum covers these bytes, so it comes after them.
    const auto length = static_cast<uint32_t>(end - head);
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(length >> (8 * k));
    bytes[4] = Helper::CRCHelper::CRC8(bytes.data(), 0, 4);
    stream.SetPosition(end);
    return std::span<const uint8_t>(bytes.data(), static_cast<size_t>(end));
}

}  // namespace Net::Client
