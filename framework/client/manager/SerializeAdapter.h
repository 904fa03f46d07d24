#pragma once

#include <cstdint>

#include "framework/base/component/SingleCase.h"
#include "framework/client/manager/SerializeAdapterType.h"

namespace Net::Component {

// Attaches one of the framework's serialize adapters to the client of the ClientManager on the same
// scene object when it is created (making that client if needed). `Default` attaches nothing and makes
// no client; without a ClientManager beside it the component logs a warning and does nothing. Main
// thread.
class SerializeAdapter : public SingleCase<SerializeAdapter> {
public:
    SerializeAdapterType type = SerializeAdapterType::Default;
    bool isEncrypt = false;
    int32_t password;

    SerializeAdapter();

    void Init();

protected:
    void OnCreate() override;
};

}  // namespace Net::Component
