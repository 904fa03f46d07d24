/*
 * Supplies the default show, hide and destroy steps that windows inherit. The animation hooks sit
 * inside the active period: after SetActive(true) on opening, before SetActive(false) on closing.
 */
#include "game/shell/UIBase.h"

#include "game/shell/AudioComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace SrcFramework::UI {

void UIBase::OpenUI(std::shared_ptr<game::UIArgBase> /*args*/) {
    platform::SceneObject& object = GetSceneObject();
    object.SetAsLastSibling();
    object.SetActive(true);
    PlayerUIOpenAnim();
}

void UIBase::CloseUI() {
    PlayerUICloseAnim();
    GetSceneObject().SetActive(false);
}

void UIBase::DestoryUI(float DelayTime) {
    // Virtual, so a window's own closing code runs before the object is handed over for
    // destruction.
    CloseUI();
    GetEngine().Destroy(GetSceneObject(), DelayTime);
}

void UIBase::PlayButtonAudio() {
    using Runtime::Component::AudioComponent;
    using Runtime::Component::AudioGroupType;
    AudioComponent::PlayAudio(m_BtnClip, AudioGroupType::UIEFFECT_GROUPMIXER, "UISource", true);
}

}  // namespace SrcFramework::UI
