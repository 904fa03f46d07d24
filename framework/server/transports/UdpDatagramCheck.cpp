/*
 * Judges a datagram by its bytes alone and keeps no state between calls. CheckFirstDatagram lets
 * RecordsStart verify the head, then steps from record head to record head up to the count. The
 * LAN functions recognise the discovery probe and encode its answer.
 */
#include "framework/server/transports/UdpDatagramCheck.h"

#include <algorithm>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/core/FrameReading.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Utf16.h"

namespace Net::Server {

namespace {

// Capped at the buffer's size, so a larger count cannot lead a read past the buffer.
int32_t CountOf(const System::Segment& segment) {
    return std::min<int32_t>(segment.Count(), static_cast<int32_t>(segment.Buffer()->size()));
}

// The position of the first record after a head that checks out, or -1.
int32_t RecordsStart(const System::Segment& datagram, bool md5, int32_t password) {
    const uint8_t* bytes = datagram.Buffer()->data();
    const int32_t count = CountOf(datagram);
    const int32_t at = datagram.Position();
    if (md5) {
        // The head is the digest and one byte that is not covered.
        const int32_t covered = at + Client::kFrameDigestSize + 1;
        // Equality passes: a datagram that is only a head has an empty body, and the digest is
        // still compared.
        if (covered > count) return -1;
        const std::span<const uint8_t> body(bytes + covered, static_cast<size_t>(count - covered));
        return Client::DigestMatches(bytes + at, body, password) ? covered : -1;
    }
    // The bounds test comes first, so the head byte is not read when no bytes are left.
    if (at >= count || bytes[at] != Helper::CRCHelper::CRC8(bytes, at + 1, count)) return -1;
    return at + 1;
}

}  // namespace

const char* FirstDatagramText(FirstDatagram verdict) {
    switch (verdict) {
        case FirstDatagram::Identify:
            return "身份验证请求";
        case FirstDatagram::BadHead:
            return "校验失败";
        case FirstDatagram::BadRecords:
            return "数据记录错误";
        case FirstDatagram::NoIdentify:
            return "没有身份验证请求";
    }
    return "";
}

FirstDatagram CheckFirstDatagram(System::Segment& datagram, bool md5, int32_t password) {
    const int32_t start = RecordsStart(datagram, md5, password);
    if (start < 0) return FirstDatagram::BadHead;
    const int32_t kept = datagram.Position();
    const int32_t count = CountOf(datagram);
    // Stays the answer when the head is followed by no records at all.
    FirstDatagram verdict = FirstDatagram::NoIdentify;
    datagram.SetPosition(start);
    while (datagram.Position() < count) {
        Share::RPCModel view;
        if (Client::ReadRecordHead(datagram, count, view) != Client::RecordRead::Record) {
            // Replaces an Identify found earlier: one malformed record spoils the whole datagram.
            verdict = FirstDatagram::BadRecords;
            break;
        }
        // The walk goes on after a match, because the records behind it must be well formed as
        // well.
        if (view.cmd == Share::NetCmd::Identify) verdict = FirstDatagram::Identify;
        // Jumps over the record's body to the next head: a body at index 7 with 20 bytes leads to
        // 27.
        datagram.SetPosition(view.index + view.count);
    }
    datagram.SetPosition(kept);
    return verdict;
}

bool IsLanProbe(std::span<const uint8_t> datagram) {
    const auto& probe = Client::Channels::LanProbe();
    // The sizes are compared first, since std::equal reads as many bytes as the probe has.
    return datagram.size() == probe.size() && std::equal(probe.begin(), probe.end(), datagram.begin());
}

std::vector<uint8_t> LanReply(const std::string& address) {
    const std::u16string units = platform::Utf8ToUtf16(address);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

}  // namespace Net::Server
