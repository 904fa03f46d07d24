// The side-channel payloads a peer sends: file chunks (SendFile), chunk requests (Download), P2P
// answers, ping answers and the LAN-discovery answer.
//
// Control byte (mod 5): which reader takes the payload. A payload either parses or is refused with a
// reason; a parsed chunk must lie inside the payload, and writing a parsed record again and reading it
// back gives the same values.

#include <span>
#include <string>

#include "framework/client/channels/ChannelRecords.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace Net::Client::Channels;

void Check(bool ok, const char* what) {
    if (!ok) Fuzz::Finding(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const uint8_t kind = input.Byte() % 5;
    const auto bytes = input.RestBytes();
    const std::span<const uint8_t> payload(bytes);
    Fuzz::Run(Fuzz::Kinds{}, [&] {
        std::string error;
        switch (kind) {
            case 0: {
                const auto chunk = ReadFileChunk(payload, error);
                Check(chunk.has_value() != !error.empty(), "file chunk: result and reason disagree");
                if (!chunk) return;
                if (chunk->fileName.size() > 0xFFFF) return;  // read, but no writer carries such a name
                Check(chunk->chunk.data() >= payload.data() &&
                          chunk->chunk.data() + chunk->chunk.size() <= payload.data() + payload.size(),
                      "file chunk: chunk outside the payload");
                const auto again = WriteFileChunk(chunk->key, chunk->total, chunk->fileName, chunk->chunk);
                std::string error2;
                const auto reread = ReadFileChunk(again, error2);
                Check(reread && reread->key == chunk->key && reread->total == chunk->total &&
                          reread->fileName == chunk->fileName &&
                          std::equal(reread->chunk.begin(), reread->chunk.end(), chunk->chunk.begin(),
                                     chunk->chunk.end()),
                      "file chunk: round trip");
                return;
            }
            case 1: {
                const auto key = ReadDownload(payload, error);
                Check(key.has_value() != !error.empty(), "download: result and reason disagree");
                if (key) Check(ReadDownload(WriteDownload(*key), error) == key, "download: round trip");
                return;
            }
            case 2: {
                const auto point = ReadP2PReply(payload, error);
                Check(point.has_value() != !error.empty(), "p2p: result and reason disagree");
                if (point) point->ToString();
                return;
            }
            case 3:
                Check(ReadPingTick(payload).has_value() == (payload.size() >= 4), "ping: short payload");
                return;
            default:
                ReadLanReply(payload);
                return;
        }
    });
    return 0;
}
