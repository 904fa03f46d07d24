#pragma once

#include <string_view>

namespace platform {

class Component;
class MethodInfo;

// Methods of a component reached by name, as message sends and delayed calls reach them: only a
// parameterless method that the type registry holds for the component's own type. Main thread only.

// That method, or null when the component's type is not registered or has none of that name.
const MethodInfo* FindNamedMethod(const Component& component, std::string_view methodName);
// Calls it on the component; its result is dropped and its errors pass through.
void CallNamedMethod(Component& component, const MethodInfo& method);

}  // namespace platform
