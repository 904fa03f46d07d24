#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "framework/client/loadtest/LoadTestClient.h"
#include "framework/client/loadtest/LoadTestPace.h"
#include "framework/client/transports/UdpClient.h"
#include "framework/serialization/ByteArray.h"

namespace Net::Client {

// A datagram client stripped for load tests, its reliable-UDP kernel kept: no receive thread, no timer
// jobs and no identify handshake, so that thousands can be driven from a few worker threads (LoadTest).
// Its workers send when a next-send time is reached and do not wait in between.
class UdpClientTest : public LoadTestClient<UdpClientTest, UdpClient> {
public:
    using Pace = NextSendPace;

    // Synchronous: opens the datagram socket to host:port, marks the client connected, writes a Connect
    // (21) packet with no payload at once and calls result(true) when given. No identify handshake, so
    // UID stays 0. A failing connect raises SocketException.
    std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                           ResultCallback result) override;
    // Whatever the size: a datagram the socket refuses raises from the write.
    bool AdmitsWrite(int32_t) override { return true; }

    // The per-client step while connected: one poll of the socket and one kernel step, the queues
    // written, then the per-frame tick.
    void Update();
    // One worker pass: with `send` and while connected, `payload` joins the operation list as one Local
    // (3) operation (it leaves as an OperationSync batch); then Update().
    void Pass(bool send, const System::ByteArray& payload);
};

}  // namespace Net::Client
