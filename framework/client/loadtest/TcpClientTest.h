#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/client/adapters/IAdapter.h"
#include "framework/client/loadtest/LoadTest.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/ByteArray.h"

namespace Net::Client {

// A TCP client stripped for load tests: no receive thread, no timer jobs and no awaited handshake, so
// that thousands can be driven from a few worker threads (LoadTest). `fps` counts the received raw
// records and operation lists since the reporting thread last reset it; the other figures are the
// client's traffic counters.
class TcpClientTest : public TcpClient {
public:
    using Test = LoadTest<TcpClientTest>;

    TcpClientTest();
    ~TcpClientTest() override;

    std::atomic<int32_t> fps{0};
    int32_t revdSize() const { return receiveCount.load(); }
    int32_t sendSize() const { return sendCount.load(); }
    int32_t sendNum() const { return sendAmount.load(); }
    int32_t revdNum() const { return receiveAmount.load(); }
    // The packets received, as revdNum (not the records parsed).
    int32_t resolveNum() const { return receiveAmount.load(); }
    // "uid:{UID} conv:{Connected}".
    std::string ToString() const;

    // Synchronous: opens the stream to host:port, sends the raw identify request without waiting for
    // its reply, and marks the client connected. `result` is not called, so no connection event is
    // raised. A failing connect raises SocketException.
    std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                           ResultCallback result) override;
    // No receive thread and no timer jobs.
    void StartupThread() override {}

    // One worker pass: what arrived is read (at most 65535 bytes) and parsed, a read of nothing included
    // (a server that closed the stream is not noticed); with `send`, `payload` goes out as a Local (3)
    // record at once; then the per-frame tick.
    void Pass(bool send, const System::ByteArray& payload);

    // Opens `clientLen` test clients against ip:port, each sending `dataLen` zero bytes every
    // `millisecondsTimeout` ms of clock time until the returned test is cancelled; `fpsAct` gets the
    // clients once a second. A client that cannot connect ends the test before any traffic (logged).
    static std::unique_ptr<Test> Testing(const std::string& ip, int32_t port, int32_t clientLen,
                                         int32_t dataLen, int32_t millisecondsTimeout,
                                         Test::InitAction onInit = {}, Test::FpsAction fpsAct = {},
                                         std::shared_ptr<Share::IAdapter> adapter = {});
};

}  // namespace Net::Client
