#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/framework/client/kernel/KernelTestSupport.h"
#include "tests/support/KernelSocket.h"
#include "tests/support/UdpRelay.h"

namespace Net::Share::Testing {
namespace {

using tessera::testsupport::KernelSocket;
using tessera::testsupport::UdpRelay;

// Two kernels on real sockets with the relay between them. The relay adds no delay, so nothing waits
// for time to pass: each round moves the kernels' own time on by 20 ms and waits only for datagrams.
TEST(UdpRelay, KernelsAcrossTheLoopbackRelayDeliverEveryPackageExactly) {
    asio::io_context io;
    KernelSocket a(io), b(io);
    LinkProfile profile;
    profile.loss = 0.2;
    profile.duplicate = 0.2;
    profile.seed = 11;
    UdpRelay relay(profile, profile, b.LocalEndpoint());
    a.SetTarget({asio::ip::address_v4::loopback(), relay.PortForA()});
    b.SetTarget({asio::ip::address_v4::loopback(), relay.PortForB()});
    for (KernelSocket* side : {&a, &b}) {
        side->kernel.SetFlowControl(FlowControlMode::Quick);
        side->kernel.SetRTO(100);
    }
    const auto packages = [] {
        std::vector<std::vector<uint8_t>> p;
        for (size_t i = 0; i < 60; ++i) p.push_back(Pattern(1 + i * 97, i));
        return p;
    }();
    for (const auto& p : packages) a.kernel.Send(System::NewByteArray(p));

    std::vector<std::vector<uint8_t>> received;
    uint64_t now = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.size() < packages.size() && std::chrono::steady_clock::now() < deadline) {
        now += 20;
        a.kernel.Update(now);
        b.kernel.Update(now);
        tessera::testsupport::WaitReadable({a.NativeHandle(), b.NativeHandle()}, 2);
        a.Pump();
        b.Pump();
        for (auto& p : Drain(b.kernel)) received.push_back(std::move(p));
    }
    EXPECT_EQ(received, packages);
    const auto stats = relay.Stats(InProcessLink::A);
    EXPECT_GT(stats.lost, 0u);
    EXPECT_GT(stats.duplicated, 0u);
    EXPECT_GT(relay.Stats(InProcessLink::B).sent, 0u);
}

}  // namespace
}  // namespace Net::Share::Testing
