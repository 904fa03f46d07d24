#pragma once

#include <cstdint>

namespace Net::Client {
class ClientBase;
}

namespace Net::Component {

// The serialize adapter a component attaches to a client: none, or one of the framework's four.
enum class SerializeAdapterType : int32_t {
    Default = 0,
    PB_JSON_FAST = 1,  // Net.Adapter.SerializeFastAdapter
    Binary = 2,        // Net.Adapter.SerializeAdapter
    Binary2 = 3,       // Net.Adapter.SerializeAdapter2
    Binary3 = 4,       // Net.Adapter.SerializeAdapter3
};

// Creates the adapter of `type` with its IsEncrypt and Password and attaches it to `client`; false, and
// nothing attached, for Default (or a value without a member).
bool AttachSerializeAdapter(Client::ClientBase& client, SerializeAdapterType type, bool isEncrypt,
                            int32_t password);

}  // namespace Net::Component
