#include "framework/client/adapters/SerializeAdapterBase.h"

#include "framework/base/helpers/EncryptHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Adapter {

namespace {
std::atomic<int32_t> g_defaultPassword{SerializeAdapterBase::kDefaultPassword};
}  // namespace

int32_t SerializeAdapterBase::DefaultPassword() {
    return g_defaultPassword.load();
}

void SerializeAdapterBase::SetDefaultPassword(int32_t value) {
    g_defaultPassword.store(value);
}

System::ByteArray SerializeAdapterBase::OnSerializeRpc(const Share::RPCModel& model) {
    System::ByteArray bytes = EncodeCall(model);
    if (!bytes) bytes = System::NewByteArray(0);
    // The whole call, flags byte to last parameter; an empty array (a failed encode) stays empty, but a
    // bad password still raises.
    if (IsEncrypt()) Helper::EncryptHelper::ToEncrypt(Password(), *bytes);
    return bytes;
}

Share::FuncData SerializeAdapterBase::OnDeserializeRpc(const System::ByteArray& buffer, int32_t index,
                                                       int32_t count) {
    if (IsEncrypt()) {
        if (!buffer) throw platform::ArgumentNullException("buffer");
        Helper::EncryptHelper::ToDecrypt(Password(), *buffer, index, count);
    }
    return DecodeCall(buffer, index, count);
}

}  // namespace Net::Adapter
