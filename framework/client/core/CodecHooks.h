#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/client/adapters/IAdapter.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {

// The call and operation codecs a client uses, with the serialize adapter they come from. A set is never
// changed once a client has published it: a new adapter or hook is a new set swapped in whole, so the
// send job, AddOperation and the parsing thread each read one consistent set, whichever thread installs
// the next. An empty hook means the client's own codec.
struct CodecHooks {
    using SerializeRpc = std::function<System::ByteArray(const Share::RPCModel& model)>;
    using DeserializeRpc =
        std::function<Share::FuncData(const System::ByteArray& buffer, int32_t index, int32_t count)>;
    using SerializeOpt = std::function<System::ByteArray(const Share::OperationList& list)>;
    using DeserializeOpt =
        std::function<Share::OperationList(const System::ByteArray& buffer, int32_t index, int32_t count)>;

    // The four hooks of `adapter`, which they keep alive.
    static CodecHooks Of(std::shared_ptr<Share::ISerializeAdapter> adapter) {
        CodecHooks hooks;
        hooks.serializeRpc = [adapter](const Share::RPCModel& m) { return adapter->OnSerializeRpc(m); };
        hooks.deserializeRpc = [adapter](const System::ByteArray& b, int32_t i, int32_t c) {
            return adapter->OnDeserializeRpc(b, i, c);
        };
        hooks.serializeOpt = [adapter](const Share::OperationList& l) { return adapter->OnSerializeOpt(l); };
        hooks.deserializeOpt = [adapter](const System::ByteArray& b, int32_t i, int32_t c) {
            return adapter->OnDeserializeOpt(b, i, c);
        };
        hooks.adapter = std::move(adapter);
        return hooks;
    }

    // True when this set came from an identify reply naming that adapter with those settings.
    bool IsNamedAdapter(const std::string& name, bool encrypt, int32_t password) const {
        return adapter != nullptr && !adapterName.empty() && adapterName == name &&
               adapterEncrypt == encrypt && adapterPassword == password;
    }

    std::shared_ptr<Share::ISerializeAdapter> adapter;
    SerializeRpc serializeRpc;
    DeserializeRpc deserializeRpc;
    SerializeOpt serializeOpt;
    DeserializeOpt deserializeOpt;
    // The type name, encryption flag and password of the identify reply that installed `adapter`; the
    // name is empty for an adapter installed by AddAdapter.
    std::string adapterName;
    bool adapterEncrypt = false;
    int32_t adapterPassword = 0;
};

}  // namespace Net::Client
