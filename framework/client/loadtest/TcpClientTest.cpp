/*
 * Drives a TCP client for load tests by polling, so that one worker thread can serve many of them.
 * ConnectResult opens the stream and sets the connection flags without waiting for a reply; each
 * Pass then reads at most one buffer, sends if asked, and ticks. Pass does nothing until a connect
 * has set both the transport and Connected.
 */
#include "framework/client/loadtest/TcpClientTest.h"

#include "framework/client/transports/TcpTransport.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

namespace {
constexpr int32_t kReadLimit = 65535;
}  // namespace

std::shared_future<bool> TcpClientTest::ConnectResult(const std::string& host, int32_t port, int32_t local,
                                                      ResultCallback) {
    auto transport = std::make_shared<TcpTransport>();
    localPort = local;
    transport->Connect(host, port, local);
    SetAddress(host, port);
    SetClient(transport);
    auto segment = System::BufferPool::Take();
    // The identify bytes are written straight to the transport and so skip the client's send
    // queues.
    segment->Write(static_cast<uint32_t>(PreUserId.load()));
    const auto request = segment->ToArray(true);
    transport->Send(request.data(), static_cast<int32_t>(request.size()));
    openClient.store(true);
    Connected.store(true);
    networkState.store(NetworkState::Connected);
    std::promise<bool> done;
    done.set_value(true);
    return done.get_future().share();
}

void TcpClientTest::Pass(bool send, const System::ByteArray& payload) {
    auto transport = Client();
    if (!transport || !Connected.load()) return;
    if (transport->Poll(0)) {
        auto buffer = System::BufferPool::Take(kReadLimit);
        bool failed = false;
        int32_t received = 0;
        try {
            received = transport->Receive(buffer->Buffer()->data(), kReadLimit);
        } catch (const platform::SocketException&) {
            // A failed read only skips the counting and parsing; the buffer still goes back to the
            // pool, and the send and the tick still run.
            failed = true;
        }
        if (!failed) {
            receiveAmount.fetch_add(1);
            receiveCount.fetch_add(received);
            buffer->SetCount(received);
            buffer->SetPosition(0);
            try {
                ResolveBuffer(buffer, true);
            } catch (...) {
                // A throwing parse would bypass the Push below, so the buffer is returned here
                // before the exception goes on.
                System::BufferPool::Push(buffer);
                throw;
            }
        }
        System::BufferPool::Push(buffer);
    }
    if (send) {
        SendRT(Share::NetCmd::Local, payload);
        SendDirect();
    }
    NetworkTick();
}

}  // namespace Net::Client
