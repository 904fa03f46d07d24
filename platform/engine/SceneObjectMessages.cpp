/*
 * Finds a component by the name of its registered type and calls component methods by name. The
 * three sends differ in which objects they visit. They add up the counts that DeliverMessage
 * returns and hand the sum to ReportUnreceived, so one send logs at most one missing receiver,
 * however many objects it passed.
 */
#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/NamedMethods.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/TypeInfo.h"

// Component lookup by type name and message sends by method name, through the platform type registry.

namespace platform {

namespace {

// The typeid of a reference gives the dynamic type, so a derived component is looked up as itself
// and not as Component.
const TypeInfo* RegisteredTypeOf(const Component& component) {
    return detail::FindByTypeIndex(typeid(component));
}

// Climbs from the type to its bases and stops at the first match. A null type skips the loop and
// gives false.
bool NamesType(const TypeInfo* type, std::string_view typeName) {
    for (; type != nullptr; type = type->BaseType()) {
        if (type->Name() == typeName || type->FullName() == typeName) return true;
    }
    return false;
}

}  // namespace

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& slot : components_) {
        if (slot.component->IsDestroyed()) continue;
        if (NamesType(RegisteredTypeOf(*slot.component), typeName)) return slot.component.get();
    }
    return nullptr;
}

size_t SceneObject::DeliverMessage(std::string_view methodName) const {
    if (!ActiveInHierarchy()) return 0;
    // The components of this moment: a called method may add or destroy components.
    std::vector<std::shared_ptr<Component>> receivers;
    // The copied shared pointers keep the receivers alive through the loop. A component added by a
    // called method waits for the next send, and one destroyed by it is skipped below.
    for (const auto& slot : components_) receivers.push_back(slot.component);
    size_t reached = 0;
    for (const auto& component : receivers) {
        if (component->IsDestroyed()) continue;
        const MethodInfo* method = FindNamedMethod(*component, methodName);
        if (method == nullptr) continue;
        CallNamedMethod(*component, *method);
        ++reached;
    }
    return reached;
}

void SceneObject::ReportUnreceived(std::string_view methodName, SendMessageOptions options,
                                   size_t reached) const {
    if (reached == 0 && options == SendMessageOptions::RequireReceiver) {
        Console::LogError(fmt::format("The message '{}' sent to '{}' has no receiver.", methodName, name_));
    }
}

void SceneObject::SendMessage(std::string_view methodName, SendMessageOptions options) const {
    ReportUnreceived(methodName, options, DeliverMessage(methodName));
}

void SceneObject::SendMessageUpwards(std::string_view methodName, SendMessageOptions options) const {
    size_t reached = 0;
    // An inactive object adds 0 but does not end the climb, so an active parent above it still
    // receives the message.
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        reached += object->DeliverMessage(methodName);
    }
    ReportUnreceived(methodName, options, reached);
}

void SceneObject::BroadcastMessage(std::string_view methodName, SendMessageOptions options) const {
    size_t reached = 0;
    Walk(false, [&](const SceneObject& object) {
        reached += object.DeliverMessage(methodName);
        return true;
    });
    ReportUnreceived(methodName, options, reached);
}

}  // namespace platform
