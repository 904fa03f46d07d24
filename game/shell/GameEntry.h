#pragma once

#include <string_view>

#include "game/shell/AudioComponent.h"
#include "game/shell/EventComponent.h"
#include "game/shell/ObjectPoolComponent.h"
#include "game/shell/ResourceComponent.h"
#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace SrcFramework {

// The entry component of the first scene: brings the five framework components up in a fixed order,
// keeps itself across scene loads, turns screen sleep off and sets the frame rate from the stored
// setting "FPS" (60 when never stored). Each frame, Space and V going down together switch the debug
// overlay object on or off, when one is set. Main thread only.
class GameEntry final : public SrcMonoSingleton<GameEntry> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.GameEntry";

    // Set in the scene; may be empty.
    platform::Handle<platform::SceneObject> DebugGo;

    platform::Handle<Runtime::Component::ResourceComponent> Res;
    platform::Handle<Runtime::Component::UIComponent> UI;
    platform::Handle<Runtime::Component::AudioComponent> Audio;
    platform::Handle<Runtime::Component::ObjectPoolComponent> ObjectPool;
    platform::Handle<Runtime::Component::EventComponent> Event;

    void OnInit() override;
    void StartGame();

protected:
    void OnFrame() override;
};

}  // namespace SrcFramework
