#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/client/sync/SyncVarInfoPtr.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Helper {

// The store of accessor-variable templates: class -> member name -> template (a SyncVarInfoPtr
// without target). Start-up code files each synchronised plain member explicitly with Register, before
// the first target of its class is registered; nothing is scanned or compiled at run time. Any thread
// (a reader/writer lock guards the store).
class SyncVarGetSetHelper {
public:
    // Files the template of member `name` of T with its accessor; an existing one is replaced.
    template <class T, class V>
    static void Register(std::string name, Share::SyncVarInfoDelegate<T, V> accessor) {
        auto info = std::make_shared<Share::SyncVarInfoPtr<T, V>>(std::move(accessor), name);
        Add(platform::RequireTypeOf<T>(), std::move(name), std::move(info));
    }
    // The same with the object-encoding accessor of a data member.
    template <class T, class V>
    static void Register(std::string name, V T::*member) {
        Register<T, V>(std::move(name), Share::SyncVarFieldAccessor(member));
    }
    static void Add(const platform::TypeInfo* type, std::string name, std::shared_ptr<Share::SyncVarInfo> info);
    // The template of a member, or null.
    static std::shared_ptr<Share::SyncVarInfo> Find(const platform::TypeInfo* type, std::string_view name);
    static bool HasType(const platform::TypeInfo* type);
    // Empties the store.
    static void Clear();

private:
    struct Store;
    static Store& Instance();
};

}  // namespace Net::Helper
