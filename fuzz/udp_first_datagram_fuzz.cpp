// A datagram from an end point that no client of the datagram server owns: the first-datagram check and
// the routing behind it (LAN probe, acceptance with a kernel, refusal). Control byte: bit 0: MD5 head;
// bit 1: write a valid checksum or digest over the payload, so that the records behind it are reached;
// bit 2: also route it through a socketless server, whose new client is removed again. No error is
// documented: whatever makes no client is counted, logged and dropped.

#include <vector>

#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"
#include "framework/server/transports/UdpDatagramCheck.h"
#include "framework/server/transports/UdpServerTransport.h"
#include "fuzz/ClientHarness.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Console.h"

namespace {

using Server = Net::Server::ServerBase<Net::Server::NetPlayer, Net::Server::DefaultScene>;

struct FuzzServer : Server {
    FuzzServer() {
        transport.SetAcceptRule([] { return true; });
    }
    void AcceptHander(const PlayerPtr& client) override { transport.GiveKernel(client); }
    using Server::AcceptHander;
    Net::Server::UdpServerTransport transport{*this};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzServer server;
    platform::ScopedConsoleCapture quiet;
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const bool md5 = (mode & 1) != 0;
    std::vector<uint8_t> datagram = input.RestBytes();
    if ((mode & 2) != 0) Fuzz::SealDatagram(datagram, md5, server.Password);
    Fuzz::Run({}, [&] {
        auto segment = Fuzz::ReceivedSegment(datagram);
        const auto verdict = Net::Server::CheckFirstDatagram(*segment, md5, server.Password);
        if (segment->Position() != 0) Fuzz::Finding("the check moved the datagram's position");
        if ((mode & 2) != 0 && !datagram.empty() && verdict == Net::Server::FirstDatagram::BadHead)
            Fuzz::Finding("a datagram with a valid head failed its head check");
        if ((mode & 4) == 0) {
            Net::System::BufferPool::Push(segment);
            return;
        }
        server.SetMD5CRC(md5);
        const Net::Server::EndPoint from(asio::ip::make_address("127.0.0.1"), 9);
        server.transport.Route(from, std::move(segment));
        const bool made = server.AllClients.ContainsKey(from);
        if (made != (verdict == Net::Server::FirstDatagram::Identify && !Net::Server::IsLanProbe(datagram)))
            Fuzz::Finding("a client was made against the check's verdict");
        for (const auto& client : server.AllClients.Values()) server.RemoveClient(client);
    });
    return 0;
}
