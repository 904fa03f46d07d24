#pragma once

// Test support: a datagram client (main-thread tick) whose jobs run on a timer list the test steps
// itself, under a manual clock, with its log lines captured; and the steps that drive it against a
// DatagramTestPeer over real sockets, moving the clock while the network does its part.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/client/transports/QuillClient.h"
#include "framework/client/transports/UdpClient.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/support/DatagramPacket.h"
#include "tests/support/DatagramTestPeer.h"

namespace Net::Client::Testing {

using tessera::testsupport::Bytes;
using tessera::testsupport::DatagramHead;
using tessera::testsupport::DatagramTestPeer;

// The two classes a datagram transport is made of; the tests run on both.
struct DatagramClientKind {
    std::string name;
    std::function<std::unique_ptr<UdpClient>()> make;
};
inline const std::vector<DatagramClientKind>& DatagramClientKinds() {
    static const std::vector<DatagramClientKind> kinds = {
        {"UdpClient", [] { return std::make_unique<UdpClient>(true); }},
        {"QuillClient", [] { return std::make_unique<QuillClient>(true); }},
    };
    return kinds;
}

class UdpClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Event::NDebug::LogErrorHandle.Add(errors.Handler());
        Event::NDebug::LogWarningHandle.Add(warnings.Handler());
        Use(std::make_unique<UdpClient>(true));
    }
    void TearDown() override {
        if (client) client->Close(false, 0);
        client.reset();
        Event::NDebug::LogErrorHandle.Clear();
        Event::NDebug::LogWarningHandle.Clear();
    }
    void Use(std::unique_ptr<UdpClient> next) {
        if (client) client->Close(false, 0);
        client = std::move(next);
        client->SetTimer(&timer);
    }
    Share::QuillKernel& Kernel() { return dynamic_cast<Share::QuillKernel&>(*client->Quill()); }

    // The link as if the handshake had run, without a socket or threads: the test parses and steps.
    void MarkConnected() {
        client->Connected.store(true);
        client->openClient.store(true);
    }
    // Parses `body` behind a valid head as one received datagram, on the test thread.
    void Feed(const Bytes& body) {
        const Bytes datagram = DatagramHead{client->MD5CRC(), client->Password}.Seal(body);
        auto segment = System::BufferPool::Take(static_cast<int32_t>(datagram.size()) + 1);
        std::copy(datagram.begin(), datagram.end(), segment->Buffer()->begin());
        segment->SetCount(static_cast<int32_t>(datagram.size()));
        segment->SetPosition(0);
        client->ResolveBuffer(segment, false);
        System::BufferPool::Push(segment);
    }
    // Takes the unreliable queue: the kernel datagrams it holds (ReliableTransport records), in order.
    std::vector<Bytes> TakeKernelDatagrams() {
        std::vector<Bytes> out;
        RPCModel model;
        while (client->rPCModels.TryDequeue(model)) {
            EXPECT_EQ(model.cmd, Share::NetCmd::ReliableTransport);
            const auto* at = model.buffer->data() + model.index;
            out.emplace_back(at, at + model.count);
        }
        return out;
    }

    // ---- against a peer over sockets ----
    // One step of the world: `ms` of clock time for the client's jobs and both kernels, one frame of the
    // owner, then a bounded wait for the peer to see something new.
    void Step(uint32_t ms, DatagramTestPeer& peer) {
        const size_t seen = peer.Records().size();
        clock->Advance(ms);
        timer.UpdateEvent(ms);
        client->NetworkTick();
        engine.RunFrames(1);
        peer.WaitFor([&](const auto& records) { return records.size() > seen; },
                     std::chrono::milliseconds(10));
        client->NetworkTick();
    }
    // Steps until `done` holds, for at most `clockMs` of clock time.
    template <class Pred>
    bool StepUntil(DatagramTestPeer& peer, Pred done, uint32_t clockMs, uint32_t stepMs = 100) {
        for (uint32_t spent = 0; !done(); spent += stepMs) {
            if (spent >= clockMs) return false;
            Step(stepMs, peer);
        }
        return true;
    }
    // Connects to 127.0.0.1:`port` (the peer, or a relay in front of it) and steps until the connect
    // has been delivered; its outcome, or none.
    std::optional<bool> ConnectThrough(DatagramTestPeer& peer, uint16_t port) {
        auto done = client->Connect("127.0.0.1", port);
        if (!StepUntil(
                peer, [&] { return done.IsCompleted(); }, 12'000))
            return std::nullopt;
        return done.Result();
    }

    platform::ScopedManualClock clock{100'000};
    platform::TestEngine engine;
    Event::TimerEvent timer;
    std::unique_ptr<UdpClient> client;
    LogLines errors;
    LogLines warnings;
};

}  // namespace Net::Client::Testing
