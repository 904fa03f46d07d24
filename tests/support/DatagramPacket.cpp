/*
 * Builds and reads the byte layout that a test peer trades with a datagram client. Outgoing, a
 * payload becomes a record through RecordBytes, and Seal puts the head in front; incoming, Open
 * checks and strips the head and ParseRecords splits the rest. Both directions compute the head
 * with the same helpers, so a packet sealed here opens here under the same mode and password.
 */
#include "tests/support/DatagramPacket.h"

#include <algorithm>
#include <span>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"

namespace tessera::testsupport {

namespace {

Bytes Md5Head(const uint8_t* covered, size_t size, int32_t password) {
    const auto digest = Net::Helper::Crypto::Md5(std::span<const uint8_t>(covered, size));
    Bytes scrambled(digest.begin(), digest.end());
    Net::Helper::EncryptHelper::ToEncrypt(password, scrambled);
    return scrambled;
}

}  // namespace

Bytes DatagramHead::Seal(const Bytes& body) const {
    // The head starts as zeros and is filled in last because the checksum covers the body behind
    // it. In MD5 mode the 16 digest bytes leave the 17th at 0.
    Bytes out(Size(), 0);
    out.insert(out.end(), body.begin(), body.end());
    if (md5) {
        const Bytes head = Md5Head(out.data() + Size(), body.size(), password);
        std::copy(head.begin(), head.end(), out.begin());
    } else {
        out[0] = Net::Helper::CRCHelper::CRC8(out.data(), 1, static_cast<int32_t>(out.size()));
    }
    return out;
}

std::optional<Bytes> DatagramHead::Open(const uint8_t* data, size_t size) const {
    // Must come first: for a shorter packet the subtraction below would wrap and data[0] might not
    // exist.
    if (size < Size()) return std::nullopt;
    if (md5) {
        const Bytes head = Md5Head(data + Size(), size - Size(), password);
        if (!std::equal(head.begin(), head.end(), data)) return std::nullopt;
    } else if (data[0] != Net::Helper::CRCHelper::CRC8(data, 1, static_cast<int32_t>(size))) {
        return std::nullopt;
    }
    return Bytes(data + Size(), data + size);
}

// Writes the fewest bytes that hold the value: 300 is 0x012C and becomes 2, 0x2C, 0x01, while 0
// becomes a lone count byte of 0.
void AppendUInt32(Bytes& out, uint32_t value) {
    uint8_t n = 0;
    for (uint32_t v = value; v != 0; v >>= 8) ++n;
    out.push_back(n);
    for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

void AppendString(Bytes& out, const std::string& text) {
    AppendUInt32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::optional<uint32_t> ReadUInt32(const uint8_t* data, size_t size, size_t& at) {
    if (at >= size) return std::nullopt;
    const uint8_t n = data[at];
    // at is below size here, so the subtraction cannot wrap; more than 4 bytes would not fit the
    // result. On failure at stays where it was.
    if (n > 4 || size - at - 1 < n) return std::nullopt;
    uint32_t value = 0;
    for (uint8_t k = 0; k < n; ++k) value |= static_cast<uint32_t>(data[at + 1 + k]) << (8 * k);
    at += 1u + n;
    return value;
}

Bytes RecordBytes(uint8_t marker, uint8_t cmd, const Bytes& payload) {
    Bytes out{marker, cmd};
    AppendUInt32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<std::vector<PacketRecord>> ParseRecords(const uint8_t* data, size_t size) {
    std::vector<PacketRecord> out;
    size_t at = 0;
    while (at < size) {
        // The shortest record is a marker, a command and a count byte of 0. An empty body skips
        // the loop and yields an empty list, not nullopt.
        if (size - at < 3) return std::nullopt;
        PacketRecord record;
        record.marker = data[at++];
        record.cmd = data[at++];
        const auto length = ReadUInt32(data, size, at);
        if (!length || size - at < *length) return std::nullopt;
        record.payload.assign(data + at, data + at + *length);
        at += *length;
        out.push_back(std::move(record));
    }
    return out;
}

Bytes CallRecordBytes(uint8_t cmd, uint16_t hash, std::vector<platform::Boxed> args) {
    Net::Share::RegisterShareTypes();
    Net::Share::RPCModel model(cmd, std::string(), std::move(args), true, true, hash);
    const auto bytes = Net::Serialize::NetConvert::Serialize(model);
    // If serialization fails, the record is still built, with an empty payload.
    return RecordBytes('D', cmd, bytes ? *bytes : Bytes{});
}

Bytes IdentifyReplyBytes(uint32_t uid, const std::string& identity) {
    Bytes payload;
    AppendUInt32(payload, uid);
    AppendString(payload, identity);
    return RecordBytes('J', Net::Share::NetCmd::Identify, payload);
}

}  // namespace tessera::testsupport
