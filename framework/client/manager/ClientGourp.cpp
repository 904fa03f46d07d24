/*
 * Makes one client lazily from the group's settings and connects it. The settings are copied once,
 * when Client() creates the client, while Connect applies the address and the adapter settings
 * again on each call; later changes to the other fields do not reach an existing client.
 */
#include "framework/client/manager/ClientGourp.h"

#include "framework/client/adapters/SerializeAdapterBase.h"
#include "framework/client/manager/ClientClassTable.h"
#include "framework/client/manager/ManagerSupport.h"

namespace Net::Component {

ClientGourp::ClientGourp() : password(Adapter::SerializeAdapterBase::DefaultPassword()) {}

const std::shared_ptr<Client::ClientBase>& ClientGourp::Client() {
    if (!_client) {
        auto made = Client::ClientClassTable::Create(protocol, true);
        ManagerSupport::Apply(*made, {ip, port, debugRpc, md5CRC, reconnectCount, reconnectInterval,
                                      heartLimit, heartInterval});
        made->IsMultiThread = !singleThread;
        // Stored only once configured, so a Create that raises leaves the group without a client
        // and the next call tries again.
        _client = std::move(made);
    }
    return _client;
}

platform::Task<bool> ClientGourp::Connect(const std::string& toIp, int32_t toPort) {
    ip = toIp;
    port = toPort;
    return Connect();
}

platform::Task<bool> ClientGourp::Connect() {
    Client::ClientBase& target = *Client();
    target.SetAddress(ManagerSupport::PickAddress(ip), port);
    AttachSerializeAdapter(target, type, isEncrypt, password);
    // The callback lives in the client's own queues, so the client outlives it.
    Client::ClientBase* self = &target;
    return target.Connect([self](bool ok) {
        if (ok) self->Send(System::NewByteArray(size_t{1}));
    });
}

}  // namespace Net::Component
