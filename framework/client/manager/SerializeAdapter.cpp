/*
 * Picks the client beside this component and gives it the chosen adapter, once the singleton base
 * has run.
 */
#include "framework/client/manager/SerializeAdapter.h"

#include "framework/base/logging/NDebug.h"
#include "framework/client/adapters/SerializeAdapterBase.h"
#include "framework/client/manager/ClientManager.h"

namespace Net::Component {

SerializeAdapter::SerializeAdapter() : password(Adapter::SerializeAdapterBase::DefaultPassword()) {}

void SerializeAdapter::OnCreate() {
    SingleCase<SerializeAdapter>::OnCreate();
    // A component that isn't the instance stops here, so its creation adds no second adapter.
    if (instance.Get() != this) return;
    Init();
}

void SerializeAdapter::Init() {
    if (type == SerializeAdapterType::Default) return;
    ClientManager* manager = GetSceneObject().GetComponent<ClientManager>();
    if (manager == nullptr) {
        Event::NDebug::LogWarning("SerializeAdapter: 同一对象上没有ClientManager, 未添加序列化适配器!");
        return;
    }
    // client() is called only after both early returns, since it may make a client.
    AttachSerializeAdapter(*manager->client(), type, isEncrypt, password);
}

}  // namespace Net::Component
