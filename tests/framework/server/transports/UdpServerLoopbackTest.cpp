// The project's datagram clients against the project's datagram servers on 127.0.0.1: the first valid
// datagram makes a client with the server's kernel settings in the group of the thread that accepted
// it (UdpServer, QuillServer) or of the rotation (UdpServerIocp), the identify handshake, login and an
// RPC round trip over the kernels; a raw peer sees the identify reply only as ReliableTransport
// records, and its forged or corrupt first datagrams make nothing; the LAN probe is answered without
// a client.

#include <gtest/gtest.h>

#include <poll.h>

#include <future>
#include <mutex>
#include <stop_token>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/client/channels/LanDiscovery.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/UdpServerFixture.h"

namespace Net::Server::Testing {
namespace {

using platform::Boxed;
using Share::NetCmd;

constexpr uint16_t kDouble = 411;

// A datagram socket on 127.0.0.1 that the test drives by hand.
class RawPeer {
public:
    RawPeer() : socket_(io_, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}
    EndPoint Local() const { return socket_.local_endpoint(); }
    void SendTo(uint16_t port, const Bytes& bytes) {
        socket_.send_to(asio::buffer(bytes),
                        asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    // The next datagram within `boundMs` of real time, or none.
    std::optional<Bytes> Receive(int boundMs = 5000) {
        pollfd entry{socket_.native_handle(), POLLIN, 0};
        if (::poll(&entry, 1, boundMs) <= 0) return std::nullopt;
        Bytes bytes(65536);
        asio::ip::udp::endpoint from;
        bytes.resize(socket_.receive_from(asio::buffer(bytes), from));
        return bytes;
    }

private:
    asio::io_context io_;
    asio::ip::udp::socket socket_;
};

class UdpServerLoopbackTest : public UdpServerFixture,
                              public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {
protected:
    const DatagramServerKind& ServerKind() const { return DatagramServerKinds()[std::get<0>(GetParam())]; }
    const DatagramClientKind& ClientKind() const { return DatagramClientKinds()[std::get<1>(GetParam())]; }
};

TEST_P(UdpServerLoopbackTest, ConnectsLogsInAndCallsOverTheKernels) {
    std::mutex mutex;
    std::vector<bool> inAcceptingThreadsGroup;
    configure = [&](DatagramServer& s) {
        s.MTU = 1200;
        s.RTO = 300;
        s.MTPS = 800000;
        s.FlowControl = Share::FlowControlMode::Quick;
        s.OnHasConnectHandle.Add([&](const ServerCore::PlayerPtr& c) {
            const auto group = c->Group.load();
            std::lock_guard lock(mutex);
            inAcceptingThreadsGroup.push_back(group && group->Thread->IsCurrentThread());
        });
        s.OnRPCExecute = [&s](const ServerCore::PlayerPtr& c, const Share::RPCModel& model) {
            if (model.methodHash == kDouble)
                s.SendRT(c, kDouble, {Boxed::From(2 * model.pars.at(0).Get<int32_t>())});
        };
    };
    StartServer(ServerKind());
    MakeClient(ClientKind());
    ASSERT_EQ(Connect(server->LocalPort()), true);
    EXPECT_EQ(client->UID.load(), 10000);

    ASSERT_EQ(server->AllClients.Count(), 1u);
    const auto record = server->AllClients.Values()[0];
    ASSERT_TRUE(record->Quill);
    EXPECT_EQ(record->Quill->MTU(), 1200);
    EXPECT_EQ(record->Quill->RTO(), 300);
    EXPECT_EQ(record->Quill->MTPS(), 800000);
    EXPECT_EQ(record->Quill->FlowControl(), Share::FlowControlMode::Quick);
    ASSERT_TRUE(record->Group.load());
    if (ServerKind().acceptingThreadsGroup) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(inAcceptingThreadsGroup, std::vector<bool>{true});
    } else {
        // The first turn of the rotation, whichever thread read the datagram.
        EXPECT_EQ(record->Group.load(), server->ThreadGroups().at(0));
    }

    ASSERT_TRUE(LogIn());
    EXPECT_EQ(server->Players.Count(), 1u);
    std::vector<int32_t> answers;
    client->SendRT(
        kDouble, kDouble,
        [&](const Client::ClientBase::CallPars& pars) { answers.push_back(pars.at(0).Get<int32_t>()); }, -1,
        {Boxed::From(int32_t{21})});
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 20'000));
    EXPECT_EQ(answers, std::vector<int32_t>{42});
    EXPECT_EQ(server->AllClients.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ServersAndClients, UdpServerLoopbackTest,
                         ::testing::Combine(::testing::Range<size_t>(0, 3), ::testing::Range<size_t>(0, 2)),
                         [](const auto& info) {
                             return DatagramServerKinds()[std::get<0>(info.param)].name + "_" +
                                    DatagramClientKinds()[std::get<1>(info.param)].name;
                         });

class UdpServerRawPeerTest : public UdpServerFixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(UdpServerRawPeerTest, OnlyAValidFirstDatagramMakesAClientAndItsReplyTravelsInKernelFrames) {
    StartServer(DatagramServerKinds()[GetParam()]);
    RawPeer peer;
    const uint16_t port = server->LocalPort();
    Bytes corrupt = Datagram(Raw(NetCmd::Identify, {0, 0, 0, 0}));
    corrupt[0] ^= 0xFF;
    const Bytes forged[] = {corrupt, Datagram(Raw(NetCmd::SendHeartbeat, {})), Bytes{'J', 18, 0}};
    for (const Bytes& datagram : forged) peer.SendTo(port, datagram);
    // Every receive thread is done with them before the valid one comes: a forged datagram still being
    // routed once its end point has a client would belong to that client.
    WaitForRefused(3);
    EXPECT_EQ(server->AllClients.Count(), 0u);
    peer.SendTo(port, Datagram(Raw(NetCmd::Identify, {0, 0, 0, 0})));

    // The first reply the peer sees is for the valid datagram: kernel frames in 15 records.
    Share::QuillKernel kernel;
    System::SegmentPtr package;
    while (kernel.Receive(package) <= 0) {
        const auto datagram = peer.Receive();
        ASSERT_TRUE(datagram) << "no reply";
        for (const WireRecord& record : RecordsOf(*datagram)) {
            ASSERT_EQ(record.cmd, NetCmd::ReliableTransport);
            kernel.Input(System::NewByteArray(record.body));
        }
    }
    const auto inside = RecordsOf(std::span<const uint8_t>(package->Buffer()->data(), package->Count()), 0);
    System::BufferPool::Push(package);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside[0].cmd, NetCmd::Identify);
    EXPECT_EQ(server->AllClients.Count(), 1u);
    EXPECT_TRUE(server->AllClients.ContainsKey(peer.Local()));
    EXPECT_EQ(server->CurrUserID.load(), server->BeginUserID + 1);
    EXPECT_EQ(server->Transport().RefusedFirstDatagrams(), 3);
}

TEST_P(UdpServerRawPeerTest, TheClientsLanProbeIsAnsweredWithoutAClient) {
    StartServer(DatagramServerKinds()[GetParam()]);
    std::promise<Client::Channels::LanDiscoveryOutcome> outcome;
    auto answer = outcome.get_future();
    std::jthread discovery([&](std::stop_token stop) {
        outcome.set_value(Client::Channels::LanDiscovery::Run("127.0.0.1", server->LocalPort(),
                                                              platform::Clock::Milliseconds(), stop));
    });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto found = answer.get();
    EXPECT_TRUE(found.found) << found.text;
    EXPECT_EQ(found.text, server->BroadcastAddress());
    EXPECT_EQ(server->AllClients.Count(), 0u);
    EXPECT_EQ(server->Transport().LanProbesAnswered(), 1);
    EXPECT_EQ(server->Transport().RefusedFirstDatagrams(), 0);
}

// Without receive groups nobody could serve or remove a client: such a server does not start, and its
// standing receive never takes a datagram.
TEST_F(UdpServerFixture, TheAsynchronousServerWithoutReceiveGroupsDoesNotStart) {
    configure = [](DatagramServer& s) { s.MaxThread = 0; };
    EXPECT_THROW(StartServer(DatagramServerKinds()[2]), platform::ArgumentOutOfRangeException);
    EXPECT_FALSE(server->IsRunServer());
    EXPECT_EQ(server->LocalPort(), 0);
    EXPECT_EQ(server->AllClients.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Servers, UdpServerRawPeerTest, ::testing::Range<size_t>(0, 3),
                         [](const auto& info) { return DatagramServerKinds()[info.param].name; });

}  // namespace
}  // namespace Net::Server::Testing
