#pragma once

#include <mutex>

#include "framework/client/sync/SyncVarInfo.h"
#include "framework/client/sync/SyncVariable.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Share {

// Registers the synchronised-variable types with the runtime, once: the attribute "Net.Share.SyncVar",
// the base "Net.Share.SyncVarInfo" and the generic definition "Net.Share.SyncVariable`1" (after the
// shared message model). Start-up code and tests call it before RegisterSyncVariable. Any thread.
void RegisterSyncTypes();

// Registers SyncVariable<T> ("Net.Share.SyncVariable`1[<T>]", derived from SyncVarInfo) so that a
// member of that type can be declared with TypeBuilder's Field; T must be registered. Repeat calls do
// nothing. Start-up only (not concurrently with itself for the same T).
template <class T>
const platform::TypeInfo* RegisterSyncVariable() {
    RegisterSyncTypes();
    if (const platform::TypeInfo* known = platform::TypeOf<SyncVariable<T>>()) return known;
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    platform::ModuleInfo& module = registry.GetOrAddModule(Serialize::kFrameworkModule);
    const platform::TypeInfo* definition = registry.FindByName("Net.Share.SyncVariable`1");
    return platform::TypeBuilder<SyncVariable<T>>::Class(
               module, platform::TypeName::Generic(definition, {platform::RequireTypeOf<T>()}))
        .template Base<SyncVarInfo>()
        .Done();
}

}  // namespace Net::Share
