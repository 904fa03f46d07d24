// ClientBase: the published codec hooks (CodecHooks) and the serialize adapter an identify reply names.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framework/client/adapters/SerializeAdapterFactory.h"
#include "framework/client/core/ClientBase.h"

namespace Net::Client {

// Does nothing when the set in use already carries this name, encryption flag and password, so a
// repeated request keeps the current adapter.
void ClientBase::InstallNamedAdapter(const std::string& typeName, bool encrypt, int32_t password) {
    if (Codecs()->IsNamedAdapter(typeName, encrypt, password)) return;
    std::shared_ptr<Share::ISerializeAdapter> adapter = Share::SerializeAdapterFactory::Create(typeName);
    adapter->SetIsEncrypt(encrypt);
    adapter->SetPassword(password);
    // The adapter is fully configured before this call publishes it. The assignment replaces the
    // whole set, so hooks given earlier through the SetOn methods are dropped; the three recorded
    // values are what the check above compares.
    ChangeCodecs([&](CodecHooks& hooks) {
        hooks = CodecHooks::Of(adapter);
        hooks.adapterName = typeName;
        hooks.adapterEncrypt = encrypt;
        hooks.adapterPassword = password;
    });
}

// The lock covers only the copy of the pointer. A caller may go on using its snapshot after a
// change has put another set in place.
std::shared_ptr<const CodecHooks> ClientBase::Codecs() const {
    std::lock_guard lock(codecMutex_);
    return codecs_;
}

// Copy on write: a published set is never edited, so readers need no lock while they use one.
// `change` runs with codecMutex_ held and should stay short; if it throws, the old set remains.
void ClientBase::ChangeCodecs(const std::function<void(CodecHooks&)>& change) {
    // Declared first, so that the old set (perhaps the last owner of its adapter) goes after the lock.
    std::shared_ptr<const CodecHooks> previous;
    std::lock_guard lock(codecMutex_);
    auto next = std::make_shared<CodecHooks>(*codecs_);
    change(*next);
    previous = std::exchange(codecs_, std::move(next));
}

// Passing an empty hook brings back the built-in form, because SerializeRpc falls back when the
// hook is not set.
void ClientBase::SetOnSerializeRPC(CodecHooks::SerializeRpc hook) {
    ChangeCodecs([&](CodecHooks& hooks) { hooks.serializeRpc = std::move(hook); });
}
void ClientBase::SetOnDeserializeRPC(CodecHooks::DeserializeRpc hook) {
    ChangeCodecs([&](CodecHooks& hooks) { hooks.deserializeRpc = std::move(hook); });
}
void ClientBase::SetOnSerializeOPT(CodecHooks::SerializeOpt hook) {
    ChangeCodecs([&](CodecHooks& hooks) { hooks.serializeOpt = std::move(hook); });
}
void ClientBase::SetOnDeserializeOPT(CodecHooks::DeserializeOpt hook) {
    ChangeCodecs([&](CodecHooks& hooks) { hooks.deserializeOpt = std::move(hook); });
}

// One snapshot serves both the test and the call, so a setter running in between cannot empty the
// hook, and the hook lives until the call returns.
System::ByteArray ClientBase::SerializeRpc(const RPCModel& model) {
    const auto hooks = Codecs();
    return hooks->serializeRpc ? hooks->serializeRpc(model) : OnSerializeRpcInternal(model);
}
Share::FuncData ClientBase::DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) {
    const auto hooks = Codecs();
    return hooks->deserializeRpc ? hooks->deserializeRpc(buffer, index, count)
                                 : OnDeserializeRpcInternal(buffer, index, count);
}
System::ByteArray ClientBase::SerializeOpt(const Share::OperationList& list) {
    const auto hooks = Codecs();
    return hooks->serializeOpt ? hooks->serializeOpt(list) : OnSerializeOptInternal(list);
}
Share::OperationList ClientBase::DeserializeOpt(const System::ByteArray& buffer, int32_t index,
                                                int32_t count) {
    const auto hooks = Codecs();
    return hooks->deserializeOpt ? hooks->deserializeOpt(buffer, index, count)
                                 : OnDeserializeOptInternal(buffer, index, count);
}

}  // namespace Net::Client
