/*
 * Tries out the named events by hand, with a handler registered at the start and mouse presses
 * that trigger or remove it.
 */
#include "game/shell/Test.h"

#include <string>

#include "game/shell/EventComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace game {

using SrcFramework::Runtime::Component::EventComponent;

void Test::OnStart() {
    EventComponent::Register("ceshi", [](const EventComponent::Args& args) {
        std::string text;
        // front() needs a non-empty list, so emptiness is tested first.
        if (!args.empty() && args.front().TryGet(text)) platform::Console::Log(text);
    });
}

void Test::OnFrame() {
    const platform::Input& input = platform::Input::Of(GetEngine());
    // When both buttons are pressed in one frame, the event is triggered before it is removed.
    if (input.WasMouseButtonPressed(0))
        EventComponent::Trigger("ceshi", {platform::Boxed::From(std::string("你好世界"))});
    if (input.WasMouseButtonPressed(1)) EventComponent::UnRegister("ceshi");
}

}  // namespace game
