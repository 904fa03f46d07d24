/*
 * Turns the side channels' payloads into bytes and back. Most writers append count-prefixed
 * little-endian values to a vector; the matching readers walk the payload through a ValueReader,
 * which steps over bytes only after checking that they are present, and give up at the first field
 * that fails. Ping ticks and the P2P request use four raw bytes instead, and the LAN reply is
 * plain UTF-16. The order of the calls is the format, so a writer and its reader must change
 * together.
 */
#include "framework/client/channels/ChannelRecords.h"

#include <fmt/format.h>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::Client::Channels {

namespace {

// Writes the fewest bytes that hold the value, low byte first: 300 (0x12C) becomes 02 2C 01, and 0
// becomes the single byte 00.
void AppendValue(std::vector<uint8_t>& out, uint64_t value) {
    uint8_t n = 0;
    for (uint64_t v = value; v != 0; v >>= 8) ++n;
    out.push_back(n);
    for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// The string form of the value encoding: 00 for the empty text, else 02, a 16-bit length and the
// bytes. A longer name has no such form.
void AppendText(std::vector<uint8_t>& out, const std::string& text) {
    if (text.empty()) {
        out.push_back(0);
        return;
    }
    if (text.size() > 0xFFFF) {
        throw platform::ArgumentOutOfRangeException(
            "fileName",
            fmt::format("The name is {0} bytes long; at most 65535 can be written.", text.size()));
    }
    // The 2 doubles as the count byte of the 16-bit length, so ValueReader::Text reads this form
    // as an ordinary value: a 5-byte name gives 02 05 00, then its bytes. The length takes two
    // bytes even where AppendValue would use one.
    out.push_back(2);
    out.push_back(static_cast<uint8_t>(text.size()));
    out.push_back(static_cast<uint8_t>(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
}

// Reads values from a payload without passing its end.
class ValueReader {
public:
    explicit ValueReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // A value of at most `maxBytes` bytes.
    std::optional<uint64_t> Value(uint8_t maxBytes, const char* what, std::string& error) {
        if (at_ >= bytes_.size()) {
            error = fmt::format("{0}: no bytes left", what);
            return std::nullopt;
        }
        const uint8_t n = bytes_[at_];
        // The callers' limits of 4 and 8 keep the shifts below within 64 bits, and a limit of 4
        // lets a caller narrow the result to 32 bits without loss.
        if (n > maxBytes) {
            error = fmt::format("{0}: count byte {1} above {2}", what, n, maxBytes);
            return std::nullopt;
        }
        // The first check left at_ below the size, so this subtraction cannot wrap. A payload of
        // 02 2C stops here: two bytes announced, one present.
        if (bytes_.size() - at_ - 1 < n) {
            error = fmt::format("{0}: {1} bytes announced, fewer present", what, n);
            return std::nullopt;
        }
        uint64_t value = 0;
        for (uint8_t k = 0; k < n; ++k) value |= static_cast<uint64_t>(bytes_[at_ + 1 + k]) << (8 * k);
        at_ += 1u + n;
        return value;
    }
    std::optional<std::span<const uint8_t>> Bytes(uint64_t length, const char* what, std::string& error) {
        // at_ never passes the size, so the difference cannot wrap, and an oversized 64-bit length
        // is refused before it is narrowed to size_t.
        if (length > bytes_.size() - at_) {
            error = fmt::format("{0}: {1} bytes announced, {2} present", what, length, bytes_.size() - at_);
            return std::nullopt;
        }
        auto out = bytes_.subspan(at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return out;
    }
    std::optional<std::string> Text(const char* what, std::string& error) {
        const auto length = Value(4, what, error);
        if (!length) return std::nullopt;
        const auto bytes = Bytes(*length, what, error);
        if (!bytes) return std::nullopt;
        return platform::ReplaceInvalidUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> WriteFileChunk(uint32_t key, uint64_t total, const std::string& fileName,
                                    std::span<const uint8_t> chunk) {
    std::vector<uint8_t> out;
    // The 24 spare bytes cover the headers: at most 5 for the key, 9 for the total, 3 for the name
    // and 5 for a chunk length that fits 32 bits, 22 together.
    out.reserve(chunk.size() + fileName.size() + 24);
    AppendValue(out, key);
    AppendValue(out, total);
    AppendText(out, fileName);
    AppendValue(out, chunk.size());
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::optional<FileChunk> ReadFileChunk(std::span<const uint8_t> payload, std::string& error) {
    ValueReader reader(payload);
    FileChunk out;
    const auto key = reader.Value(4, "transfer key", error);
    if (!key) return std::nullopt;
    const auto total = reader.Value(8, "total size", error);
    if (!total) return std::nullopt;
    auto name = reader.Text("file name", error);
    if (!name) return std::nullopt;
    const auto length = reader.Value(4, "chunk length", error);
    if (!length) return std::nullopt;
    const auto chunk = reader.Bytes(*length, "chunk", error);
    if (!chunk) return std::nullopt;
    out.key = static_cast<uint32_t>(*key);
    out.total = *total;
    out.fileName = std::move(*name);
    out.chunk = *chunk;
    return out;
}

std::vector<uint8_t> WriteDownload(uint32_t key) {
    std::vector<uint8_t> out;
    AppendValue(out, key);
    return out;
}

std::optional<uint32_t> ReadDownload(std::span<const uint8_t> payload, std::string& error) {
    ValueReader reader(payload);
    const auto key = reader.Value(4, "transfer key", error);
    if (!key) return std::nullopt;
    return static_cast<uint32_t>(*key);
}

std::string PeerEndPoint::ToString() const {
    return fmt::format("{0}.{1}.{2}.{3}:{4}", octets[0], octets[1], octets[2], octets[3], port);
}

std::vector<uint8_t> WriteP2PRequest(int32_t uid) {
    // The uid goes out as four raw bytes, not in the value encoding. A negative uid keeps its
    // two's complement bits, so -1 is sent as FF FF FF FF.
    const auto bytes = WritePingTick(static_cast<uint32_t>(uid));
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> WriteP2PReply(uint64_t address, uint32_t port) {
    std::vector<uint8_t> out;
    AppendValue(out, address);
    AppendValue(out, port);
    return out;
}

std::optional<PeerEndPoint> ReadP2PReply(std::span<const uint8_t> payload, std::string& error) {
    ValueReader reader(payload);
    const auto address = reader.Value(8, "address", error);
    if (!address) return std::nullopt;
    const auto port = reader.Value(4, "port", error);
    if (!port) return std::nullopt;
    // Value admits four bytes, more than a port can hold; without this check the cast below would
    // turn 65536 into port 0.
    if (*port > 65535) {
        error = fmt::format("port {0} above 65535", *port);
        return std::nullopt;
    }
    PeerEndPoint out;
    // An address value of 0x0100007F gives 127.0.0.1. Bytes above the fourth are accepted but
    // dropped.
    for (int k = 0; k < 4; ++k)
        out.octets[static_cast<size_t>(k)] = static_cast<uint8_t>(*address >> (8 * k));
    out.port = static_cast<uint16_t>(*port);
    return out;
}

std::array<uint8_t, 4> WritePingTick(uint32_t tick) {
    return {static_cast<uint8_t>(tick), static_cast<uint8_t>(tick >> 8), static_cast<uint8_t>(tick >> 16),
            static_cast<uint8_t>(tick >> 24)};
}

std::optional<uint32_t> ReadPingTick(std::span<const uint8_t> payload) {
    // Bytes after the fourth are ignored.
    if (payload.size() < 4) return std::nullopt;
    return static_cast<uint32_t>(payload[0]) | static_cast<uint32_t>(payload[1]) << 8 |
           static_cast<uint32_t>(payload[2]) << 16 | static_cast<uint32_t>(payload[3]) << 24;
}

const std::array<uint8_t, 12>& LanProbe() {
    static constexpr std::array<uint8_t, 12> kProbe{0x06, 0x00, 0x00, 0x00, 0x00, 0x2D,
                                                    0x4A, 0x14, 0x00, 0x00, 0x00, 0x00};
    return kProbe;
}

std::string ReadLanReply(std::span<const uint8_t> datagram) {
    std::u16string units(datagram.size() / 2, u'\0');
    // Each unit is put together from its two bytes, so the result does not depend on the machine's
    // byte order.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(datagram[2 * i] | datagram[2 * i + 1] << 8);
    return platform::Utf16ToUtf8(units);
}

}  // namespace Net::Client::Channels
