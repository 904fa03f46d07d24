// The server's receive path: TCP frames reassembled across reads (head checksum, PackageSize, the
// scrambled MD5 digest, the server-wide budget of held bytes), the datagram checksum or digest, the
// packet records and their routing through the built-in commands and login.
//
// Control byte: bit 0: MD5 heads; bit 1: a TCP stream (else datagrams); bit 2: frames built here;
// bit 3: the client is logged in before the input; bit 4: a small PackageSize and held-bytes budget
// (the next two bytes). The next byte sets the read sizes (a cycle of 1 to 16 sizes taken from the
// bytes after it).
//
// Raw mode: the payload is the stream, or one datagram; nothing may crash, and a client that
// holds no partial frame holds no bytes in the server's account.
// Built mode: the payload lists records, each a control byte (bit 6: the record starts a new frame)
// and a length byte, then that many payload bytes, sent as raw OtherCmd records of a logged-in client
// in valid frames: every record must reach the raw-data handler, in order, and nothing may stay held.

#include <string>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"
#include "fuzz/ClientHarness.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Net::Share::NetCmd;

// A server without threads or sockets: the test drives its receive path.
class FuzzServer : public Net::Server::ServerBase<Net::Server::NetPlayer, Net::Server::DefaultScene> {
public:
    FuzzServer() { MaxThread = 1; }
    ~FuzzServer() override { StopThreads(); }
};

// A datagram head over `records`: the checksum byte, or the digest and one unread byte.
Bytes Datagram(const Bytes& records, bool md5, int32_t password) {
    Bytes datagram;
    if (md5) {
        datagram = Fuzz::ScrambledDigest(password, records.data(), records.size());
        datagram.push_back(0);
    } else {
        datagram.push_back(
            Net::Helper::CRCHelper::CRC8(records.data(), 0, static_cast<int32_t>(records.size())));
    }
    datagram.insert(datagram.end(), records.begin(), records.end());
    return datagram;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const bool md5 = (mode & 1) != 0;
    const bool tcp = (mode & 2) != 0;
    const bool built = (mode & 4) != 0;
    const uint8_t packageSize = input.Byte();
    const uint8_t budget = input.Byte();
    std::vector<size_t> reads;
    const size_t cycle = 1 + input.Byte() % 16;
    for (size_t i = 0; i < cycle; ++i) reads.push_back(1 + input.Byte());

    FuzzServer server;
    server.SetMD5CRC(md5);
    if (!built && (mode & 16) != 0) {
        server.PackageSize = packageSize;
        server.HeldBytesBudget = budget;
    }
    server.AddDefaultScene();
    auto client = std::make_shared<Net::Server::NetPlayer>(
        Net::Server::EndPoint(asio::ip::make_address("127.0.0.1"), 9000));
    client->UserID = 10000;
    server.AllClients.TryAdd(client->RemotePoint, client);
    server.UIDClients.TryAdd(10000, client);
    if (built || (mode & 8) != 0) server.LoginInternal(client);

    std::vector<Bytes> expected;
    std::vector<Bytes> pieces;
    if (built) {
        Bytes body;
        std::vector<Bytes> bodies;
        bool open = false;
        while (input.RestSize() >= 2) {
            const uint8_t control = input.Byte();
            const Bytes payload = input.Take(input.Byte());
            if ((control & 0x40) != 0 && open) {
                bodies.push_back(std::move(body));
                body.clear();
            }
            open = true;
            Fuzz::AppendRawRecord(body, NetCmd::OtherCmd, payload);
            expected.push_back(payload);
        }
        if (open) bodies.push_back(std::move(body));
        Bytes stream;
        for (const Bytes& b : bodies) {
            if (tcp)
                Fuzz::AppendTcpFrame(stream, b, md5, server.Password);
            else
                pieces.push_back(Datagram(b, md5, server.Password));
        }
        if (tcp) pieces.push_back(std::move(stream));
    } else {
        pieces.push_back(input.RestBytes());
    }

    std::vector<Bytes> received;
    server.OnRevdBufferHandle.Add([&](const FuzzServer::PlayerPtr&, const Net::Share::RPCModel& model) {
        received.emplace_back(model.buffer->begin() + model.index,
                              model.buffer->begin() + model.index + model.count);
    });
    Fuzz::Run({}, [&] {
        size_t turn = 0;
        for (const Bytes& piece : pieces) {
            // A stream arrives in reads of the cycle's sizes; a datagram arrives whole.
            const bool cut = tcp;
            for (size_t at = 0; at < piece.size();) {
                const size_t n =
                    cut ? std::min(reads[turn++ % reads.size()], piece.size() - at) : piece.size();
                auto segment = Fuzz::ReceivedSegment(Bytes(piece.begin() + at, piece.begin() + at + n));
                if (tcp)
                    server.ResolveBuffer(client, segment);
                else
                    server.DataCRCHandle(client, *segment, false);
                Net::System::BufferPool::Push(segment);
                at += n;
            }
        }
    });
    if (client->stack == 0 && server.HeldBytes() != 0)
        Fuzz::Finding(std::to_string(server.HeldBytes()) + " bytes counted for a client that holds none");
    if (built) {
        if (received != expected)
            Fuzz::Finding("records lost: " + std::to_string(received.size()) + " of " +
                          std::to_string(expected.size()) + " delivered");
        if (client->stack != 0) Fuzz::Finding("a whole stream left a partial frame held");
    }
    // Once the client is removed (by its own bytes, or here), nothing of it is held or logged in.
    server.RemoveClient(client);
    if (server.HeldBytes() != 0)
        Fuzz::Finding(std::to_string(server.HeldBytes()) + " bytes still counted for a removed client");
    if (server.Players.Count() != 0) Fuzz::Finding("a removed client stays logged in");
    return 0;
}
