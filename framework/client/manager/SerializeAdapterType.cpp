/*
 * Maps an adapter type to a registered name, has the factory create it, then configures and
 * attaches it.
 */
#include "framework/client/manager/SerializeAdapterType.h"

#include "framework/client/adapters/SerializeAdapterFactory.h"
#include "framework/client/core/ClientBase.h"

namespace Net::Component {

namespace {

// The strings are lookup keys for the factory, so they must match its names exactly. A null result
// means there is nothing to attach.
const char* AdapterName(SerializeAdapterType type) {
    switch (type) {
        case SerializeAdapterType::PB_JSON_FAST:
            return "Net.Adapter.SerializeFastAdapter";
        case SerializeAdapterType::Binary:
            return "Net.Adapter.SerializeAdapter";
        case SerializeAdapterType::Binary2:
            return "Net.Adapter.SerializeAdapter2";
        case SerializeAdapterType::Binary3:
            return "Net.Adapter.SerializeAdapter3";
        case SerializeAdapterType::Default:
            break;
    }
    return nullptr;
}

}  // namespace

bool AttachSerializeAdapter(Client::ClientBase& client, SerializeAdapterType type, bool isEncrypt,
                            int32_t password) {
    const char* name = AdapterName(type);
    // Checked before the factory is asked, so Default never reaches it.
    if (name == nullptr) return false;
    auto adapter = Share::SerializeAdapterFactory::Create(name);
    // Encryption and password are set before AddAdapter, so the client never receives a
    // half-configured adapter.
    adapter->SetIsEncrypt(isEncrypt);
    adapter->SetPassword(password);
    client.AddAdapter(adapter);
    return true;
}

}  // namespace Net::Component
