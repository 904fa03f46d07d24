/*
 * Maps event names to handler lists and runs a copy of the list at each trigger.
 */
#include "game/shell/EventComponent.h"

#include "platform/engine/Console.h"

namespace SrcFramework::Runtime::Component {

Net::System::MyDictionary<std::string, EventComponent::HandlerList>& EventComponent::Events() {
    return EngineStatic<Net::System::MyDictionary<std::string, HandlerList>>();
}

void EventComponent::RegisterSingle(const std::string& EventName, Handler onEvent) {
    Events().Set(EventName, HandlerList{std::make_shared<const Handler>(std::move(onEvent))});
}

void EventComponent::Register(const std::string& EventName, Handler onEvent) {
    auto& events = Events();
    // The list is edited as a copy and written back with Set; for a new name it starts out empty,
    // so one path serves both cases.
    HandlerList list;
    events.TryGetValue(EventName, list);
    list.push_back(std::make_shared<const Handler>(std::move(onEvent)));
    events.Set(EventName, std::move(list));
}

void EventComponent::Trigger(const std::string& EventName, const Args& p) {
    // The list holds shared pointers, so copying it does not copy the handlers or what they
    // captured.
    HandlerList snapshot;
    if (!Events().TryGetValue(EventName, snapshot)) return;
    // The copy holds every handler alive even when one of them removes the event.
    for (const auto& handler : snapshot) {
        // Calling an empty std::function would throw, so a handler registered without a target is
        // skipped.
        if (*handler) (*handler)(p);
    }
}

void EventComponent::UnRegister(const std::string& EventName) {
    if (!Events().Remove(EventName)) platform::Console::LogError("事件不存在");
}

}  // namespace SrcFramework::Runtime::Component
