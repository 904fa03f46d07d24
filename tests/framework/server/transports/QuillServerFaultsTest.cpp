// The reliable-UDP server with one client behind the lossy relay (a quarter of the datagrams lost and a
// quarter duplicated, each way) and another on a clean link: both are served exactly and in order, and
// once the lossy client vanishes without a word its record is freed by the heartbeat, its user id used
// again, while the other is still served.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>

#include <asio/ip/udp.hpp>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/transports/UdpServerFixture.h"
#include "tests/support/UdpRelay.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using tessera::testsupport::LinkProfile;
using tessera::testsupport::UdpRelay;

// The numbers a client got back, in arrival order.
struct Echoes {
    std::vector<uint32_t> numbers;
    void Listen(Client::UdpClient& client) {
        client.OnReceiveDataHandle.Add([this](const Client::RPCModel& m) {
            if (m.cmd != NetCmd::OtherCmd || m.count != 4) return;
            numbers.push_back(NumberOf(m.buffer->data() + m.index));
        });
    }
};

std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
    std::vector<uint32_t> all;
    for (uint32_t n = from; n < to; ++n) all.push_back(n);
    return all;
}

TEST_F(UdpServerFixture, ALossyQuillClientIsServedBesideAnotherAndFreedWhenItVanishes) {
    configure = [](DatagramServer& s) {
        s.RTO = 200;
        // Every 4-byte OtherCmd comes back to its sender.
        s.OnRevdBufferHandle.Add([&s](const ServerCore::PlayerPtr& c, const Share::RPCModel& model) {
            if (model.cmd != NetCmd::OtherCmd || model.count != 4) return;
            const uint8_t* at = model.buffer->data() + model.index;
            s.SendRT(c, System::NewByteArray(std::vector<uint8_t>(at, at + 4)));
        });
    };
    const DatagramClientKind& quill = DatagramClientKinds()[1];
    StartServer(DatagramServerKinds()[1]);
    LinkProfile lossy;
    lossy.loss = 0.25;
    lossy.duplicate = 0.25;
    lossy.seed = 36;
    LinkProfile reverse = lossy;
    reverse.seed = 63;
    UdpRelay relay(lossy, reverse,
                   asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), server->LocalPort()));

    MakeClient(quill);
    Echoes lossyEchoes, steadyEchoes;
    lossyEchoes.Listen(*client);
    ASSERT_EQ(Connect(relay.PortForA()), true);
    ASSERT_TRUE(LogIn());
    const int32_t lossyUid = client->UID.load();

    others.push_back(Configured(quill.make()));
    Client::UdpClient& steady = *others[0];
    steadyEchoes.Listen(steady);
    auto connected = steady.Connect("127.0.0.1", server->LocalPort());
    ASSERT_TRUE(StepUntil([&] { return connected.IsCompleted(); }, 20'000) && connected.Result());
    steady.SendRT(System::NewByteArray(std::vector<uint8_t>{'h', 'i'}));
    ASSERT_TRUE(StepUntil([&] { return steady.Identify() == std::to_string(steady.UID.load()); }, 20'000));

    constexpr uint32_t kMessages = 40;
    for (uint32_t n = 0; n < kMessages; ++n) {
        client->SendRT(System::NewByteArray(Numbered(n)));
        steady.SendRT(System::NewByteArray(Numbered(n)));
        if (n % 8 == 7) Step(50);
    }
    ASSERT_TRUE(StepUntil(
        [&] { return lossyEchoes.numbers.size() >= kMessages && steadyEchoes.numbers.size() >= kMessages; },
        180'000));
    EXPECT_EQ(lossyEchoes.numbers, Range(0, kMessages));
    EXPECT_EQ(steadyEchoes.numbers, Range(0, kMessages));

    // The lossy client vanishes: its relay goes first, so not even its farewell arrives.
    relay.Stop();
    client->Close(false, 0);
    client.reset();
    for (uint32_t n = kMessages; n < 2 * kMessages; ++n) steady.SendRT(System::NewByteArray(Numbered(n)));
    ASSERT_TRUE(StepUntil([&] { return server->AllClients.Count() == 1; }, 120'000));
    EXPECT_FALSE(server->UIDClients.ContainsKey(lossyUid));
    ASSERT_TRUE(StepUntil([&] { return steadyEchoes.numbers.size() >= 2 * kMessages; }, 20'000));
    EXPECT_EQ(steadyEchoes.numbers, Range(0, 2 * kMessages));

    // The next client takes the freed user id.
    MakeClient(quill);
    ASSERT_EQ(Connect(server->LocalPort()), true);
    EXPECT_EQ(client->UID.load(), lossyUid);
    EXPECT_EQ(server->AllClients.Count(), 2u);
}

}  // namespace
}  // namespace Net::Server::Testing
