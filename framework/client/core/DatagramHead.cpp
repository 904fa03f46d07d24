/*
 * Seals a datagram inside the stream's own buffer, with a checksum or a scrambled digest in its
 * reserved head, and can copy the result out for callers that keep it.
 */
#include "framework/client/core/DatagramHead.h"

#include <algorithm>
#include <span>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/client/core/FrameReading.h"

namespace Net::Share {

// The returned view points into the stream's buffer, so use it before the stream is written again
// or released.
std::span<const uint8_t> FinishDatagram(System::Segment& stream, int32_t head, bool md5, int32_t password) {
    const int32_t end = stream.Position();
    stream.SetCount(end);
    auto& bytes = *stream.Buffer();
    if (md5) {
        Client::WriteDigest(bytes.data(), std::span<const uint8_t>(bytes.data() + head, end - head),
                            password);
    } else {
        bytes[0] = Helper::CRCHelper::CRC8(bytes.data(), 1, end);
    }
    return std::span<const uint8_t>(bytes.data(), static_cast<size_t>(end));
}

std::vector<uint8_t> PackDatagram(System::Segment& stream, int32_t head, bool md5, int32_t password) {
    const auto packet = FinishDatagram(stream, head, md5, password);
    return std::vector<uint8_t>(packet.begin(), packet.end());
}

}  // namespace Net::Share
