#include "framework/client/loadtest/UdpClientTest.h"

#include <memory>

#include "framework/client/transports/UdpTransport.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"

namespace Net::Client {

std::shared_future<bool> UdpClientTest::ConnectResult(const std::string& host, int32_t port, int32_t local,
                                                      ResultCallback result) {
    auto transport = std::make_shared<UdpTransport>();
    localPort = local;
    transport->Connect(host, port, local);
    // A new link starts a new kernel conversation.
    Quill()->Dispose();
    SetAddress(host, port);
    SetClient(transport);
    openClient.store(true);
    // Connected first: the send queues admit nothing before.
    Connected.store(true);
    networkState.store(NetworkState::Connected);
    Send(Share::NetCmd::Connect, System::NewByteArray(0));
    SendDirect();
    if (result) result(true);
    std::promise<bool> done;
    done.set_value(true);
    return done.get_future().share();
}

void UdpClientTest::Update() {
    if (!Connected.load()) return;
    Receive(false);
    SendDirect();
    NetworkTick();
}

void UdpClientTest::Pass(bool send, const System::ByteArray& payload) {
    // A client whose link is gone sends nothing, so its operations must not pile up either.
    if (send && Connected.load()) AddOperation(Share::Operation(Share::NetCmd::Local, *payload));
    Update();
}

}  // namespace Net::Client
