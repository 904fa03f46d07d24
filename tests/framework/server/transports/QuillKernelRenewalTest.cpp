// Both kernels of a datagram link must start again together: a kernel renewed on one side only takes the
// other's packages for old ones (acknowledged, logged and dropped) and reliable traffic stops for good.
// Each way a link is renewed is tried against the project's reliable-UDP server: the client reconnecting
// after its farewell arrived (the server frees the record and its kernel), and after its farewell was lost
// (it comes back from the same address, as from behind the same NAT, to a record whose kernel is numbered
// past 0).

#include <gtest/gtest.h>

#include <memory>

#include <asio/ip/udp.hpp>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/transports/UdpServerFixture.h"
#include "tests/support/UdpRelay.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using tessera::testsupport::LinkProfile;
using tessera::testsupport::UdpRelay;

class QuillKernelRenewal : public UdpServerFixture {
protected:
    void SetUp() override {
        configure = [](DatagramServer& s) {
            s.RTO = 200;
            // Every 4-byte OtherCmd comes back to its sender.
            s.OnRevdBufferHandle.Add([&s](const ServerCore::PlayerPtr& c, const Share::RPCModel& model) {
                if (model.cmd != NetCmd::OtherCmd || model.count != 4) return;
                const uint8_t* at = model.buffer->data() + model.index;
                s.SendRT(c, System::NewByteArray(std::vector<uint8_t>(at, at + 4)));
            });
        };
        StartServer(DatagramServerKinds()[1]);
        // The server sees every client behind this relay at one address, whichever socket it uses.
        toServer = std::make_unique<UdpRelay>(
            LinkProfile{}, LinkProfile{},
            asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), server->LocalPort()));
    }

    // A new client behind a relay of its own in front of `toServer`.
    void NewClientBehindItsRelay() {
        own = std::make_unique<UdpRelay>(
            LinkProfile{}, LinkProfile{},
            asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), toServer->PortForA()));
        MakeClient(DatagramClientKinds()[1]);
        echoes.clear();
        client->OnReceiveDataHandle.Add([this](const Client::RPCModel& m) {
            if (m.cmd == NetCmd::OtherCmd && m.count == 4)
                echoes.push_back(NumberOf(m.buffer->data() + m.index));
        });
    }

    // Messages sent now come back, whole and in order.
    bool Echoed(uint32_t from, uint32_t count) {
        for (uint32_t n = from; n < from + count; ++n) client->SendRT(System::NewByteArray(Numbered(n)));
        if (!StepUntil([&] { return echoes.size() >= count; }, 20'000)) return false;
        for (uint32_t i = 0; i < count; ++i)
            if (echoes[i] != from + i) return false;
        echoes.clear();
        return true;
    }

    std::unique_ptr<UdpRelay> toServer;
    std::unique_ptr<UdpRelay> own;
    std::vector<uint32_t> echoes;
};

TEST_F(QuillKernelRenewal, AClientReconnectingAfterItsFarewellGetsAFreshConversation) {
    NewClientBehindItsRelay();
    ASSERT_EQ(Connect(own->PortForA()), true);
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Echoed(0, 20));
    // The farewell arrives: the server frees the record and its kernel; the client starts its own again.
    client->Close(false, 0);
    ASSERT_TRUE(StepUntil([&] { return server->AllClients.Count() == 0; }, 20'000));
    NewClientBehindItsRelay();
    ASSERT_EQ(Connect(own->PortForA()), true);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Echoed(100, 20));
}

TEST_F(QuillKernelRenewal, AClientComingBackFromTheSameAddressAfterALostFarewellGetsAFreshConversation) {
    NewClientBehindItsRelay();
    ASSERT_EQ(Connect(own->PortForA()), true);
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Echoed(0, 20));
    // The client's own relay goes first: its farewell is lost and the server keeps the record, with its
    // kernel numbered past 0. The next client reaches the server from the same address.
    own->Stop();
    client->Close(false, 0);
    NewClientBehindItsRelay();
    ASSERT_EQ(Connect(own->PortForA()), true);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Echoed(100, 20));
}

}  // namespace
}  // namespace Net::Server::Testing
