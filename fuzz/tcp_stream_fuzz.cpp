// The TCP stream reassembly: frame heads (length and checksum, optionally the scrambled MD5 digest),
// frames split across reads, the PackageSize limit and the records inside each frame.
//
// Control byte: bit 0: MD5 head; bit 1: a small PackageSize (the next byte); bit 2: frames built here.
// The next byte sets the read sizes (a cycle of 1 to 16 sizes taken from the bytes after it).
//
// Raw mode: the payload is the stream, fed in those reads; nothing may crash.
// Built mode: the payload lists records, each a control byte (bit 7: a record whose handler raises;
// bit 6: the record starts a new frame) and a length byte, then that many payload bytes. Every frame
// gets a valid head, so after all reads every plain record must have reached the main thread, in order,
// and no partial frame may be left: a handler that raises ends its own record only.

#include <string>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/share/NetCmd.h"
#include "fuzz/ClientHarness.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Net::Share::NetCmd;

// Raised by the handler of the marked records, as a game handler may raise.
struct HandlerFailure : std::runtime_error {
    HandlerFailure() : std::runtime_error("handler failure") {}
};

struct Built {
    Bytes stream;
    std::vector<Bytes> expected;  // payloads of the plain records, in order
};

Built BuildFrames(Fuzz::Input& input, bool md5, int32_t password) {
    Built built;
    Bytes body;
    bool open = false;
    while (input.RestSize() >= 2) {
        const uint8_t control = input.Byte();
        const Bytes payload = input.Take(input.Byte());
        if ((control & 0x40) != 0 && open) {
            Fuzz::AppendTcpFrame(built.stream, body, md5, password);
            body.clear();
        }
        open = true;
        if ((control & 0x80) != 0) {
            Fuzz::AppendRawRecord(body, NetCmd::ThreadRpc, payload);
        } else {
            Fuzz::AppendRawRecord(body, NetCmd::OtherCmd, payload);
            built.expected.push_back(payload);
        }
    }
    if (open) Fuzz::AppendTcpFrame(built.stream, body, md5, password);
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const uint8_t packageSize = input.Byte();
    std::vector<size_t> reads;
    const size_t cycle = 1 + input.Byte() % 16;
    for (size_t i = 0; i < cycle; ++i) reads.push_back(1 + input.Byte());

    Fuzz::ClientHarness<Net::Client::TcpClient> client;
    client->SetMD5CRC((mode & 1) != 0);
    const bool built = (mode & 4) != 0;
    if (!built && (mode & 2) != 0) client->PackageSize = packageSize;
    Built frames;
    if (built)
        frames = BuildFrames(input, client->MD5CRC(), client->Password);
    else
        frames.stream = input.RestBytes();

    std::vector<Bytes> received;
    client->OnReceiveDataHandle.Add([&](const Net::Share::RPCModel& model) {
        if (model.cmd == NetCmd::ThreadRpc) throw HandlerFailure();
        received.emplace_back(model.buffer->begin() + model.index,
                              model.buffer->begin() + model.index + model.count);
    });
    Fuzz::Run({}, [&] {
        const Bytes& stream = frames.stream;
        size_t at = 0;
        for (size_t i = 0; at < stream.size(); ++i) {
            const size_t n = std::min(reads[i % reads.size()], stream.size() - at);
            auto segment = Fuzz::ReceivedSegment(Bytes(stream.begin() + at, stream.begin() + at + n));
            try {
                client->ResolveBuffer(segment, true);
            } catch (const HandlerFailure&) {
                // The receive loop logs a handler's failure and goes on with the next read.
            }
            Net::System::BufferPool::Push(segment);
            at += n;
        }
        client->NetworkTick();
    });
    if (built) {
        if (received != frames.expected)
            Fuzz::Finding("records lost after a failing handler: " + std::to_string(received.size()) +
                          " of " + std::to_string(frames.expected.size()) + " delivered");
        if (client->HeldBytes() != 0)
            Fuzz::Finding(std::to_string(client->HeldBytes()) + " bytes of a whole stream left held");
    }
    return 0;
}
