/*
 * Brings up the framework components one after another, resources first and events last, then
 * applies the sleep and frame-rate settings through StartGame; after that it only polls a key
 * combination each frame.
 */
#include "game/shell/GameEntry.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace SrcFramework {

using namespace Runtime::Component;

void GameEntry::OnInit() {
    Res = ResourceComponent::I()->InitComponent();
    UI = UIComponent::I()->InitComponent();
    Audio = AudioComponent::I()->InitComponent();
    ObjectPool = ObjectPoolComponent::I()->InitComponent();
    Event = EventComponent::I()->InitComponent();
    GetEngine().KeepAcrossLoads(GetSceneObject());
    StartGame();
}

void GameEntry::StartGame() {
    platform::Engine& engine = GetEngine();
    engine.App().SetSleepTimeout(platform::Application::kNeverSleep);
    engine.App().SetTargetFrameRate(engine.Settings().GetInt("FPS", 60));
}

void GameEntry::OnFrame() {
    const platform::Input& input = platform::Input::Of(GetEngine());
    // Both presses must be reported in the same frame; if either is missing, the overlay object
    // keeps its state.
    if (!input.WasKeyPressed(platform::Key::Space) || !input.WasKeyPressed(platform::Key::V)) return;
    if (platform::SceneObject* overlay = DebugGo.Get()) overlay->SetActive(!overlay->ActiveSelf());
}

}  // namespace SrcFramework
