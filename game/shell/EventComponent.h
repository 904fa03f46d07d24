#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "game/shell/Component.h"
#include "platform/runtime/Boxed.h"

namespace SrcFramework::Runtime::Component {

// The process-wide table of named events through which pushed record changes and the end of a battle
// reach windows and levels. A handler takes the trigger's argument array; every handler of one trigger
// gets the same array. Main thread only.
class EventComponent final : public Component<EventComponent> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Runtime.Component.EventComponent";
    using Args = std::vector<platform::Boxed>;
    using Handler = std::function<void(const Args&)>;

    EventComponent* InitComponent() override { return this; }

    // The event's handler list becomes exactly `onEvent`.
    static void RegisterSingle(const std::string& EventName, Handler onEvent);
    // Appends `onEvent` to the event's list (a new name gets a new list).
    static void Register(const std::string& EventName, Handler onEvent);
    // Calls the handlers registered at the call, in registration order, with the same `p`; nothing for a
    // name without handlers. Handlers may register or remove events meanwhile (the level that ends
    // removes its own): that counts from the next trigger. A handler that raises stops the rest and the
    // error reaches the caller.
    static void Trigger(const std::string& EventName, const Args& p = {});
    // Removes the name and all its handlers; the error "事件不存在" when it is not registered.
    static void UnRegister(const std::string& EventName);

private:
    using HandlerList = std::vector<std::shared_ptr<const Handler>>;
    static Net::System::MyDictionary<std::string, HandlerList>& Events();
};

}  // namespace SrcFramework::Runtime::Component
