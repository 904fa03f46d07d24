#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "framework/client/loadtest/LoadTestClient.h"
#include "framework/client/loadtest/LoadTestPace.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/ByteArray.h"

namespace Net::Client {

// A TCP client stripped for load tests: no receive thread, no timer jobs and no awaited handshake, so
// that thousands can be driven from a few worker threads (LoadTest). Its workers send at a fixed rate.
class TcpClientTest : public LoadTestClient<TcpClientTest, TcpClient> {
public:
    using Pace = FixedRatePace;

    // Synchronous: opens the stream to host:port, sends the raw identify request without waiting for
    // its reply, and marks the client connected. `result` is not called, so no connection event is
    // raised. A failing connect raises SocketException.
    std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                           ResultCallback result) override;

    // One worker pass: what arrived is read (at most 65535 bytes) and parsed, a read of nothing included
    // (a server that closed the stream is not noticed); with `send`, `payload` goes out as a Local (3)
    // record at once; then the per-frame tick.
    void Pass(bool send, const System::ByteArray& payload);
};

}  // namespace Net::Client
