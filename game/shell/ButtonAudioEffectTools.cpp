/*
 * Hooks the click sound onto a button when the component is created.
 */
#include "game/shell/ButtonAudioEffectTools.h"

#include "game/shell/AudioComponent.h"
#include "platform/engine/SceneObject.h"

namespace game {

void ButtonAudioEffectTools::OnCreate() {
    target = GetSceneObject().GetComponent<platform::ui::Button>();
    platform::ui::Button* button = target.Get();
    if (button == nullptr) return;
    // The audio component is looked up at each click, so it need not exist yet when the button is
    // created.
    button->onClick.AddListener(
        [] { SrcFramework::Runtime::Component::AudioComponent::I()->PlayButtonClickAudio(); });
}

}  // namespace game
