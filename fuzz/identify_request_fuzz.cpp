// The first bytes of a stream connection: the previous user id that asks to resume a lost record.
// Control byte: bit 0 also hands the bytes to a server's connection admission, next to a lost record
// of user id 10000 at the same address, so that a resumption or a new client follows. No error is
// documented: a malformed request is logged and the connection becomes a new client.

#include <vector>

#include "framework/server/DefaultScene.h"
#include "framework/server/IdentifyRequest.h"
#include "framework/server/ServerBase.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Server = Net::Server::ServerBase<Net::Server::NetPlayer, Net::Server::DefaultScene>;

struct FuzzServer : Server {
    FuzzServer() {
        lost = AcceptHander(nullptr, Net::Server::EndPoint(asio::ip::make_address("127.0.0.1"), 1));
    }
    PlayerPtr lost;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const bool admit = (input.Byte() & 1) != 0;
    const std::vector<uint8_t> bytes = input.RestBytes();
    Fuzz::Run({}, [&] {
        uint32_t userID = 0;
        if (Net::Server::ReadIdentifyRequest(bytes, userID)) {
            const size_t n = bytes[0];
            if (n > 4 || bytes.size() < 1 + n) Fuzz::Finding("a request read past its bytes");
            if (n < 4 && (userID >> (8 * n)) != 0) Fuzz::Finding("a user id wider than its count byte");
        }
        if (!admit) return;
        static FuzzServer server;
        const auto client = server.AcceptConnection(
            nullptr, Net::Server::EndPoint(asio::ip::make_address("127.0.0.1"), 2), bytes);
        if (client != server.lost) server.RemoveClient(client);
        Net::Share::RPCModel dropped;
        while (server.lost->tcpRPCModels.TryDequeue(dropped)) {
        }
    });
    return 0;
}
