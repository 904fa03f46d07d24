#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "framework/client/IAdapter.h"

namespace Net::Share {

// Creates the serialize adapters that an identify reply may name. Only the four protocol names are
// accepted; the adapters register their creators here when they are built into the program. Any thread.
class SerializeAdapterFactory {
public:
    using Creator = std::function<std::shared_ptr<ISerializeAdapter>()>;

    SerializeAdapterFactory() = delete;

    // True for "Net.Adapter.SerializeAdapter", "Net.Adapter.SerializeFastAdapter",
    // "Net.Adapter.SerializeAdapter2" and "Net.Adapter.SerializeAdapter3".
    static bool IsKnownName(std::string_view typeName);
    // Installs the creator of one of the four names; another name raises ArgumentException.
    static void Register(std::string_view typeName, Creator creator);
    // A new adapter of that name; InvalidOperationException naming it for any other name or a known
    // name whose adapter is not built in.
    static std::shared_ptr<ISerializeAdapter> Create(std::string_view typeName);
};

}  // namespace Net::Share
