/*
 * Fills the framework module with the runtime entries that RegisterSyncVariable<T> builds on,
 * behind a once flag that lets concurrent first callers wait until registration is complete.
 */
#include "framework/client/sync/SyncTypes.h"

#include "framework/client/core/ShareTypes.h"

namespace Net::Share {

void RegisterSyncTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterShareTypes();
        platform::ModuleInfo& module =
            platform::TypeRegistry::Instance().GetOrAddModule(Serialize::kFrameworkModule);
        platform::TypeBuilder<SyncVar>::Class(module, "Net.Share.SyncVar")
            .Field(PLATFORM_MEMBER(SyncVar, id))
            .Field(PLATFORM_MEMBER(SyncVar, hook))
            .Field(PLATFORM_MEMBER(SyncVar, authorize))
            .Done();
        platform::TypeBuilder<SyncVarInfo>::Class(module, "Net.Share.SyncVarInfo").Done();
        // RegisterSyncVariable finds this definition by the same string, so both spellings must
        // change together.
        platform::RegisterGenericDefinition(module, "Net.Share.SyncVariable`1", 1, platform::TypeKind::Class);
    });
}

}  // namespace Net::Share
