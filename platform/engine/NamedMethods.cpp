/*
 * Resolves a method by name through the type registry, using the component's dynamic type, and
 * invokes it on the live object.
 */
#include "platform/engine/NamedMethods.h"

#include <memory>

#include "platform/engine/Component.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace platform {

const MethodInfo* FindNamedMethod(const Component& component, std::string_view methodName) {
    const TypeInfo* type = detail::FindByTypeIndex(typeid(component));
    if (type == nullptr) return nullptr;
    const MethodInfo* method = type->FindMethod(methodName);
    if (method == nullptr || !method->Parameters().empty()) return nullptr;
    return method;
}

void CallNamedMethod(Component& component, const MethodInfo& method) {
    // The registry entry describes the most derived type, so the address must be that object's
    // start, not its Component base.
    void* mostDerived = dynamic_cast<void*>(&component);
    const std::shared_ptr<EngineObject> life = component.shared_from_this();
    const TypeInfo* type = detail::FindByTypeIndex(typeid(component));
    // Shares ownership with `life`, keeping the component alive throughout the call.
    method.Invoke(Boxed::FromStorage(type, std::shared_ptr<void>(life, mostDerived)), {});
}

}  // namespace platform
