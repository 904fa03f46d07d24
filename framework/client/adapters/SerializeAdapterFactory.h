#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "framework/client/adapters/IAdapter.h"

namespace Net::Share {

// Creates the serialize adapters that an identify reply may name. Only the four protocol names are
// accepted, each creating its built-in adapter (Net::Adapter) unless a creator registered under it
// replaces that. Nothing else received from a peer creates a type. Any thread.
class SerializeAdapterFactory {
public:
    using Creator = std::function<std::shared_ptr<ISerializeAdapter>()>;

    SerializeAdapterFactory() = delete;

    // True for "Net.Adapter.SerializeAdapter", "Net.Adapter.SerializeFastAdapter",
    // "Net.Adapter.SerializeAdapter2" and "Net.Adapter.SerializeAdapter3".
    static bool IsKnownName(std::string_view typeName);
    // Installs the creator of one of the four names (an empty one restores the built-in adapter);
    // another name raises ArgumentException.
    static void Register(std::string_view typeName, Creator creator);
    // A new adapter of that name; InvalidOperationException naming it for any other name.
    static std::shared_ptr<ISerializeAdapter> Create(std::string_view typeName);
};

}  // namespace Net::Share
